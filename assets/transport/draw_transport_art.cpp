// Draws the transport pane's artwork at build time: the sheet of button faces, the background
// tile and the two corner pictures. Run as `draw_transport_art OUTPUT_FOLDER`.
//
// Faces are small bitmaps in the look of raised push buttons: light grey with a white top-left
// edge and a dark bottom-right one, a black glyph; lit faces glow green; pressed faces are
// sunken, their glyph one pixel down and right. Glyphs are drawn without smoothing, so every
// pixel is either glyph or face.

#include "playback/transport_faces.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cstdio>
#include <functional>
#include <string>

namespace {

const QColor kFace(192, 192, 192);
const QColor kLitFace(112, 232, 112);
const QColor kLight(255, 255, 255);
const QColor kShadow(128, 128, 128);
const QColor kDark(0, 0, 0);
const QColor kGlyph(0, 0, 0);

void Bar(QPainter& p, int x, int y, int width, int height) {
    p.fillRect(QRect(x, y, width, height), kGlyph);
}

// A pixel triangle 2n + 1 rows high whose upright side is column x from row y, pointing right
// (or left) to a one-pixel tip n columns away.
void Triangle(QPainter& p, int x, int y, int n, bool right) {
    for (int k = 0; k <= n; ++k)
        Bar(p, right ? x + k : x - k, y + k, 1, 2 * (n - k) + 1);
}

void Outline(QPainter& p, const QRect& rect) {
    p.setPen(QPen(kGlyph, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect);
}

// A bracket of the loop marks, opening right (start) or left (end), with a small arrow inside.
void Bracket(QPainter& p, bool opensRight) {
    const int spine = opensRight ? 4 : 11;
    const int serif = opensRight ? spine : spine - 2;
    Bar(p, spine, 3, 1, 9);
    Bar(p, serif, 3, 3, 1);
    Bar(p, serif, 11, 3, 1);
    Triangle(p, opensRight ? 7 : 8, 5, 2, opensRight);
}

void DrawGlyph(QPainter& p, TransportControl control) {
    switch (control) {
    case TransportControl::FastReverse:
        Triangle(p, 7, 3, 4, false);
        Triangle(p, 12, 3, 4, false);
        break;
    case TransportControl::Reverse:
        Triangle(p, 10, 3, 4, false);
        break;
    case TransportControl::Stop:
        Bar(p, 5, 4, 7, 7);
        break;
    case TransportControl::Play:
        Triangle(p, 6, 3, 4, true);
        break;
    case TransportControl::FastForward:
        Triangle(p, 3, 3, 4, true);
        Triangle(p, 8, 3, 4, true);
        break;
    case TransportControl::JogBack:
        Bar(p, 4, 3, 2, 9);
        Triangle(p, 11, 3, 4, false);
        break;
    case TransportControl::JogForward:
        Triangle(p, 4, 3, 4, true);
        Bar(p, 10, 3, 2, 9);
        break;
    case TransportControl::Loop:
        // A ring with an arrow running round it to the right along its top.
        Outline(p, QRect(3, 4, 9, 6));
        p.fillRect(QRect(6, 4, 2, 1), kFace);
        Triangle(p, 7, 2, 2, true);
        break;
    case TransportControl::MarkLoopStart:
        Bracket(p, true);
        break;
    case TransportControl::MarkLoopEnd:
        Bracket(p, false);
        break;
    case TransportControl::FullScreenPlay:
        // A screen on its stand with a play arrow on it.
        Outline(p, QRect(3, 3, 15, 11));
        Triangle(p, 9, 5, 3, true);
        Bar(p, 9, 15, 4, 2);
        Bar(p, 6, 17, 10, 1);
        break;
    case TransportControl::NextCamera:
        // A camera body with its lens to the right and two reels on top.
        Bar(p, 3, 6, 7, 5);
        Bar(p, 10, 7, 1, 3);
        Bar(p, 11, 6, 2, 5);
        Outline(p, QRect(3, 2, 2, 2));
        Outline(p, QRect(7, 2, 2, 2));
        break;
    }
}

// The button's edge: raised (white top-left, grey and black bottom-right) or sunken.
void DrawEdge(QPainter& p, QSize size, bool sunken) {
    const int r = size.width() - 1, b = size.height() - 1;
    const QColor outerTopLeft = sunken ? kDark : kLight;
    const QColor innerTopLeft = sunken ? kShadow : kFace;
    const QColor outerBottomRight = sunken ? kLight : kDark;
    const QColor innerBottomRight = sunken ? kFace : kShadow;
    p.setBrush(Qt::NoBrush);
    p.setPen(outerTopLeft);
    p.drawPolyline(QPolygon({QPoint(0, b - 1), QPoint(0, 0), QPoint(r - 1, 0)}));
    p.setPen(innerTopLeft);
    p.drawPolyline(QPolygon({QPoint(1, b - 2), QPoint(1, 1), QPoint(r - 2, 1)}));
    p.setPen(outerBottomRight);
    p.drawPolyline(QPolygon({QPoint(0, b), QPoint(r, b), QPoint(r, 0)}));
    p.setPen(innerBottomRight);
    p.drawPolyline(QPolygon({QPoint(1, b - 1), QPoint(r - 1, b - 1), QPoint(r - 1, 1)}));
}

void DrawFace(QPainter& p, TransportControl control, FaceState state) {
    const QSize size = FaceSize(control);
    p.fillRect(QRect(QPoint(0, 0), size), state == FaceState::Lit ? kLitFace : kFace);
    DrawEdge(p, size, state == FaceState::Pressed);
    p.save();
    if (state == FaceState::Pressed)
        p.translate(1, 1);
    DrawGlyph(p, control);
    p.restore();
}

QImage FaceSheet() {
    QImage sheet(kFaceSheetSize, QImage::Format_RGB32);
    sheet.fill(kFace);
    QPainter p(&sheet);
    for (int i = 0; i < kTransportControls; ++i) {
        for (int s = 0; s < kFaceStates; ++s) {
            const auto control = static_cast<TransportControl>(i);
            const auto state = static_cast<FaceState>(s);
            p.save();
            p.translate(FaceInSheet(control, state).topLeft());
            p.setClipRect(QRect(QPoint(0, 0), FaceSize(control)));
            DrawFace(p, control, state);
            p.restore();
        }
    }
    return sheet;
}

// Dark slate woven with faint diagonals; every period divides 128, so the tile repeats without
// a seam.
QImage Backdrop() {
    QImage tile(kBackdropSize, QImage::Format_RGB32);
    for (int y = 0; y < tile.height(); ++y) {
        for (int x = 0; x < tile.width(); ++x) {
            QColor colour(52, 60, 74);
            if ((x + y) % 8 == 0)
                colour = QColor(62, 71, 88);
            else if ((x - y + 128) % 16 == 0)
                colour = QColor(44, 51, 63);
            tile.setPixelColor(x, y, colour);
        }
    }
    return tile;
}

// A plate with a bevelled rim, its inside drawn by `scene`, smoothed.
QImage Plate(const QColor& top, const QColor& bottom, const std::function<void(QPainter&)>& scene) {
    QImage plate(kCornerSize, QImage::Format_RGB32);
    QPainter p(&plate);
    QLinearGradient sky(0, 0, 0, kCornerSize.height());
    sky.setColorAt(0, top);
    sky.setColorAt(1, bottom);
    p.fillRect(plate.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    scene(p);
    p.setRenderHint(QPainter::Antialiasing, false);
    DrawEdge(p, kCornerSize, false);
    return plate;
}

// The stage edition's picture: a strip of film running under a hovering kestrel.
void FilmAndKestrel(QPainter& p) {
    p.fillRect(QRect(0, 40, 128, 14), QColor(24, 24, 28));
    for (int x = 4; x < 128; x += 10) {
        p.fillRect(QRect(x, 42, 5, 3), QColor(220, 220, 210));
        p.fillRect(QRect(x, 49, 5, 3), QColor(220, 220, 210));
    }
    const QColor rufous(176, 92, 44);
    const QColor slate(70, 82, 110);
    QPainterPath wings;
    wings.moveTo(64, 22);
    wings.cubicTo(52, 10, 36, 8, 22, 12);
    wings.cubicTo(36, 16, 48, 22, 58, 27);
    wings.lineTo(70, 27);
    wings.cubicTo(80, 22, 92, 16, 106, 12);
    wings.cubicTo(92, 8, 76, 10, 64, 22);
    p.setPen(Qt::NoPen);
    p.setBrush(rufous);
    p.drawPath(wings);
    QPainterPath tail;
    tail.moveTo(60, 28);
    tail.lineTo(55, 38);
    tail.quadTo(64, 41, 73, 38);
    tail.lineTo(68, 28);
    p.setBrush(slate);
    p.drawPath(tail);
    p.setBrush(QColor(150, 80, 40));
    p.drawEllipse(QRectF(59, 17, 10, 14));
    p.setBrush(slate);
    p.drawEllipse(QRectF(60.5, 13, 7, 7));
    p.setBrush(QColor(30, 30, 30));
    p.drawEllipse(QRectF(62.5, 15, 1.6, 1.6));
    p.drawEllipse(QRectF(65, 15, 1.6, 1.6));
}

// The rostrum's picture: a camera on its column looking straight down at artwork on the table,
// lit from both sides.
void RostrumCamera(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 244, 200, 70));
    p.drawPolygon(QPolygonF({QPointF(50, 22), QPointF(58, 22), QPointF(96, 50), QPointF(40, 50)}));
    p.setBrush(QColor(90, 72, 52));
    p.drawRect(QRectF(20, 48, 96, 6));
    p.setBrush(QColor(236, 232, 220));
    p.drawRect(QRectF(44, 44, 48, 5));
    p.setBrush(QColor(72, 120, 180));
    p.drawRect(QRectF(52, 45, 14, 3));
    p.setBrush(QColor(200, 80, 60));
    p.drawRect(QRectF(70, 45, 12, 3));
    const QColor steel(150, 156, 168);
    p.setBrush(steel);
    p.drawRect(QRectF(24, 6, 5, 42));
    p.drawRect(QRectF(24, 10, 30, 4));
    p.setBrush(QColor(40, 42, 48));
    p.drawRoundedRect(QRectF(44, 8, 18, 11), 2, 2);
    p.drawRect(QRectF(50, 19, 6, 4));
    p.setBrush(QColor(255, 250, 220));
    p.drawEllipse(QRectF(12, 32, 7, 5));
    p.drawEllipse(QRectF(110, 32, 7, 5));
}

bool Save(const QImage& image, const std::string& folder, const char* name) {
    const std::string path = folder + "/" + name;
    if (image.save(QString::fromStdString(path), "PNG"))
        return true;
    std::fprintf(stderr, "draw_transport_art: cannot write %s\n", path.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_transport_art OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const bool saved = Save(FaceSheet(), folder, "transport-faces.png") &&
                       Save(Backdrop(), folder, "transport-backdrop.png") &&
                       Save(Plate(QColor(150, 176, 206), QColor(214, 200, 160), FilmAndKestrel),
                            folder, "transport-corner.png") &&
                       Save(Plate(QColor(58, 56, 64), QColor(112, 104, 96), RostrumCamera), folder,
                            "transport-corner-rostrum.png");
    return saved ? 0 : 1;
}
