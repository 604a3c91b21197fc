/*
 * Checks the stage pane from its arithmetic up to the live widget. Coordinate mapping and zoom
 * steps are tested as plain functions. Whole pictures are painted by StagePainter into images and
 * read pixel by pixel, which ties the expectations to exact painted positions. A shown CStage is
 * then driven through scrolling, keys, its info column and the startup picture, and read back
 * through the document. Each test starts from the show that SetUp resets, and the camera tests
 * edit the first scene's child 0.
 */
#include "imaging/drawing.h"
#include "stage/info_column.h"
#include "stage/stage_painter.h"
#include "stage/stage_view.h"

#include "support/doc_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

namespace {

class StageTest : public DocFixture {
protected:
    // Resets the show before each test, so every case starts from the same document whatever an
    // earlier test changed.
    void SetUp() override { doc.ResetShow(true); }

    // Paints the current frame of `doc` with the given plan into a fresh image. The logical area
    // is 4000 x 4000, so at scale 1 a pixel's coordinates are the stage coordinates of its point,
    // which is how the tests below read them.
    QImage Plan(const StagePlan& plan, QSize size = {600, 400}) {
        QImage image(size, QImage::Format_RGB32);
        QPainter painter(&image);
        StagePainter(doc, CurrentFrameState(doc), plan)
            .Paint(Surface(painter), QRect(QPoint(0, 0), size), {4000, 4000});
        return image;
    }
};

// The colours the painter is expected to use for the floor, the grid lines, the camera and the
// actors.
const QColor kFloor(192, 192, 192);
const QColor kGrid(160, 160, 160);
const QColor kYellow(255, 255, 0);
const QColor kCyan(0, 255, 255);

} // namespace

TEST_F(StageTest, Mapping) {
    // These pairs fix the mapping: set coordinate 0 is logical 2000 and one set unit is 200
    // logical units, both times the scale, so -0.24 gives 2000 - 48 = 1952.
    EXPECT_EQ(SetToLogical(0, 1.0f), 2000);
    EXPECT_EQ(SetToLogical(0, 2.0f), 4000) << "a panel corner at set (0, 0) at scale 2";
    EXPECT_EQ(SetToLogical(-0.24, 1.0f), 1952);
    // Stage to logical only applies the scale: 300.9 x 0.5 = 150.45, and the fraction is dropped.
    EXPECT_EQ(StageToLogical(300.9, 0.5f), 150);
}

TEST_F(StageTest, ZoomSteps) {
    // Enlarging moves up a step (0.75 to 1, 1 to 1.5, 3.75 to 4) and stops at 4; shrinking mirrors
    // it and stops at 0.25.
    const std::pair<float, float> enlarge[] = {
        {0.75f, 1.0f}, {1.0f, 1.5f}, {3.75f, 4.0f}, {4.0f, 4.0f}, {0.25f, 0.5f}};
    for (const auto& [from, to] : enlarge)
        EXPECT_EQ(EnlargedScale(from), to) << from;
    const std::pair<float, float> shrink[] = {
        {1.5f, 1.0f}, {1.0f, 0.75f}, {0.25f, 0.25f}, {0.5f, 0.25f}};
    for (const auto& [from, to] : shrink)
        EXPECT_EQ(ShrunkScale(from), to) << from;
}

TEST_F(StageTest, FloorGridPanelsActorsAndCamera) {
    Element& scene = *doc.Scene(0);
    scene.SetSet(std::make_unique<Set>());
    Panel floor; // a floor square from stage (100, 100) to (300, 300)
    // By the mapping above, -9.5 becomes 2000 - 1900 = 100 and -8.5 becomes 300; the four corners
    // go round the square.
    const float xs[4] = {-9.5f, -8.5f, -8.5f, -9.5f}, zs[4] = {-9.5f, -9.5f, -8.5f, -8.5f};
    std::copy(xs, xs + 4, floor.X);
    std::copy(zs, zs + 4, floor.Z);
    scene.GetSet()->AppendPanel(floor);
    auto actor = MakeElement(ElementKind::Actor, 0, 300, "a");
    KeyFrame pose;
    pose[EastWest] = 450;
    pose[NorthSouth] = 300;
    pose[Width] = 10; // drawn with half size 16 all the same
    actor->AddKey(pose, 0);
    scene.AddChild(std::move(actor), false);
    doc.GoToFrame(0, false);
    // GoToFrame loads the keyed poses, so the camera is placed after it and the picture shows this
    // pose rather than the key's.
    doc.Camera.Key[EastWest] = 500;
    doc.Camera.Key[NorthSouth] = 200;

    const QImage image = Plan({});
    EXPECT_EQ(image.pixelColor(10, 10), kFloor);
    EXPECT_EQ(image.pixelColor(24, 10), kGrid) << "grid every 24 units";
    // The square's top side at y 100 is a black line with a white border one pixel outside it.
    EXPECT_EQ(image.pixelColor(200, 99), QColor(255, 255, 255)) << "the panel's white edge";
    EXPECT_EQ(image.pixelColor(200, 100), QColor(0, 0, 0)) << "its black core";
    // The actor's flat triangle runs 16 to each side of its centre.
    EXPECT_EQ(image.pixelColor(450 - 15, 300), kCyan);
    EXPECT_EQ(image.pixelColor(450 + 15, 300), kCyan);
    // 15 lies inside the half size and 20 lies outside it.
    EXPECT_NE(image.pixelColor(450 - 20, 300), kCyan);
    // The camera body below its centre, its line of sight running up the screen.
    EXPECT_EQ(image.pixelColor(500, 210), kYellow);
    EXPECT_EQ(image.pixelColor(500, 5), kYellow);

    // At scale 2 the same actor sits twice as far from the corner.
    const QImage zoomed = Plan({2.0f, -1}, {1000, 700});
    // Scale 2 doubles both coordinates, so (450, 300) lands at (900, 600); the larger image keeps
    // that point inside.
    EXPECT_EQ(zoomed.pixelColor(900 - 15, 600), kCyan);
}

TEST_F(StageTest, CameraPathAndRostrumFrame) {
    Element& camera = *doc.Scene(0)->GetChild(0);
    // b starts as a copy of the camera's first key, so the two keys differ only in frame and
    // position.
    KeyFrame a = camera.Keys()[0], b = a;
    a[EastWest] = 100;
    a[NorthSouth] = 380;
    b.Frame = 100;
    b[EastWest] = 500;
    b[NorthSouth] = 380;
    // Both keys sit at north-south 380, so the path between them passes (300, 380), the pixel
    // checked below.
    camera.ReplaceKeys({a, b});
    camera.SetSpeedUp(Linear | kStraightPathBit);
    doc.GoToFrame(0, false);
    // The camera drawn at this frame moves up to 100, which keeps its body and sight line clear of
    // row 380.
    doc.Camera.Key[NorthSouth] = 100;
    // The plan's second field is the path colour: 0x0000FF is expected to show as pure red, and -1
    // leaves the path out.
    EXPECT_EQ(Plan({1.0f, 0x0000FF}).pixelColor(300, 380), QColor(255, 0, 0)) << "the path in red";
    EXPECT_EQ(Plan({1.0f, -1}).pixelColor(300, 380), kFloor) << "no path without a colour";

    // Looking down from 200 with zoom 25: half the view on the floor is 44, a frame 58 x 43
    // either side; turning the corners (by Pan 0) rounds -57.5 to -57.
    doc.RostrumMode = true;
    doc.Camera.Key[EastWest] = 300;
    doc.Camera.Key[NorthSouth] = 200;
    doc.Camera.Key[UpDown] = 200;
    doc.Camera.Key[Width] = 25;
    const QImage down = Plan({});
    EXPECT_EQ(down.pixelColor(300 - 57, 200), QColor(0, 0, 0)) << "frame core";
    EXPECT_EQ(down.pixelColor(300 - 58, 200), kYellow) << "frame edge";
    EXPECT_EQ(down.pixelColor(300, 200 - 42), QColor(0, 0, 0));
    // The cross: the vertical line is finished before the horizontal one, whose yellow band
    // then covers the vertical core just above and below the middle.
    EXPECT_EQ(down.pixelColor(300, 200), QColor(0, 0, 0)) << "the cross";
    EXPECT_EQ(down.pixelColor(300, 195), QColor(0, 0, 0)) << "the vertical core";
    EXPECT_EQ(down.pixelColor(300, 199), kYellow) << "the horizontal band over it";
    EXPECT_EQ(down.pixelColor(300, 201), kYellow);
    EXPECT_EQ(down.pixelColor(296, 200), QColor(0, 0, 0)) << "the horizontal core";
}

TEST_F(StageTest, ANewActorStandsInTheMiddleOfWhatTheScrolledViewShows) {
    struct Case {
        int enlargements;
        QPoint scroll;
    };
    // One case stays at scale 1 and one enlarges twice, so the expected position is also checked
    // away from scale 1.
    const Case cases[] = {{0, {1000, 1500}}, {2, {3000, 2500}}};
    for (const Case& c : cases) {
        CStage stage(doc);
        stage.resize(600, 400);
        stage.show();
        for (int i = 0; i < c.enlargements; ++i)
            stage.Enlarge();
        stage.horizontalScrollBar()->setValue(c.scroll.x());
        stage.verticalScrollBar()->setValue(c.scroll.y());
        // The viewport, not the widget, is the client area the middle is taken from.
        const QSize client = stage.viewport()->size();
        // Adding an actor appends it as the scene's last child, which is where its key is read
        // back.
        ASSERT_TRUE(doc.AddElement(ElementKind::Actor, 0, 300));
        const Element& scene = *doc.Scene(0);
        const KeyFrame& key = scene.GetChild(scene.ChildCount() - 1)->Keys()[0];
        // Whole stage units: the middle of the client area plus the scroll, over the scale.
        auto middle = [&](int scroll, int side) {
            // side / 2 is integer division, done before the float sum. With scroll 3000, width 585
            // and scale 1.5 this would give trunc(3292 / 1.5) = trunc(2194.67) = 2194.
            return std::trunc(static_cast<float>(scroll + side / 2) / stage.Scale());
        };
        EXPECT_EQ(key[EastWest], middle(c.scroll.x(), client.width())) << stage.Scale();
        EXPECT_EQ(key[NorthSouth], middle(c.scroll.y(), client.height())) << stage.Scale();
    }
}

TEST_F(StageTest, TheViewTellsTheDocumentItsMiddleAndScrollsToTheCamera) {
    CStage stage(doc);
    stage.resize(600, 400);
    stage.show();
    const QSize client = stage.viewport()->size();
    EXPECT_EQ(doc.StageView.ClientWidth, client.width());
    // Showing the view is enough to publish its client width and middle; at scroll 0 the middle is
    // half the width.
    EXPECT_EQ(doc.StageView.CenterEastWest, client.width() / 2);
    // The camera stays where the show has it; the view comes to it.
    doc.Camera.Key[EastWest] = 2000;
    doc.Camera.Key[NorthSouth] = 2300;
    const KeyFrame pose = doc.Camera.Key;
    stage.ScrollToCamera();
    EXPECT_EQ(doc.StageView.CenterEastWest, 2000);
    EXPECT_EQ(doc.StageView.CenterNorthSouth, 2300);
    // ScrollToCamera moves only the scroll bars, and this check over all kChannelCount channels
    // shows the camera's pose is untouched.
    EXPECT_TRUE(std::equal(pose.Channels, pose.Channels + kChannelCount, doc.Camera.Key.Channels));
    // Near the stage's corner the view stops at its edge.
    doc.Camera.Key[EastWest] = 100;
    doc.Camera.Key[NorthSouth] = 50;
    stage.ScrollToCamera();
    EXPECT_EQ(doc.StageView.CenterEastWest, client.width() / 2);
    EXPECT_EQ(doc.StageView.CenterNorthSouth, client.height() / 2);
    stage.Enlarge();
    EXPECT_EQ(stage.Scale(), 1.5f);
    // The profile keeps the scale times 1000, so 1.5 is stored as 1500.
    EXPECT_EQ(profile.Get(Settings::StageScale), 1500);
    // grab() paints the widget, which fills the back buffer checked below.
    stage.grab();
    EXPECT_EQ(stage.BackBuffer().size(), client);
    EXPECT_EQ(stage.BackBuffer().pixelColor(5, 5), kFloor);
}

TEST_F(StageTest, KeysNudgeTheCamera) {
    struct Case {
        int key;
        bool keypad;
        int channel;
        float from, to;
        bool taken;
    };
    // Arrows move the camera 1 unit along EastWest or NorthSouth. Keypad + and - change Width by 1
    // within 0 to 180, so 179.5 goes to 180 and 0.5 goes to 0. The same + off the keypad, and
    // other keys, are refused and leave the pose as it was.
    const Case cases[] = {
        {Qt::Key_Left, false, EastWest, 300, 299, true},
        {Qt::Key_Right, false, EastWest, 300, 301, true},
        {Qt::Key_Up, false, NorthSouth, 300, 299, true},
        {Qt::Key_Down, false, NorthSouth, 300, 301, true},
        {Qt::Key_Plus, true, Width, 179.5f, 180, true},
        {Qt::Key_Plus, true, Width, 180, 180, true},
        {Qt::Key_Minus, true, Width, 0.5f, 0, true},
        {Qt::Key_Minus, true, Width, 30, 29, true},
        {Qt::Key_Plus, false, Width, 30, 30, false},
        {Qt::Key_A, false, Width, 30, 30, false},
    };
    for (const Case& c : cases) {
        KeyFrame pose;
        pose[c.channel] = c.from;
        EXPECT_EQ(NudgeCamera(pose, c.key, c.keypad), c.taken) << c.key;
        EXPECT_EQ(pose[c.channel], c.to) << c.key << " from " << c.from;
    }
}

TEST_F(StageTest, TheInfoColumnFollowsKeysAndFrames) {
    Element& camera = *doc.Scene(0)->GetChild(0);
    KeyFrame key = camera.Keys()[0];
    key[EastWest] = 1900;
    key[Pan] = 20;
    // The camera's first key gets EastWest 1900 and Pan 20; GoToFrame then loads that pose before
    // the view exists.
    camera.SetKey(0, key);
    doc.GoToFrame(0, false);
    CStage stage(doc);
    InfoColumn column;
    stage.SetInfoColumn(&column);
    stage.resize(600, 400);
    stage.show();
    stage.grab();
    stage.EndStartup();
    // The view came to the keyed camera, and Center Camera set it up there in its starting pose.
    ASSERT_TRUE(column.Pose());
    EXPECT_EQ((*column.Pose())[EastWest], 1900.0f);
    EXPECT_EQ((*column.Pose())[Pan], 0.0f);

    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    // sendEvent delivers synchronously, so the column already shows the nudge on the next line.
    QApplication::sendEvent(&stage, &right);
    EXPECT_EQ((*column.Pose())[EastWest], 1901.0f) << "the column shows the nudged camera";
    // Going to frame 0 again reloads the key, which undoes both the nudge and the Pan 0 of the
    // starting pose.
    doc.GoToFrame(0, false);
    EXPECT_EQ((*column.Pose())[EastWest], 1900.0f) << "a frame change brings the camera's pose";
    EXPECT_EQ((*column.Pose())[Pan], 20.0f);
}

TEST_F(StageTest, InfoColumnShowsEveryRowInFull) {
    // The size the main window gives the column: 32 pixels less 3 each side, 144 less 6.
    QImage image(26, 138, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        // With no pose the column paints only its background, so the whole image equals a plain
        // fill.
        PaintInfoColumn(Surface(painter), image.rect(), 1.5f, std::nullopt);
    }
    EXPECT_EQ(image, [] {
        QImage plain(26, 138, QImage::Format_RGB32);
        plain.fill(kFloor);
        return plain;
    }()) << "no pose: only the background";
    KeyFrame pose = doc.Camera.Key;
    // Four-digit values, one with a sign, give the column long texts to fit inside its edges.
    pose[EastWest] = -2000;
    pose[NorthSouth] = 2000;
    {
        QPainter painter(&image);
        PaintInfoColumn(Surface(painter), image.rect(), 1.5f, pose);
    }
    // A pixel counts as ink when its HSV value is under 100, which is darker than the floor's 192.
    auto inked = [&](int x, int y) { return image.pixelColor(x, y).value() < 100; };
    // Text cut at an edge leaves ink on that edge.
    for (int y = 0; y < image.height(); ++y) {
        EXPECT_FALSE(inked(0, y)) << "left edge, row " << y;
        EXPECT_FALSE(inked(image.width() - 1, y)) << "right edge, row " << y;
    }
    for (int x = 0; x < image.width(); ++x)
        EXPECT_FALSE(inked(x, image.height() - 1)) << "bottom edge, column " << x;
    // "STAGE" over the scale, then six rows of a label over its value: fourteen texts, each
    // apart from the next by a row without ink.
    int bands = 0;
    // A band starts at each inked row that follows a blank one, or at row 0. For example, rows
    // blank, ink, ink, blank, ink make two bands.
    bool previous = false;
    for (int y = 0; y < image.height(); ++y) {
        bool any = false;
        for (int x = 0; x < image.width(); ++x)
            any = any || inked(x, y);
        bands += any && !previous;
        previous = any;
    }
    EXPECT_EQ(bands, 14);
}

TEST_F(StageTest, StartupPictureUntilAKeyThenTheCameraIsInTheMiddle) {
    doc.Camera.Key[EastWest] = 2000;
    doc.Camera.Key[NorthSouth] = 2300;
    CStage stage(doc);
    InfoColumn column;
    stage.SetInfoColumn(&column);
    stage.resize(600, 400);
    stage.show();
    stage.grab();
    // A new view shows the startup picture after its first paint, before any key is pressed.
    ASSERT_TRUE(stage.ShowingStartup());
    const QSize client = stage.viewport()->size();
    const QImage artwork(":/startup.png");
    ASSERT_FALSE(artwork.isNull());
    // The artwork is centred in the viewport: its top left sits at half the client size less half
    // its own size, so its pixel (2, 2) lands at this offset.
    EXPECT_EQ(stage.BackBuffer().pixelColor(client.width() / 2 - artwork.width() / 2 + 2,
                                            client.height() / 2 - artwork.height() / 2 + 2),
              artwork.pixelColor(2, 2));
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    // Space, which is not a camera-nudge key, still ends the startup picture; the view then
    // centres on the camera at (2000, 2300).
    QApplication::sendEvent(&stage, &key);
    EXPECT_FALSE(stage.ShowingStartup());
    EXPECT_EQ(doc.StageView.CenterEastWest, 2000);
    EXPECT_EQ(doc.StageView.CenterNorthSouth, 2300);
    ASSERT_TRUE(column.Pose());
    EXPECT_EQ((*column.Pose())[EastWest], 2000.0f);
}
