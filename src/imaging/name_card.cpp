/*
 * Renders a white card with a thick black border and a name centred in bold, and can also give it
 * as PNG bytes. NameFont shrinks the font from the largest size until the name fits on one line
 * between the margins. NameCard draws the border, then the wrapped text. NameCardPng saves that
 * image into an in-memory buffer.
 */
#include "imaging/name_card.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int kBorder = 8;
constexpr int kMargin = 32;
constexpr int kLargestText = 96; // pixels
constexpr int kSmallestText = 12;

// The name in bold "Arial" (Liberation Sans here), as large as fits across the card.
QFont NameFont(const QString& name) {
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    // The loop stops at 13 pixels at the least; a name still too wide at that size is left to the
    // word wrap in NameCard.
    for (int size = kLargestText; size > kSmallestText; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(name) <= kNameCardWidth - 2 * kMargin)
            break;
    }
    return font;
}

} // namespace

QImage NameCard(const QString& name) {
    QImage card(kNameCardWidth, kNameCardHeight, QImage::Format_RGB32);
    card.fill(Qt::white);
    QPainter painter(&card);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QPen(Qt::black, kBorder, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // The rectangle is inset by half the pen width, so the stroke, centred on its path, lies
    // wholly inside the card.
    painter.drawRect(
        QRectF(card.rect()).adjusted(kBorder / 2.0, kBorder / 2.0, -kBorder / 2.0, -kBorder / 2.0));
    painter.setFont(NameFont(name));
    painter.drawText(card.rect().adjusted(kMargin, kMargin, -kMargin, -kMargin),
                     Qt::AlignCenter | Qt::TextWordWrap, name);
    return card;
}

std::string NameCardPng(const QString& name) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    NameCard(name).save(&buffer, "PNG");
    return bytes.toStdString();
}
