/*
 * Tests that LayOutTransport and TransportPicture agree on where the pane's parts go and how they
 * look. LayOutTransport turns a pane size and a rostrum flag into pixel rectangles for the box,
 * time box, ply spot, corner and each button. TransportArt supplies the button faces, the backdrop
 * tile and the corner pictures. TransportPicture paints a whole pane from that art, a size and a
 * TransportShow holding mode, loop, held button, frame, full-screen and rostrum. The drawing tests
 * paint a 300×140 pane and compare regions of it, placed by the same layout, with the art's own
 * pictures or with exact colours.
 */
#include "playback/transport_art.h"
#include "playback/transport_layout.h"
#include "playback/transport_painter.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Body colour of the box and of an unlit face's interior. The drawing tests expect these exact
// values, with no blending.
const QColor kBoxGrey(192, 192, 192);
const QColor kWhite(255, 255, 255);
const QColor kBlue(0, 0, 255);
const QColor kBlack(0, 0, 0);

// Always a 300×140 pane, the same size the drawing tests pass to LayOutTransport, so layout
// rectangles index straight into the returned image.
QImage Paint(const TransportArt& art, const TransportShow& show) {
    return TransportPicture(art, {300, 140}, show);
}

// True only when the picture-sized rectangle whose top left is at `at` matches the picture pixel
// for pixel, format included, because QImage equality compares both.
bool SameAsPicture(const QImage& image, QPoint at, const QImage& picture) {
    return image.copy(QRect(at, picture.size())) == picture;
}

// Pixels of a part of the image that are not the given colour.
std::vector<QPoint> PixelsOtherThan(const QImage& image, const QRect& rect, const QColor& colour) {
    // QRect's right() and bottom() are inclusive, so the loops use <=. For example, QRect(302, 47,
    // 16, 14) scans x 302 to 317 and y 47 to 60.
    std::vector<QPoint> found;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixelColor(x, y) != colour)
                found.emplace_back(x, y);
    return found;
}

// One TransportArt per test, so the faces compared against are the very images handed to the
// painter.
class TransportDrawingTest : public ::testing::Test {
protected:
    TransportArt art;
};

} // namespace

// For a 400×200 stage the box spans x 298 to 396, width 98. The time box sits 22 right of and 21
// below the box's corner. The ply spot is 16 above the box's bottom edge: 4 + 61 - 16 = 49. The
// corner is at (268, 136). Top-row buttons step 18 pixels from x 302, with second-row buttons only
// at the jog ends. Full-screen play sits outside the box at (4, 7).
TEST(TransportLayoutTest, PlacesInPixels) {
    const TransportLayout layout = LayOutTransport({400, 200}, false);
    EXPECT_EQ(layout.box, QRect(298, 4, 98, 61)) << "from (width - 102, 4) to (width - 4, 65)";
    EXPECT_EQ(layout.timeBox, QRect(298 + 22, 4 + 21, 52, 14));
    EXPECT_EQ(layout.ply, QPoint(298 + 22, 4 + 61 - 16));
    EXPECT_EQ(layout.corner, QPoint(400 - 132, 200 - 64));
    const struct {
        TransportControl control;
        QRect place;
    } buttons[] = {
        {TransportControl::FastReverse, {302, 8, 16, 14}},
        {TransportControl::Reverse, {320, 8, 16, 14}},
        {TransportControl::Stop, {338, 8, 16, 14}},
        {TransportControl::Play, {356, 8, 16, 14}},
        {TransportControl::FastForward, {374, 8, 16, 14}},
        {TransportControl::JogBack, {302, 25, 16, 14}},
        {TransportControl::JogForward, {374, 25, 16, 14}},
        {TransportControl::NextCamera, {302, 47, 16, 14}},
        {TransportControl::MarkLoopStart, {338, 47, 16, 14}},
        {TransportControl::Loop, {356, 47, 16, 14}},
        {TransportControl::MarkLoopEnd, {374, 47, 16, 14}},
        {TransportControl::FullScreenPlay, {4, 7, 22, 21}},
    };
    // Streaming IndexOf names the failing control in the message.
    for (const auto& b : buttons)
        EXPECT_EQ(layout.Button(b.control), b.place) << IndexOf(b.control);
}

TEST(TransportLayoutTest, NarrowPaneAndRostrum) {
    // Narrower than the box and 32 pixels: full-screen play goes under the box's right end.
    const TransportLayout narrow = LayOutTransport({129, 150}, false);
    // At width 129 the button goes to x 103 (129 - 26), at y 75, below the box, which ends at 4 +
    // 61. One pixel wider, at 130 (the box's 98 plus 32), it returns to (4, 7).
    EXPECT_EQ(narrow.Button(TransportControl::FullScreenPlay), QRect(129 - 26, 75, 22, 21));
    const TransportLayout wide = LayOutTransport({130, 150}, false);
    EXPECT_EQ(wide.Button(TransportControl::FullScreenPlay).topLeft(), QPoint(4, 7));
    // The rostrum layout gives NextCamera an empty rectangle rather than a place.
    EXPECT_TRUE(LayOutTransport({300, 140}, true).Button(TransportControl::NextCamera).isEmpty())
        << "no next camera on the rostrum";
}

TEST_F(TransportDrawingTest, FacesAreDistinctAndLitFacesGlow) {
    // The cast walks indices 0 to kTransportControls - 1 as controls, so each control value is
    // covered once.
    for (int i = 0; i < kTransportControls; ++i) {
        const auto control = static_cast<TransportControl>(i);
        SCOPED_TRACE(i);
        const QImage& normal = art.Face(control, FaceState::Normal);
        const QImage& lit = art.Face(control, FaceState::Lit);
        const QImage& pressed = art.Face(control, FaceState::Pressed);
        // Only the normal face's size is checked, yet the lit and pressed corners are read at the
        // normal face's width and height, so all three states must be the same size.
        EXPECT_EQ(normal.size(), FaceSize(control));
        EXPECT_NE(normal, lit);
        EXPECT_NE(normal, pressed);
        EXPECT_EQ(normal.pixelColor(2, 2), kBoxGrey);
        // A lit face fills its interior with this green, where a normal face has box grey.
        EXPECT_EQ(lit.pixelColor(2, 2), QColor(112, 232, 112));
        // Raised: white top left, black bottom right; pressed the other way round.
        EXPECT_EQ(normal.pixelColor(0, 0), kWhite);
        EXPECT_EQ(normal.pixelColor(normal.width() - 1, normal.height() - 1), kBlack);
        EXPECT_EQ(pressed.pixelColor(0, 0), kBlack);
        EXPECT_EQ(pressed.pixelColor(normal.width() - 1, normal.height() - 1), kWhite);
    }
}

// For each of the five modes, with loop off and on, every button must show exactly its Lit or
// Normal face. Then a held button must show its Pressed face even where it would otherwise be lit.
TEST_F(TransportDrawingTest, ButtonFacesFollowTheModeTheLoopAndThePress) {
    const TransportLayout layout = LayOutTransport({300, 140}, false);
    const struct {
        const char* name;
        TransportShow show;
        TransportControl lit;
    } cases[] = {
        {"fast reverse", {.mode = -2}, TransportControl::FastReverse},
        {"reverse", {.mode = -1}, TransportControl::Reverse},
        {"stopped", {.mode = 0}, TransportControl::Stop},
        {"play", {.mode = 1}, TransportControl::Play},
        {"fast forward", {.mode = 2}, TransportControl::FastForward},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool loopOn : {false, true}) {
            TransportShow show = c.show;
            show.loopOn = loopOn;
            const QImage image = Paint(art, show);
            for (int i = 0; i < kTransportControls; ++i) {
                const auto control = static_cast<TransportControl>(i);
                // For example, with mode 1 and loop on, Play and Loop are lit and every other
                // button, Stop included, is normal.
                const bool lit = control == c.lit || (control == TransportControl::Loop && loopOn);
                EXPECT_TRUE(
                    SameAsPicture(image, layout.Button(control).topLeft(),
                                  art.Face(control, lit ? FaceState::Lit : FaceState::Normal)))
                    << "button " << i << (loopOn ? ", loop on" : "");
            }
        }
    }
    // C++20 designated initializers must follow declaration order, so TransportShow declares mode
    // before loopOn before pressed. `pressed` takes a control's index.
    TransportShow held{.mode = 1, .loopOn = true, .pressed = IndexOf(TransportControl::Play)};
    const QImage pressed = Paint(art, held);
    EXPECT_TRUE(SameAsPicture(pressed, layout.Button(TransportControl::Play).topLeft(),
                              art.Face(TransportControl::Play, FaceState::Pressed)));
    // The Loop button is already lit here (loop on), and the held state must win over lit.
    held.pressed = IndexOf(TransportControl::Loop);
    EXPECT_TRUE(SameAsPicture(Paint(art, held), layout.Button(TransportControl::Loop).topLeft(),
                              art.Face(TransportControl::Loop, FaceState::Pressed)))
        << "a held loop button is pressed, on or off";
}

TEST_F(TransportDrawingTest, BackgroundCornerAndBox) {
    const QSize size(300, 140);
    const TransportLayout layout = LayOutTransport(size, false);
    // Default show: stopped, loop off, nothing held, not rostrum.
    const QImage stage = Paint(art, {});
    const QImage& tile = art.Backdrop();
    EXPECT_EQ(stage.pixelColor(40, 60), tile.pixelColor(40, 60));
    // The backdrop repeats every 128 pixels: stage x 168 takes the tile's x 40.
    EXPECT_EQ(stage.pixelColor(128 + 40, 60), tile.pixelColor(40, 60)) << "the tile repeats";
    EXPECT_TRUE(SameAsPicture(stage, layout.corner, art.Corner(false)));
    const QImage rostrum = Paint(art, {.rostrum = true});
    EXPECT_TRUE(SameAsPicture(rostrum, layout.corner, art.Corner(true)));
    EXPECT_NE(art.Corner(true), art.Corner(false));
    // No next-camera button on the rostrum: the box shows through where it stands.
    const QRect nextCamera = LayOutTransport(size, false).Button(TransportControl::NextCamera);
    // On the rostrum that rectangle is all box grey. On the stage the face's white and black bevel
    // stops it from being all grey.
    EXPECT_TRUE(PixelsOtherThan(rostrum, nextCamera, kBoxGrey).empty());
    EXPECT_FALSE(PixelsOtherThan(stage, nextCamera, kBoxGrey).empty());
    // The box: light grey, raised, with the white time box.
    EXPECT_EQ(stage.pixelColor(layout.box.topLeft() + QPoint(50, 38)), kBoxGrey);
    EXPECT_EQ(stage.pixelColor(layout.box.topLeft()), kWhite);
    // The box's raised edge ends in mid grey (128, 128, 128), not the black of a button face. For
    // 300×140 that corner is (295, 64).
    EXPECT_EQ(stage.pixelColor(layout.box.bottomRight()), QColor(128, 128, 128));
    EXPECT_EQ(stage.pixelColor(layout.timeBox.topLeft()), kWhite);
}

TEST_F(TransportDrawingTest, TimeBoxShowsTheFrameInBlueCentred) {
    const TransportLayout layout = LayOutTransport({300, 140}, false);
    const QRect timeBox = layout.timeBox;
    const QImage zero = Paint(art, {.frame = 0});
    const QImage later = Paint(art, {.frame = 95});
    // Every pixel of the time box that is not white counts as ink. Each must be exactly blue, so
    // the text is drawn without blended edges.
    const std::vector<QPoint> ink = PixelsOtherThan(zero, timeBox, kWhite);
    ASSERT_FALSE(ink.empty());
    QRect inked;
    for (QPoint point : ink) {
        EXPECT_EQ(zero.pixelColor(point), kBlue) << point.x() << "," << point.y();
        // OR-ing with the initially null QRect yields the other rectangle, so `inked` grows into
        // the bounding box of all ink.
        inked |= QRect(point, QSize(1, 1));
    }
    // Centred with the space that follows the timecode: the ink sits left of the middle by
    // about half a space, and no further out than a pixel from the middle of the box's height.
    const int middle = timeBox.left() + timeBox.width() / 2;
    const int inkMiddle = inked.left() + inked.width() / 2;
    EXPECT_GE(middle - inkMiddle, 0);
    EXPECT_LE(middle - inkMiddle, 4);
    // QRect::center() is (top + bottom) / 2, here (25 + 38) / 2 = 31, so the ink's vertical centre
    // must be 30, 31 or 32.
    EXPECT_LE(std::abs(inked.center().y() - timeBox.center().y()), 1);
    EXPECT_NE(zero.copy(timeBox), later.copy(timeBox)) << "the frame changes the text";
    // Nothing outside the time box changes with the frame.
    QImage zeroOutside = zero, laterOutside = later;
    // With both time boxes blanked white, any remaining difference would be something else that
    // depends on the frame.
    QPainter(&zeroOutside).fillRect(timeBox, Qt::white);
    QPainter(&laterOutside).fillRect(timeBox, Qt::white);
    EXPECT_EQ(zeroOutside, laterOutside);
    // While the monitor covers the screen the time box stays empty.
    EXPECT_TRUE(
        PixelsOtherThan(Paint(art, {.fullScreen = true, .frame = 95}), timeBox, kWhite).empty());
}

// The ply mark, in a 17×12 spot at layout.ply, appears only in mode 1 (play forward). In every
// other mode the spot stays box grey.
TEST_F(TransportDrawingTest, PlyWhilePlayingForward) {
    const TransportLayout layout = LayOutTransport({300, 140}, false);
    const QRect plySpot(layout.ply, QSize(17, 12));
    for (const int32_t mode : {-2, -1, 0, 2})
        EXPECT_TRUE(PixelsOtherThan(Paint(art, {.mode = mode}), plySpot, kBoxGrey).empty()) << mode;
    const std::vector<QPoint> ply = PixelsOtherThan(Paint(art, {.mode = 1}), plySpot, kBoxGrey);
    // More than 10 pixels, so one stray pixel cannot pass for the mark.
    EXPECT_GT(ply.size(), 10u);
    for (QPoint point : ply)
        EXPECT_EQ(Paint(art, {.mode = 1}).pixelColor(point), kBlack);
}
