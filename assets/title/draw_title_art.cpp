// Draws the title pictures of batch recording at build time: the card that stands, 378 x 196,
// in the middle of a light grey screen before each show goes to tape, with the show's name
// beneath it. Run as `draw_title_art OUTPUT_FOLDER`; it writes title-card.png (a kestrel
// hovering in the spotlight of a stage between red curtains) and title-card-rostrum.png (a
// kestrel drawn on a sheet of artwork under a rostrum camera's field guide, seen from above).

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr QSize kCardSize(378, 196);

const QColor kRufous(176, 92, 44);
const QColor kSlate(70, 82, 110);

// The hovering kestrel, wings spread, its middle at the origin and 100 units across.
void Kestrel(QPainter& p, QPointF centre, double span) {
    p.save();
    p.translate(centre);
    p.scale(span / 100, span / 100);
    p.setPen(Qt::NoPen);
    QPainterPath wings;
    wings.moveTo(0, -6);
    wings.cubicTo(-14, -22, -34, -26, -50, -20);
    wings.cubicTo(-34, -14, -18, -6, -7, 0);
    wings.lineTo(7, 0);
    wings.cubicTo(18, -6, 34, -14, 50, -20);
    wings.cubicTo(34, -26, 14, -22, 0, -6);
    p.setBrush(kRufous);
    p.drawPath(wings);
    // Dark tips on the flight feathers.
    QPainterPath tips;
    tips.moveTo(-50, -20);
    tips.cubicTo(-44, -23, -38, -23, -33, -22);
    tips.lineTo(-38, -15);
    tips.closeSubpath();
    tips.moveTo(50, -20);
    tips.cubicTo(44, -23, 38, -23, 33, -22);
    tips.lineTo(38, -15);
    tips.closeSubpath();
    p.setBrush(QColor(60, 44, 36));
    p.drawPath(tips);
    QPainterPath tail;
    tail.moveTo(-4, 2);
    tail.lineTo(-9, 16);
    tail.quadTo(0, 20, 9, 16);
    tail.lineTo(4, 2);
    p.setBrush(kSlate);
    p.drawPath(tail);
    p.setBrush(QColor(20, 20, 24));
    p.drawRect(QRectF(-8.6, 14.5, 17.2, 2.2));
    p.setBrush(QColor(150, 80, 40));
    p.drawEllipse(QRectF(-6, -11, 12, 18));
    p.setBrush(kSlate);
    p.drawEllipse(QRectF(-4.5, -16, 9, 9));
    p.setBrush(QColor(250, 236, 200));
    p.drawEllipse(QRectF(-3, -12, 6, 4));
    p.setBrush(QColor(24, 24, 24));
    p.drawEllipse(QRectF(-2.6, -14, 1.8, 1.8));
    p.drawEllipse(QRectF(0.8, -14, 1.8, 1.8));
    p.restore();
}

QFont Lettering(int pixels, int weight = QFont::Bold) {
    QFont font("DejaVu Sans");
    font.setPixelSize(pixels);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setLetterSpacing(QFont::AbsoluteSpacing, pixels / 5.0);
    return font;
}

// A frame of two bevelled lines round the card.
void Rim(QPainter& p, const QColor& light, const QColor& dark) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    const QRect r(0, 0, kCardSize.width() - 1, kCardSize.height() - 1);
    p.setPen(light);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(dark);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.setPen(QColor(0, 0, 0));
    p.drawRect(r.adjusted(2, 2, -2, -2));
    p.setRenderHint(QPainter::Antialiasing);
}

// One curtain: folds as stripes of light and shade, its inner edge drawn back towards the floor.
void Curtain(QPainter& p, double left, double right, double top, double bottom, bool leftSide) {
    QPainterPath cloth;
    if (leftSide) {
        cloth.moveTo(left, top);
        cloth.lineTo(right, top);
        cloth.cubicTo(right - 6, top + 70, right - 12, bottom - 40, right - 26, bottom);
        cloth.lineTo(left, bottom);
    } else {
        cloth.moveTo(right, top);
        cloth.lineTo(left, top);
        cloth.cubicTo(left + 6, top + 70, left + 12, bottom - 40, left + 26, bottom);
        cloth.lineTo(right, bottom);
    }
    cloth.closeSubpath();
    QLinearGradient folds(left, 0, right, 0);
    const int count = 7;
    for (int i = 0; i <= count; ++i)
        folds.setColorAt(i / double(count), i % 2 ? QColor(120, 16, 24) : QColor(186, 34, 40));
    p.setPen(Qt::NoPen);
    p.setBrush(folds);
    p.drawPath(cloth);
}

QImage StageCard() {
    QImage card(kCardSize, QImage::Format_RGB32);
    QPainter p(&card);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(0, 0, 0, kCardSize.height());
    back.setColorAt(0, QColor(16, 20, 44));
    back.setColorAt(1, QColor(40, 36, 70));
    p.fillRect(card.rect(), back);

    // The stage floor in perspective, planks running to the back.
    const double floorTop = 132, floorBottom = 184;
    QPolygonF floor({QPointF(74, floorTop), QPointF(304, floorTop), QPointF(360, floorBottom),
                     QPointF(18, floorBottom)});
    QLinearGradient boards(0, floorTop, 0, floorBottom);
    boards.setColorAt(0, QColor(108, 70, 40));
    boards.setColorAt(1, QColor(170, 116, 64));
    p.setPen(Qt::NoPen);
    p.setBrush(boards);
    p.drawPolygon(floor);
    p.setPen(QPen(QColor(84, 52, 28), 1));
    for (int i = 1; i < 12; ++i) {
        const double t = i / 12.0;
        p.drawLine(QPointF(74 + t * 230, floorTop), QPointF(18 + t * 342, floorBottom));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 36, 20));
    p.drawRect(QRectF(18, floorBottom, 342, 6));

    // The spotlight and its pool on the boards.
    QPolygonF beam({QPointF(182, 36), QPointF(196, 36), QPointF(250, 160), QPointF(128, 160)});
    QLinearGradient light(0, 36, 0, 160);
    light.setColorAt(0, QColor(255, 246, 200, 150));
    light.setColorAt(1, QColor(255, 246, 200, 40));
    p.setBrush(light);
    p.drawPolygon(beam);
    QRadialGradient pool(QPointF(189, 158), 64);
    pool.setColorAt(0, QColor(255, 240, 190, 160));
    pool.setColorAt(1, QColor(255, 240, 190, 0));
    p.setBrush(pool);
    p.drawEllipse(QPointF(189, 158), 70, 14);

    Kestrel(p, QPointF(189, 100), 120);

    // Curtains either side, a valance across the top and a gilt proscenium round them.
    Curtain(p, 8, 84, 26, 186, true);
    Curtain(p, 294, 370, 26, 186, false);
    QLinearGradient valance(0, 8, 0, 36);
    valance.setColorAt(0, QColor(150, 20, 30));
    valance.setColorAt(1, QColor(96, 10, 18));
    p.setBrush(valance);
    QPainterPath swag;
    swag.moveTo(8, 8);
    swag.lineTo(370, 8);
    swag.lineTo(370, 30);
    for (int i = 6; i > 0; --i) {
        const double x0 = 8 + 362.0 * i / 6, x1 = 8 + 362.0 * (i - 1) / 6;
        swag.quadTo((x0 + x1) / 2, 44, x1, 30);
    }
    swag.closeSubpath();
    p.drawPath(swag);
    p.setPen(QColor(250, 214, 120));
    p.setFont(Lettering(17));
    p.drawText(QRectF(8, 7, 362, 24), Qt::AlignCenter, "KESTREL");
    p.setPen(QPen(QColor(212, 170, 72), 4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(6, 6, 366, 184));
    Rim(p, QColor(255, 255, 255), QColor(128, 128, 128));
    return card;
}

QImage RostrumCard() {
    QImage card(kCardSize, QImage::Format_RGB32);
    QPainter p(&card);
    p.setRenderHint(QPainter::Antialiasing);
    // The rostrum table's dark top, lit from both sides.
    QLinearGradient table(0, 0, kCardSize.width(), 0);
    table.setColorAt(0, QColor(70, 66, 62));
    table.setColorAt(0.5, QColor(46, 44, 42));
    table.setColorAt(1, QColor(70, 66, 62));
    p.fillRect(card.rect(), table);

    // The sheet of artwork with its peg holes, held by the pegbar.
    const QRectF sheet(54, 24, 270, 150);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRect(sheet.translated(4, 4));
    p.setBrush(QColor(242, 238, 226));
    p.drawRect(sheet);
    p.setBrush(QColor(150, 156, 168));
    p.drawRect(QRectF(110, 14, 158, 8));
    p.setBrush(QColor(46, 44, 42));
    for (double x : {126.0, 185.0, 244.0})
        p.drawRoundedRect(QRectF(x, 26, 8, 5), 2, 2);

    // A sky wash, hills and the kestrel painted on the sheet.
    QLinearGradient sky(0, 34, 0, 150);
    sky.setColorAt(0, QColor(150, 190, 226));
    sky.setColorAt(1, QColor(226, 236, 242));
    p.setBrush(sky);
    p.drawRect(QRectF(66, 36, 246, 128));
    QPainterPath hills;
    hills.moveTo(66, 164);
    hills.lineTo(66, 140);
    hills.cubicTo(110, 118, 150, 150, 196, 136);
    hills.cubicTo(240, 122, 280, 132, 312, 126);
    hills.lineTo(312, 164);
    hills.closeSubpath();
    p.setBrush(QColor(112, 150, 88));
    p.drawPath(hills);
    Kestrel(p, QPointF(189, 94), 130);

    // The field guide's crosshair and graded fields over the artwork.
    p.setPen(QPen(QColor(30, 30, 30, 150), 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    for (int field = 1; field <= 3; ++field) {
        const double w = 246.0 * field / 3, h = 128.0 * field / 3;
        p.drawRect(QRectF(189 - w / 2, 100 - h / 2, w, h));
    }
    p.setPen(QPen(QColor(200, 40, 40), 1.5));
    p.drawLine(QPointF(181, 100), QPointF(197, 100));
    p.drawLine(QPointF(189, 92), QPointF(189, 108));
    p.drawEllipse(QPointF(189, 100), 5, 5);

    // Two lamps, one each side, and the program's name along the table's edge.
    for (double x : {20.0, 358.0}) {
        QRadialGradient lamp(QPointF(x, 98), 26);
        lamp.setColorAt(0, QColor(255, 250, 220, 230));
        lamp.setColorAt(1, QColor(255, 250, 220, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(lamp);
        p.drawEllipse(QPointF(x, 98), 26, 26);
    }
    p.setPen(QColor(236, 226, 200));
    p.setFont(Lettering(12));
    p.drawText(QRectF(54, 176, 270, 18), Qt::AlignCenter, "KESTREL PICTURES");
    Rim(p, QColor(255, 255, 255), QColor(128, 128, 128));
    return card;
}

bool Save(const QImage& image, const std::string& folder, const char* name) {
    const std::string path = folder + "/" + name;
    if (image.save(QString::fromStdString(path), "PNG"))
        return true;
    std::fprintf(stderr, "draw_title_art: cannot write %s\n", path.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_title_art OUTPUT_FOLDER\n");
        return 2;
    }
    // Lettering needs the fonts of a Gui application, but no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication application(argc, argv);
    const std::string folder = argv[1];
    const bool saved = Save(StageCard(), folder, "title-card.png") &&
                       Save(RostrumCard(), folder, "title-card-rostrum.png");
    return saved ? 0 : 1;
}
