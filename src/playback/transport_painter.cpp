/*
 * Draws the transport pane in layers: the tiled backdrop, the corner picture, then the grey
 * bevelled box with the white time box and "PLY", and last each shown button's face in the state
 * the show gives it. TransportPicture lays out an image of the given size and paints the pane
 * before the buttons, so the faces land on top.
 */
#include "playback/transport_painter.h"

#include "imaging/fonts.h"
#include "model/timecode.h"
#include "playback/transport_art.h"
#include "playback/transport_layout.h"

#include <QPainter>

namespace {

constexpr int32_t kBoxGrey = 0xC0C0C0;
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kDarkGrey = 0x808080;
constexpr int32_t kBlue = 0xFF0000; // COLORREF: 0x00BBGGRR
constexpr int32_t kBlack = 0x000000;
constexpr int kTextHeight = 10;

// Tiles from the top left in steps of the tile's size, so the last row and column can reach past
// the pane's edge.
void TileBackground(Surface surface, const QImage& tile, QSize pane) {
    for (int y = 0; y < pane.height(); y += tile.height())
        for (int x = 0; x < pane.width(); x += tile.width())
            DrawBitmap(surface, {x, y}, tile);
}

// The current frame as long timecode and a space, blue, centred in the white time box.
void PaintTimeBox(Surface surface, const QRect& timeBox, const TransportShow& show) {
    FillRectPlain(surface, kWhite, timeBox);
    // The box is whitened before this test, so in full screen it stays empty.
    if (show.fullScreen)
        return;
    const QString text = QString::fromStdString(FormatTimecode(show.frame, show.frameRate)) + " ";
    QPainter& p = surface.Painter();
    // The clip keeps the text inside the box; save and restore keep that clip off whatever is
    // drawn next.
    p.save();
    p.setClipRect(timeBox);
    SelectFont(surface, ProgramFont(ProgramFace::SmallFonts, kTextHeight));
    // Centred by height: a text 10 high in the layout's 14-high box starts 2 below its top.
    const int top = timeBox.top() + (timeBox.height() - TextHeight(surface, text)) / 2;
    DrawTextCentred(surface, kBlue, text, timeBox.left() + timeBox.width() / 2, top);
    p.restore();
}

} // namespace

TransportControl ModeButton(int32_t mode) {
    // Modes -2 to 2 map onto the first five controls: -2 gives fast reverse (index 0), 0 gives
    // stop (2), 2 gives fast forward (4).
    return static_cast<TransportControl>(mode + 2);
}

FaceState FaceOf(TransportControl control, const TransportShow& show) {
    // Held down wins over lit, and the loop button lights only for the loop, never for a mode.
    if (show.pressed == IndexOf(control))
        return FaceState::Pressed;
    const bool lit =
        control == TransportControl::Loop ? show.loopOn : control == ModeButton(show.mode);
    return lit ? FaceState::Lit : FaceState::Normal;
}

void PaintTransportPane(Surface surface, const TransportArt& art, const TransportLayout& layout,
                        const TransportShow& show) {
    TileBackground(surface, art.Backdrop(), layout.pane);
    DrawBitmap(surface, layout.corner, art.Corner(show.rostrum));
    FillRectPlain(surface, kBoxGrey, layout.box);
    DrawBevel(surface, kWhite, kDarkGrey, layout.box, 1);
    PaintTimeBox(surface, layout.timeBox, show);
    if (show.mode == 1) {
        // The font is chosen here as well, because in full screen the time box returns before
        // choosing one.
        SelectFont(surface, ProgramFont(ProgramFace::SmallFonts, kTextHeight));
        DrawTextAt(surface, kBlack, "PLY", layout.ply);
    }
}

void PaintTransportButtons(Surface surface, const TransportArt& art, const TransportLayout& layout,
                           const TransportShow& show) {
    for (int i = 0; i < kTransportControls; ++i) {
        const auto control = static_cast<TransportControl>(i);
        if (!layout.Button(control).isEmpty())
            DrawBitmap(surface, layout.Button(control).topLeft(),
                       art.Face(control, FaceOf(control, show)));
    }
}

QImage TransportPicture(const TransportArt& art, QSize size, const TransportShow& show) {
    const TransportLayout layout = LayOutTransport(size, show.rostrum);
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    PaintTransportPane(Surface(painter), art, layout, show);
    PaintTransportButtons(Surface(painter), art, layout, show);
    return picture;
}
