/*
 * Decodes PNG and JPEG files straight to a requested size with Qt's reader and returns tightly
 * packed RGB or RGBA rows; other formats, and any decode that fails or comes out at another size,
 * give nothing.
 */
#include "imaging/reduced_decoding.h"

#include <QImageReader>

#include <cstring>

namespace {

// Qt's own readers for the formats it can decode at a reduced size.
const char* QtFormatOf(const char* format) {
    // Names are matched exactly, case included.
    if (std::strcmp(format, "PNG") == 0)
        return "png";
    if (std::strcmp(format, "JPEG") == 0)
        return "jpeg";
    return nullptr;
}

} // namespace

bool DecodesAtReducedSize(const char* format) {
    return QtFormatOf(format) != nullptr;
}

std::optional<DecodedImage> DecodeAtReducedSize(const std::string& path, const char* format,
                                                ImageSize size) {
    const char* qtFormat = QtFormatOf(format);
    if (!qtFormat)
        return std::nullopt;
    QImageReader reader(QString::fromStdString(path), qtFormat);
    // The decoder is named, so the file's contents cannot choose another one.
    reader.setAutoDetectImageFormat(false);
    reader.setScaledSize(QSize(size.width, size.height));
    QImage image = reader.read();
    const bool alpha = image.hasAlphaChannel();
    // Three bytes a pixel without alpha, four with it.
    image.convertTo(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    // Checked after conversion, since a failed read stays null through it.
    if (image.isNull() || image.width() != size.width || image.height() != size.height)
        return std::nullopt;
    DecodedImage decoded{size.width, size.height, alpha ? 4 : 3, {}};
    // Qt pads each scan line to four bytes, so rows are copied one by one: 101 RGB pixels take 303
    // bytes here but 304 in the image.
    const size_t rowBytes = static_cast<size_t>(size.width) * static_cast<size_t>(decoded.channels);
    decoded.pixels.resize(rowBytes * static_cast<size_t>(size.height));
    for (int y = 0; y < size.height; ++y)
        std::memcpy(decoded.pixels.data() + rowBytes * static_cast<size_t>(y),
                    image.constScanLine(y), rowBytes);
    return decoded;
}
