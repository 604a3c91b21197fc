#include "app/title_card.h"

#include "imaging/fonts.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

const QColor kLightGrey(0xC0, 0xC0, 0xC0);
// Where the name stands: its top this far below the picture's top.
constexpr int kNameBelowPictureTop = 220;
constexpr int kNameHeight = 24;

// "MS Sans Serif" 24. The look-alike face is a bitmap face whose strikes stop well short of 24
// pixels and is never scaled: a name in it would be too small to read off tape, so an outline
// sans face of that height stands in.
QFont NameFont() {
    const QFont font = ProgramFont(ProgramFace::MsSansSerif, kNameHeight);
    if (QFontMetrics(font).height() >= kNameHeight - 2)
        return font;
    return OutlineFontForCell("DejaVu Sans", kNameHeight);
}

} // namespace

QImage TitlePicture(bool rostrum) {
    return QImage(rostrum ? ":/title/title-card-rostrum.png" : ":/title/title-card.png");
}

QImage TitleCard(QSize screen, bool rostrum, const std::string& name) {
    QImage card(screen, QImage::Format_RGB32);
    card.fill(kLightGrey);
    const QImage picture = TitlePicture(rostrum);
    const QPoint pictureTop((screen.width() - picture.width()) / 2,
                            (screen.height() - picture.height()) / 2);
    QPainter painter(&card);
    painter.drawImage(pictureTop, picture);
    painter.setFont(NameFont());
    painter.setPen(Qt::black);
    const int top = pictureTop.y() + kNameBelowPictureTop;
    painter.drawText(QRect(0, top, screen.width(), screen.height() - top),
                     Qt::AlignHCenter | Qt::AlignTop, QString::fromStdString(name).toUpper());
    return card;
}
