// The information dialogs as windows: what they show, what their buttons do and what OK stores.
#include "app/dialogs/actor_info_dialog.h"
#include "app/dialogs/choose_frame_dialog.h"
#include "app/dialogs/keyframe_info_dialog.h"
#include "app/dialogs/panel_info_dialog.h"
#include "model/doc.h"
#include "model/info_dialog_calls.h"
#include "model/timecode.h"

#include "support/doc_fixture.h"
#include "support/run_command.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Each test starts from a reset show. The fixture supplies doc, the scripted prompter that answers
// file and colour dialogs from queues, and profile.
class DialogsTest : public DocFixture {
protected:
    void SetUp() override { doc.ResetShow(true); }

    // Looks up a child widget by object name and records a failure naming it if none is found. The
    // pointer is returned either way.
    template <typename W> static W* Find(QWidget& dialog, const char* name) {
        W* widget = dialog.findChild<W*>(name);
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    static QLineEdit* Edit(QWidget& dialog, const char* name) {
        return Find<QLineEdit>(dialog, name);
    }
    static void Click(QWidget& dialog, const char* name) {
        QTest::mouseClick(Find<QPushButton>(dialog, name), Qt::LeftButton);
    }
    // Clears the edit, then types key by key, so the edit's maxLength and any validator apply as
    // they would for a user. The label check relies on this to cut 45 characters down to 40.
    static void Retype(QLineEdit* edit, const QString& text) {
        edit->clear();
        QTest::keyClicks(edit, text);
    }
};

// Answers the Choose Action Frame dialog with a frame.
class ChosenFrame : public InfoDialogs {
public:
    std::optional<int> answer;
    std::string askedPath;
    int askedFrame = -1;
    std::optional<InfoChanges> ActorInfo(Element&) override { return std::nullopt; }
    std::optional<InfoChanges> PanelInfo(Panel&) override { return std::nullopt; }
    bool KeyFrameInfo(Element&, int, KeyFrame&, bool, const std::string&) override { return false; }
    std::optional<int> ChooseActionFrame(const std::string& path, int frame) override {
        askedPath = path;
        askedFrame = frame;
        return answer;
    }
    void ShowText(const std::string&) override {}
};

} // namespace

TEST_F(DialogsTest, ActorInformationShowsAndStoresTheElement) {
    Element& scene = *doc.Scene(0);
    auto made = MakeElement(ElementKind::Actor, 30, 300, "Tree");
    made->SetFilePath("/pictures/tree.png");
    made->ImageWidth = 200;
    made->Aspect = 0.5f;
    made->KeyColor = -1;
    Element& actor = *made;
    scene.AddChild(std::move(made), false);

    ActorInfoDialog dialog(doc, actor);
    EXPECT_EQ(dialog.windowTitle(), "Actor / Scene Information");
    EXPECT_EQ(Edit(dialog, "file")->text(), "/pictures/tree.png");
    // The start frame is shown in the form FormatTimecode gives at rate 3000, the same call used
    // to build the expected text.
    EXPECT_EQ(Edit(dialog, "start")->text(), QString::fromStdString(FormatTimecode(30, 3000)));
    EXPECT_TRUE(dialog.findChild<QLabel*>() != nullptr);
    bool sizeShown = false;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        sizeShown = sizeShown || label->text() == "200 by 100";
    EXPECT_TRUE(sizeShown) << "the image size, width by round(width x aspect)";

    // The label takes 40 characters at most; the file 48.
    Retype(Edit(dialog, "label"), QString(45, 'x'));
    EXPECT_EQ(Edit(dialog, "label")->text().size(), 40);
    EXPECT_EQ(Edit(dialog, "file")->maxLength(), 48);
    EXPECT_EQ(Edit(dialog, "start")->maxLength(), 12);

    // "Change" puts the chosen file in the edit and makes its folder the project folder.
    prompter.files.push_back("/elsewhere/bush.png");
    Click(dialog, "changeFile");
    EXPECT_EQ(Edit(dialog, "file")->text(), "/elsewhere/bush.png");
    EXPECT_EQ(prompter.dialogs.back().filter, doc.PictureFilter);
    EXPECT_EQ(doc.ProjectFolder.rfind("/elsewhere", 0), 0u);

    // Green is stored as 0x00FF00 both on the actor and as the default key colour in the settings.
    Find<QComboBox>(dialog, "keyColor")->setCurrentText("Green");
    // An end beginning with "+" counts from the new start.
    Retype(Edit(dialog, "start"), QString::fromStdString(FormatTimecode(60, 3000)));
    Retype(Edit(dialog, "end"), "+" + QString::fromStdString(FormatTimecode(90, 3000)));
    // Index 3 of the speed-up list is expected to land in the low four bits of SpeedUp.
    Find<QComboBox>(dialog, "speedUps")->setCurrentIndex(3);
    dialog.accept();
    EXPECT_EQ(actor.Label(), std::string(40, 'x'));
    EXPECT_EQ(actor.FilePath(), "/elsewhere/bush.png");
    EXPECT_EQ(actor.StartFrame, 60);
    EXPECT_EQ(actor.EndFrame, 150);
    EXPECT_EQ(actor.KeyColor, 0x00FF00);
    EXPECT_EQ(profile.Get(Settings::DefaultKeyColor), 0x00FF00);
    EXPECT_EQ(actor.SpeedUp() & 0x0F, 3);
    EXPECT_TRUE(dialog.Changes().picture && dialog.Changes().keyColor);
}

TEST_F(DialogsTest, AScenesFileIsItsSetFile) {
    ActorInfoDialog dialog(doc, *doc.Scene(0));
    // An empty answer ends the file dialog without a choice. Only the filter it was opened with is
    // checked here.
    prompter.files.push_back(std::nullopt);
    Click(dialog, "changeFile");
    EXPECT_EQ(prompter.dialogs.back().filter, kSetFilter);
    bool labelled = false;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        labelled = labelled || label->text() == "Set File:";
    EXPECT_TRUE(labelled);
}

TEST_F(DialogsTest, PanelInformation) {
    Panel panel;
    // Y 0.48 shows as a top of 96. After OK, 120 becomes 0.6 and 20 becomes 0.1, so both
    // directions scale by 200.
    panel.Y[0] = panel.Y[1] = 0.48f;
    PanelInfoDialog dialog(doc, panel);
    EXPECT_EQ(dialog.windowTitle(), "Panel Information");
    EXPECT_EQ(Edit(dialog, "image")->text(), " Use Alpha");
    EXPECT_EQ(Edit(dialog, "top")->text(), "96");
    EXPECT_EQ(Edit(dialog, "bottom")->text(), "0");

    // The colour chooser opens on the panel's colour; cancelled, the colour stays.
    Click(dialog, "changeColor");
    prompter.colors.push_back(0x00FF80);
    Click(dialog, "changeColor");
    EXPECT_EQ(prompter.colorsAsked, (std::vector<int32_t>{255, 255}));
    prompter.files.push_back("/pictures/wall.png");
    Click(dialog, "changePicture");
    Retype(Edit(dialog, "top"), "120");
    Retype(Edit(dialog, "bottom"), "20");
    Find<QComboBox>(dialog, "keyColor")->setCurrentText("Black");
    dialog.accept();
    EXPECT_EQ(panel.Color, 0x00FF80);
    EXPECT_EQ(panel.PicturePath, "/pictures/wall.png");
    // The top edit sets Y[0] and Y[1], and the bottom edit sets Y[2] and Y[3].
    EXPECT_FLOAT_EQ(panel.Y[0], 0.6f);
    EXPECT_FLOAT_EQ(panel.Y[1], 0.6f);
    EXPECT_FLOAT_EQ(panel.Y[2], 0.1f);
    EXPECT_FLOAT_EQ(panel.Y[3], 0.1f);
    // Black is stored as 0 in KeyColor.
    EXPECT_EQ(panel.KeyColor, 0);
    EXPECT_TRUE(dialog.Changes().picture) << "a file was chosen";
    EXPECT_TRUE(dialog.Changes().keyColor);
}

TEST_F(DialogsTest, KeyFrameInformation) {
    Element& camera = *doc.CameraOf(doc.Scene(0));
    // A copy of the first key, moved to frame 100 with East/West 400 and a 20 by 10 size, becomes
    // Keys()[1], the key the dialog edits.
    KeyFrame second = camera.Keys()[0];
    second.Frame = 100;
    second[EastWest] = 400;
    second[Width] = 20;
    second[Height] = 10;
    camera.AddKey(second, 0);
    KeyFrame clipboard;
    ChosenFrame frames;
    frames.answer = 7;
    KeyFrameInfoDialog dialog(doc, camera, 1, clipboard, true, "/movies/walk.avi", frames);
    EXPECT_EQ(dialog.windowTitle(), "KeyFrame Information");
    EXPECT_EQ(Edit(dialog, "eastWest")->text(), "400");
    // East/West shows as the whole number 400, while width shows with one decimal as 20.0.
    EXPECT_EQ(Edit(dialog, "width")->text(), "20.0");

    // "All" swaps the hold between "All" and "0"; its caption is the other choice.
    EXPECT_EQ(Find<QPushButton>(dialog, "all")->text(), "All");
    Click(dialog, "all");
    EXPECT_EQ(Edit(dialog, "hold")->text(), "All");
    EXPECT_EQ(Find<QPushButton>(dialog, "all")->text(), "0");

    // Cut keeps the whole key in the store; Paste fills the edits from it and beeps.
    Click(dialog, "cut");
    // Cut stores the key in the clipboard with Frame -1 and its channels kept.
    EXPECT_EQ(clipboard.Frame, -1);
    EXPECT_FLOAT_EQ(clipboard[EastWest], 400);
    Retype(Edit(dialog, "eastWest"), "10");
    Click(dialog, "paste");
    EXPECT_EQ(Edit(dialog, "eastWest")->text(), "400");
    EXPECT_EQ(prompter.beeps.back(), BeepKind::Information);

    // The action frame is chosen on the movie from the key's frame and stored at once.
    Click(dialog, "action");
    EXPECT_EQ(frames.askedPath, "/movies/walk.avi");
    // frames records what it was asked, the movie path and 0. Its answer of 7 is written to the
    // key's ActionFrame channel at once, before any Apply or OK, and the button then shows 7.
    EXPECT_EQ(frames.askedFrame, 0);
    EXPECT_FLOAT_EQ(camera.Keys()[1][ActionFrame], 7);
    EXPECT_EQ(Find<QPushButton>(dialog, "action")->text(), "7");

    // Apply stores the fields without closing; Cancel afterwards keeps them.
    Retype(Edit(dialog, "width"), "40");
    Click(dialog, "apply");
    EXPECT_FLOAT_EQ(camera.Keys()[1][Width], 40);
    // Width 40 doubles the height from 10 to 20, keeping the 2:1 ratio. The hold shown as "All" is
    // stored as -1.
    EXPECT_FLOAT_EQ(camera.Keys()[1][Height], 20) << "the height keeps the old ratio";
    EXPECT_EQ(camera.Keys()[1].Hold, -1);
    // reject after Apply leaves the applied width in place.
    dialog.reject();
    EXPECT_FLOAT_EQ(camera.Keys()[1][Width], 40);
}

TEST_F(DialogsTest, ChooseActionFrame) {
    const std::string movie = PathIn("walk.avi");
    const auto made =
        RunCommand("/usr/bin/ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=s=64x32:r=25",
                                       "-frames:v", "12", "-c:v", "ffv1", movie});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    std::vector<std::string> typed;
    // The answers in order: 999 is clamped to the last frame, 11; abc becomes 0; and the empty
    // answer leaves the frame as it was.
    std::deque<std::optional<std::string>> answers = {"999", "abc", std::nullopt};
    ChooseFrameDialog dialog(movie, 3, [&](const std::string& title, const std::string& text) {
        typed.push_back(title + ":" + text);
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    });
    EXPECT_EQ(dialog.FrameCount(), 12);
    EXPECT_EQ(Find<QLabel>(dialog, "size")->text(), "64 by 32");
    EXPECT_EQ(Find<QLabel>(dialog, "count")->text(), "12 Frames");
    EXPECT_EQ(Find<QLabel>(dialog, "preview")->width(), 168);
    // 168 by 84 keeps the movie's 2:1 shape.
    EXPECT_EQ(Find<QLabel>(dialog, "preview")->height(), 84) << "the box takes the frame's shape";
    Click(dialog, "frame");
    EXPECT_EQ(dialog.Frame(), 11) << "999 in a 12-frame movie";
    Click(dialog, "forward");
    EXPECT_EQ(dialog.Frame(), 11) << "no frame after the last";
    Click(dialog, "back");
    EXPECT_EQ(Find<QPushButton>(dialog, "frame")->text(), "10");
    Click(dialog, "frame");
    EXPECT_EQ(dialog.Frame(), 0) << "text that is not a number";
    Click(dialog, "back");
    EXPECT_EQ(dialog.Frame(), 0);
    Click(dialog, "forward");
    Click(dialog, "frame"); // cancelled: the number stays
    EXPECT_EQ(dialog.Frame(), 1);
    // Each prompt's default text is the current frame: 3 at the start, 10 after Back from 11, and
    // 1 after Forward from 0.
    EXPECT_EQ(typed, (std::vector<std::string>{"Type action frame:3", "Type action frame:10",
                                               "Type action frame:1"}));

    // A movie that cannot be opened gives no frames, yet the starting number 4 still shows on the
    // button. The null callback is not called in this test.
    ChooseFrameDialog none(PathIn("missing.avi"), 4, nullptr);
    EXPECT_EQ(none.FrameCount(), 0);
    EXPECT_EQ(Find<QPushButton>(none, "frame")->text(), "4") << "the number shows, nothing more";
}
