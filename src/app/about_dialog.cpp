/*
 * Draws the program's emblem with QPainter and shows it in a modal About dialog with the version
 * text and an OK button. KestrelPicture draws in a fixed 200 × 120 design space scaled to whatever
 * size is asked for, so ShowAbout's 300 × 180 picture is the design at 1.5 times.
 */
#include "app/about_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>

QPixmap KestrelPicture(int width, int height) {
    QPixmap picture(width, height);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // For 300 × 180 both factors are 1.5; a size of another aspect ratio stretches the drawing.
    painter.scale(width / 200.0, height / 120.0);
    // Night sky over a stage floor in perspective.
    painter.fillRect(QRectF(0, 0, 200, 120), QColor(0x1B, 0x24, 0x3A));
    QPainterPath floor;
    floor.moveTo(20, 118);
    floor.lineTo(180, 118);
    floor.lineTo(150, 84);
    floor.lineTo(50, 84);
    floor.closeSubpath();
    painter.fillPath(floor, QColor(0x8A, 0x5A, 0x2B));
    painter.setPen(QPen(QColor(0x5A, 0x3A, 0x1A), 0.8));
    // Five seams, i = 1 to 5, join points a sixth apart along the back edge (50 to 150) to points
    // a sixth apart along the front edge (20 to 180); for i = 3 the seam runs from (100, 84) to
    // (100, 118).
    for (int i = 1; i < 6; ++i)
        painter.drawLine(QPointF(50 + i * 100 / 6.0, 84), QPointF(20 + i * 160 / 6.0, 118));
    // A spotlight's cone from the top left.
    QPainterPath beam;
    beam.moveTo(14, 0);
    beam.lineTo(80, 100);
    beam.lineTo(124, 100);
    beam.lineTo(26, 0);
    // An alpha of 60 out of 255 lets the sky and floor show through the beam.
    painter.fillPath(beam, QColor(255, 240, 190, 60));
    // The kestrel: pointed wings spread, long tail fanned as it hovers.
    QPainterPath bird;
    // The outline starts at the head (100, 30), sweeps out along the right wing to x = 176, goes
    // down the tail to y = 72, out along the left wing to x = 24, and back to the head.
    bird.moveTo(100, 30);
    bird.cubicTo(112, 26, 140, 18, 176, 22);
    bird.cubicTo(150, 30, 126, 40, 110, 46);
    bird.lineTo(114, 72);
    bird.lineTo(100, 66);
    bird.lineTo(86, 72);
    bird.lineTo(90, 46);
    bird.cubicTo(74, 40, 50, 30, 24, 22);
    bird.cubicTo(60, 18, 88, 26, 100, 30);
    painter.fillPath(bird, QColor(0xC0, 0x6A, 0x2C));
    painter.setPen(QPen(QColor(0x2A, 0x18, 0x0C), 1.2));
    painter.drawPath(bird);
    painter.setBrush(QColor(0x2A, 0x18, 0x0C));
    // The head is filled with the brush set just before, in the outline's dark brown.
    painter.drawEllipse(QPointF(100, 30), 5, 5);
    return picture;
}

void ShowAbout(QWidget* parent) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QObject::tr("About Kestrel"));
    // The layout, labels and buttons made with new belong to the dialog and go with it when it
    // leaves scope at the end of this function.
    auto* layout = new QVBoxLayout(&dialog);
    auto* picture = new QLabel;
    picture->setPixmap(KestrelPicture(300, 180));
    layout->addWidget(picture);
    auto* text =
        new QLabel(QObject::tr("Kestrel Version %1\nStaging and pre-visualisation of shows")
                       .arg(QStringLiteral(KESTREL_VERSION)));
    text->setObjectName("version");
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    // exec blocks until OK accepts the dialog or it is closed.
    dialog.exec();
}
