#include "app/commands.h"
#include "app/main_frame.h"
#include "app/menu_table.h"
#include "app/show_app.h"
#include "model/doc.h"
#include "model/doc_observer.h"
#include "model/timecode.h"
#include "monitor/monitor_view.h"
#include "playback/cm_view.h"
#include "playback/player.h"
#include "playback/transport_layout.h"
#include "stage/info_column.h"
#include "stage/stage_view.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "timeline/timeline_view.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QTimer>

#include <deque>
#include <memory>

#include <gtest/gtest.h>

namespace {

// The program started on a fresh settings file, its questions answered by the prompter.
class MainFrame : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedPrompter prompter;

    CShowApp& StartApp(const std::string& show = {}, const std::string& program = "kestrel") {
        app_ = std::make_unique<CShowApp>((dir / "kestrel.ini").string(), program, &prompter);
        app_->Start(show);
        return *app_;
    }

private:
    std::unique_ptr<CShowApp> app_;
};

} // namespace

TEST_F(MainFrame, StartsWithANewShowUnderTheProgramsTitle) {
    CShowApp& app = StartApp({}, "/usr/bin/kestrel");
    EXPECT_EQ(app.MainFrame().windowTitle(), "Kestrel");
    EXPECT_TRUE(app.MainFrame().isVisible());
    ASSERT_EQ(app.Doc().SceneCount(), 1);
    EXPECT_EQ(app.Doc().Scene(0)->ChildCount(), 4);
    EXPECT_EQ(app.Doc().ProgramPath, "/usr/bin/kestrel");
    // The panes: stage and monitor over the transport, the timeline below.
    EXPECT_NE(app.MainFrame().findChild<CMonitor*>(), nullptr);
    EXPECT_NE(app.MainFrame().findChild<CStage*>(), nullptr);
    EXPECT_NE(app.MainFrame().findChild<CMView*>(), nullptr);
    EXPECT_NE(app.MainFrame().findChild<CTimeline*>(), nullptr);
    // The monitor keeps the show's picture shape (0.75) across the right column.
    const CMonitor& monitor = app.MainFrame().Monitor();
    const int columnWidth =
        app.MainFrame().centralWidget()->width() - app.MainFrame().Stage().width();
    EXPECT_NEAR(monitor.height(), (columnWidth - 44) * 0.75, 12);
}

TEST_F(MainFrame, TheTransportKeepsItsButtonsAndTimeAsTheWindowWidens) {
    CShowApp& app = StartApp();
    CMainFrame& frame = app.MainFrame();
    const CMView& transport = *frame.findChild<CMView*>();
    for (const QSize size : {QSize(1024, 720), QSize(1600, 970), QSize(1900, 740)}) {
        frame.resize(size);
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame.size() == size; }));
        const TransportLayout layout = LayOutTransport(transport.size(), false);
        EXPECT_GE(transport.height(), layout.box.bottom() + 1)
            << size.width() << "x" << size.height();
        EXPECT_GE(transport.height(), layout.timeBox.bottom() + 1);
    }
}

TEST_F(MainFrame, AFreshProfileLeavesTheTimelineRoomForItsRowsAndTheInfoColumn) {
    CShowApp& app = StartApp();
    CMainFrame& frame = app.MainFrame();
    ASSERT_EQ(frame.size(), QSize(1024, 720));
    const CTimeline& timeline = *frame.findChild<CTimeline*>();
    EXPECT_GE(frame.Info().geometry().top(), timeline.mapTo(&frame, QPoint(0, 0)).y())
        << "the info column stands in the timeline pane, not over the stage";
    EXPECT_GT(frame.Stage().height(), timeline.height());

    // A timeline made shorter than the column keeps the column within it, clear of the stage
    // and its scroll bar.
    frame.SetPaneSizes(frame.Stage().width(), frame.Stage().height() + timeline.height() - 90);
    const QRect pane(timeline.mapTo(&frame, QPoint(0, 0)), timeline.size());
    ASSERT_LT(pane.height(), 155);
    EXPECT_TRUE(pane.contains(frame.Info().geometry())) << "the info column over the stage";
}

TEST_F(MainFrame, OpensAShowGivenAtStartAndReportsOneItCannotOpen) {
    const auto show = dir / "walk.json";
    WriteText(show, R"({"scenes": [{"kind": "Scene", "label": "WALK", "end": 90}]})");
    CShowApp& app = StartApp(show.string());
    EXPECT_EQ(app.MainFrame().windowTitle().toStdString(), ShowTitle(show.string()));
    EXPECT_EQ(app.Doc().Scene(0)->Label(), "WALK");

    CShowApp broken((dir / "kestrel.ini").string(), "kestrel", &prompter);
    broken.Start((dir / "missing.json").string());
    EXPECT_EQ(prompter.messages, std::vector<std::string>{"Couldn't read file"});
    EXPECT_EQ(broken.Doc().SceneCount(), 1) << "the new show stays";
    EXPECT_EQ(broken.MainFrame().windowTitle(), "Kestrel");
}

TEST_F(MainFrame, AShowOpenedAtStartKeepsItsCameraAsKeyedAndTheStageComesToIt) {
    const auto show = dir / "far.json";
    WriteText(show, R"({"scenes": [{"kind": "Scene", "end": 90, "children": [{"kind": "Camera",
        "end": 90, "keys": [{"channels": [2600, 48, 2900, 30, 0, 0, 0, 15, -5, 0, 0, 0]}]}]}]})");
    CShowApp& app = StartApp(show.string());
    CStage& stage = app.MainFrame().Stage();
    // The first paint puts up the start-up picture; its end used to set up a camera of its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage.ShowingStartup(); }));
    stage.EndStartup();
    const KeyFrame& camera = app.Doc().Camera.Key;
    const std::vector<float> keyed{2600, 48, 2900, 30, 0, 0, 0, 15, -5};
    EXPECT_EQ(std::vector<float>(camera.Channels, camera.Channels + keyed.size()), keyed);
    EXPECT_EQ(app.Doc().StageView.CenterEastWest, 2600);
    EXPECT_EQ(app.Doc().StageView.CenterNorthSouth, 2900);
}

TEST_F(MainFrame, ClosingOffersToSaveAChangedShow) {
    prompter.yesNo = {true};
    prompter.files = {(dir / "saved.shw").string()};
    CShowApp& app = StartApp();
    app.Doc().Modified = true;
    app.MainFrame().close();
    EXPECT_EQ(prompter.questions, std::vector<std::string>{"Save changes to Show File?"});
    EXPECT_TRUE(std::filesystem::exists(dir / "saved.shw"));
}

// A command that changes the show, even one undoing or redoing a saved change, is offered for
// saving when the window closes; the set too, where it changed.
TEST_F(MainFrame, ClosingAfterACommandThatChangedTheShowOffersToSaveIt) {
    struct Case {
        const char* what;
        std::vector<int> commands; // the last after a save
        std::deque<bool> answers;
        std::vector<std::string> questions;
    };
    // A set file to open, as Save Set As writes one. A new panel asks for its picture first.
    const std::string set = (dir / "walls.set").string();
    {
        prompter.files = {std::nullopt, set};
        CShowApp& app = StartApp();
        app.MainFrame().Commands().Action(ID_ADD_WALL_PANEL)->trigger();
        app.MainFrame().Commands().Action(ID_SAVE_SET_AS)->trigger();
        ASSERT_TRUE(std::filesystem::exists(set));
    }
    const Case cases[] = {
        {"Add New Scene", {ID_ADD_SCENE}, {false}, {"Save changes to Show File?"}},
        {"Open Set", {ID_OPEN_SET}, {false}, {"Save changes to Show File?"}},
        {"Append Set", {ID_APPEND_SET}, {false}, {"Save changes to Show File?"}},
        {"Save Set As",
         {ID_ADD_WALL_PANEL, ID_SAVE_SET_AS},
         {false},
         {"Save changes to Show File?"}},
        {"New Set",
         {ID_ADD_WALL_PANEL, ID_NEW_SET},
         {true, false},
         {"Are you sure?", "Save changes to Show File?"}},
        {"Undo of a saved panel",
         {ID_ADD_WALL_PANEL, ID_ADD_WALL_PANEL, ID_EDIT_UNDO},
         {false, false},
         {"Save changes to Set File?", "Save changes to Show File?"}},
        {"Redo of a saved panel",
         {ID_ADD_WALL_PANEL, ID_ADD_WALL_PANEL, ID_EDIT_UNDO, ID_EDIT_REDO},
         {false, false},
         {"Save changes to Set File?", "Save changes to Show File?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompter.questions.clear();
        prompter.yesNo = c.answers;
        prompter.files.clear();
        for (const int command : c.commands)
            if (command == ID_ADD_WALL_PANEL)
                prompter.files.push_back(std::nullopt);
        prompter.files.push_back(set); // for Open, Append and Save Set As
        CShowApp& app = StartApp();
        for (size_t i = 0; i < c.commands.size(); ++i) {
            if (i + 1 == c.commands.size()) { // a save leaves nothing changed
                app.Doc().Modified = false;
                for (int scene = 0; scene < app.Doc().SceneCount(); ++scene)
                    if (Set* sceneSet = app.Doc().Scene(scene)->GetSet())
                        sceneSet->Modified = false;
            }
            app.MainFrame().Commands().Action(c.commands[i])->trigger();
        }
        app.MainFrame().close();
        EXPECT_EQ(prompter.questions, c.questions);
    }
}

// Play moves the frame without redrawing the views; the status bar's scene and time follow it,
// into the next scene.
TEST_F(MainFrame, TheStatusBarsSceneAndTimeFollowPlay) {
    CShowApp& app = StartApp();
    CDoc& doc = app.Doc();
    doc.NewScene(300);
    doc.GoToFrame(295, true);
    const auto* shown = app.MainFrame().findChild<QLabel*>("sceneAndTime");
    ASSERT_NE(shown, nullptr);
    Player& player = app.MainFrame().Player();
    player.SetMode(Player::Play);
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc.CurrentFrame() >= 302; }, 30000));
    EXPECT_TRUE(player.InLoop());
    const int32_t frame = doc.CurrentFrame();
    EXPECT_EQ(shown->text().toStdString(),
              doc.Scene(1)->Label() + "  " + FormatTimecode(frame, doc.FrameRate));
    player.SetMode(Player::Stopped);
}

// Closed during play, the window asks nothing of an unchanged show, and goes before play has
// quite ended (it ends when the event loop next turns), taking its panes with it cleanly.
TEST_F(MainFrame, AWindowClosedDuringPlayGoesCleanly) {
    CShowApp& app = StartApp();
    Player& player = app.MainFrame().Player();
    player.SetMode(Player::Play);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.Doc().CurrentFrame() >= 2; }, 30000));
    EXPECT_TRUE(app.MainFrame().close());
    EXPECT_EQ(player.Mode(), Player::Stopped);
    EXPECT_TRUE(prompter.questions.empty());
}

namespace {
struct FrameRecorder : DocObserver {
    std::vector<int32_t> frames;
    void FrameChanged(int32_t frame) override { frames.push_back(frame); }
};
} // namespace

// Play changes the frame and presents it at once; the change's own request for a picture must
// not draw and present the same frame a second time.
TEST_F(MainFrame, AFrameChangedAndPresentedAtOnceIsPresentedOnce) {
    CShowApp& app = StartApp();
    CDoc& doc = app.Doc();
    doc.NewScene(100);
    CMonitor& monitor = app.MainFrame().Monitor();
    QTest::qWait(500); // the window on the screen, its first pictures shown
    QSignalSpy presented(&monitor, &CMonitor::FramePresented);
    doc.GoToFrame(30, false);
    monitor.RenderNow();
    QTest::qWait(300);
    EXPECT_EQ(presented.count(), 1);
}

TEST_F(MainFrame, MonitorStepsThroughCameraKeysAndGoesFullScreen) {
    CShowApp& app = StartApp();
    CDoc& doc = app.Doc();
    doc.NewScene(100);
    Element& camera = *doc.Scene(0)->GetChild(0);
    KeyFrame key = camera.Keys()[0];
    key.Frame = 50;
    camera.AddKey(key, 0);
    doc.GoToFrame(20, false);

    FrameRecorder recorder;
    doc.AddObserver(&recorder);
    CMonitor& monitor = app.MainFrame().Monitor();
    // The steps run from the event loop, which stays free for the user meanwhile.
    QEventLoop loop;
    QObject::connect(&monitor, &CMonitor::CameraKeysShown, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    monitor.ShowCameraKeys(true);
    EXPECT_EQ(recorder.frames, (std::vector<int32_t>{0})) << "one key at a time";
    loop.exec();
    doc.RemoveObserver(&recorder);
    EXPECT_EQ(recorder.frames, (std::vector<int32_t>{0, 50, 300, 20}));
    EXPECT_EQ(doc.CurrentFrame(), 20);

    QWidget* pane = monitor.parentWidget();
    monitor.ToggleFullScreen();
    EXPECT_TRUE(monitor.IsFullScreen());
    EXPECT_TRUE(monitor.isWindow());
    monitor.ToggleFullScreen();
    EXPECT_FALSE(monitor.IsFullScreen());
    EXPECT_EQ(monitor.parentWidget(), pane) << "back in its pane";
}
