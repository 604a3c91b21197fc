#include "cli/image_output.h"

#include "cli/arguments.h"
#include "platform/atomic_file.h"

#include <QBuffer>

bool ParseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos)
        return false;
    const auto w = ParseInt(text.substr(0, x));
    const auto h = ParseInt(text.substr(x + 1));
    if (!w || !h || *w < 1 || *h < 1 || *w > 8192 || *h > 8192)
        return false;
    width = *w;
    height = *h;
    return true;
}

bool WritePngFile(const std::string& path, const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, "PNG") &&
           WriteFileAtomically(
               path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}
