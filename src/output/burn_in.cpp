#include "output/burn_in.h"

#include "imaging/fonts.h"
#include "model/doc.h"
#include "model/frame_state.h"
#include "model/timecode.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <filesystem>

namespace {

// The "Arial" of the program's printed pages: a plain face that reads well small and large.
constexpr const char* kFace = "Liberation Sans";
// The strip keeps a quarter of the picture's light, so the text stands out over any set.
constexpr int kDarkening = 4;
const QColor kTextColour(240, 240, 240);

// The largest face whose line fits in two thirds of the strip and whose timecode fits in
// its third of the width, so the three texts never run into each other.
QFont StripFont(int strip, int column, const QString& timecode) {
    QFont font = OutlineFontForCell(kFace, std::max(1, strip * 2 / 3));
    while (font.pixelSize() > 1 && QFontMetrics(font).horizontalAdvance(timecode) > column)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

// The strip's rows, top first, darkened and made opaque.
QImage DarkenedStrip(const std::vector<uint8_t>& rgba, int width, int strip) {
    QImage image(width, strip, QImage::Format_RGBA8888);
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < strip; ++y) {
        const uint8_t* in = rgba.data() + static_cast<size_t>(strip - 1 - y) * row;
        uchar* out = image.scanLine(y);
        for (size_t i = 0; i < row; i += 4) {
            out[i] = static_cast<uchar>(in[i] / kDarkening);
            out[i + 1] = static_cast<uchar>(in[i + 1] / kDarkening);
            out[i + 2] = static_cast<uchar>(in[i + 2] / kDarkening);
            out[i + 3] = 255;
        }
    }
    return image;
}

void WriteTexts(QImage& image, const BurnInText& text) {
    const int strip = image.height();
    const int margin = strip / 4;
    const int column = std::max(1, (image.width() - 2 * margin) / 3);
    const QString timecode = QString::fromStdString(text.timecode);
    const QFont font = StripFont(strip, column, timecode);
    const QFontMetrics metrics(font);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(kTextColour);
    auto write = [&](const QString& words, int left, Qt::Alignment alignment) {
        painter.drawText(QRect(left, 0, column, strip), alignment | Qt::AlignVCenter,
                         metrics.elidedText(words, Qt::ElideRight, column));
    };
    write(QString::fromStdString(text.show), margin, Qt::AlignLeft);
    write(QString::fromStdString(text.scene), (image.width() - column) / 2, Qt::AlignHCenter);
    write(timecode, image.width() - margin - column, Qt::AlignRight);
}

} // namespace

BurnInText BurnInTextOf(const CDoc& doc, const FrameState& frame) {
    return {std::filesystem::path(doc.ShowPath).stem().string(),
            frame.Scene ? frame.Scene->Label() : std::string(),
            FormatTapeTimecode(frame.Frame, doc.FrameRate)};
}

int BurnInStripHeight(int height) {
    return height / 8;
}

void BurnIn(std::vector<uint8_t>& rgba, int width, int height, const BurnInText& text) {
    const int strip = BurnInStripHeight(height);
    if (strip < 1 || width < 1)
        return;
    QImage image = DarkenedStrip(rgba, width, strip);
    WriteTexts(image, text);
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < strip; ++y)
        std::copy_n(image.constScanLine(y), row,
                    rgba.data() + static_cast<size_t>(strip - 1 - y) * row);
}
