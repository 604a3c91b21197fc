/*
 * Tests how the desktop program opens files through its own window and commands: dropped pictures,
 * set files, shows and screenplays, the recent-file list, and the preferences dialog. Each test
 * builds an App, which starts the program on a profile file inside a fresh temporary directory.
 * The prompter answers the program's file questions from its queue, and records beeps and messages
 * for the tests to check. Settings are read back through a new ProfileStore on the same file, so
 * checks see what reached the file.
 */
#include "app/commands.h"
#include "app/main_frame.h"
#include "app/preferences_dialog.h"
#include "app/show_app.h"
#include "model/doc.h"
#include "platform/profile_store.h"
#include "support/screenplay_fixture.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Member order matters: dir and prompter are declared before app because app's initializer uses
// the profile path inside dir and the prompter's address.
struct App {
    TempDir dir;
    ScriptedPrompter prompter;
    CShowApp app{(dir / "kestrel.ini").string(), "/usr/bin/kestrel", &prompter};
    App() { app.Start({}); }
    // Builds a new store on each call, so it reads the file as it stands now.
    ProfileStore Settings() const { return ProfileStore(dir / "kestrel.ini"); }

    void Drop(const std::filesystem::path& file) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
        // As a drag does it: the window is entered (and becomes the drop target), then dropped on.
        QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        // If the window refuses the enter, the ASSERT returns from Drop and no drop is sent.
        QApplication::sendEvent(&app.MainFrame(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&app.MainFrame(), &drop);
    }
    // A show of one named scene, written through the program itself.
    std::filesystem::path SaveShowNamed(const std::string& name, const std::string& label) {
        const auto path = dir / name;
        // Relabels scene 0 of whatever show is open, then saves it under the new name.
        app.Doc().Scene(0)->SetLabel(label);
        // Queued before the trigger because Save As asks the prompter for the file name.
        prompter.files.push_back(path.string());
        app.MainFrame().Commands().Action(ID_FILE_SAVE_AS)->trigger();
        return path;
    }
    // n counts from 1, and File1 holds the newest entry; a missing entry reads as "".
    std::string Recent(int n) const {
        return Settings().GetProfileString("Recent File List", "File" + std::to_string(n), "");
    }
};

// Writes a readable 32x24 red BMP; a failed save ends only this helper.
void WritePicture(const std::filesystem::path& path) {
    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(path.string()), "BMP"));
}

} // namespace

TEST(Opening, DroppedFilesOpenByTheirKindAndEndAtFrameZeroWithABeep) {
    App a;
    CDoc& doc = a.app.Doc();
    const auto show = a.SaveShowNamed("A.SHW", "GARDEN");
    ASSERT_TRUE(std::filesystem::exists(show));
    // Replaces the saved show, so the dropped show's label can be seen coming back later.
    doc.NewShow();
    ASSERT_NE(doc.Scene(0)->Label(), "GARDEN");

    // A picture becomes an actor over the whole current scene.
    const auto photo = a.dir / "Photo.bmp";
    WritePicture(photo);
    const int before = doc.Scene(0)->ChildCount();
    // Set off zero so that the drop's move to frame 0 shows.
    doc.SetCurrentFrame(10);
    a.Drop(photo);
    ASSERT_EQ(doc.Scene(0)->ChildCount(), before + 1);
    const Element& actor = *doc.Scene(0)->GetChild(before);
    EXPECT_EQ(actor.Kind(), ElementKind::Actor);
    EXPECT_EQ(actor.StartFrame, doc.Scene(0)->StartFrame);
    EXPECT_EQ(actor.EndFrame, doc.Scene(0)->EndFrame);
    EXPECT_EQ(doc.CurrentFrame(), 0);
    EXPECT_EQ(a.prompter.beeps.back(), BeepKind::Information);

    // A set file loads into the scene: the set the show's scene has, written out and dropped.
    doc.AddPanel(CDoc::PanelKind::Wall);
    ASSERT_NE(doc.Scene(0)->GetSet(), nullptr);
    const auto set = a.dir / "SCENE.SET";
    ASSERT_TRUE(doc.WriteSetFile(*doc.Scene(0)->GetSet(), set.string()));
    const size_t panels = doc.Scene(0)->GetSet()->Panels.size();
    // Emptied so that the panel count can only come back from the dropped file.
    doc.Scene(0)->GetSet()->ClearSet();
    a.Drop(set);
    EXPECT_EQ(doc.Scene(0)->GetSet()->Panels.size(), panels);

    // A show in any letter case opens, and joins the recent files.
    a.Drop(show);
    EXPECT_EQ(doc.Scene(0)->Label(), "GARDEN");
    EXPECT_EQ(a.Recent(1), show.string());
    // This count covers every beep since the App started, including any from the save.
    EXPECT_EQ(a.prompter.beeps.size(), 3u);
}

// A screenplay dropped on the window becomes a new show, saved where the user says, with its
// characters' cards loaded as the actors' pictures.
TEST(Opening, ADroppedScreenplayBecomesANewShow) {
    App a;
    CDoc& doc = a.app.Doc();
    WriteText(a.dir / "lighthouse.fdx", kLighthouseFdx);
    // Queued before the drop because the new show is saved where the prompter answers.
    a.prompter.files.push_back((a.dir / "lighthouse.shw").string());
    a.Drop(a.dir / "lighthouse.fdx");
    EXPECT_EQ(doc.ShowPath, (a.dir / "lighthouse.shw").string());
    ASSERT_EQ(doc.SceneCount(), 3);
    EXPECT_EQ(doc.Scene(1)->Label(), "SCENE 2 INT. LAMP ROOM - CONTINUOUS");
    // Child 5 of the second scene is the card for McCLANE, drawn at aspect 0.5.
    const Element& card = *doc.Scene(1)->GetChild(5);
    EXPECT_EQ(card.Label(), "McCLANE");
    EXPECT_GE(card.TextureRef, 0);
    EXPECT_FLOAT_EQ(card.Aspect, 0.5f);
    EXPECT_EQ(a.Recent(1), (a.dir / "lighthouse.shw").string());
    EXPECT_TRUE(a.prompter.messages.empty());
}

TEST(Opening, APictureThatDoesNotLoadSaysSo) {
    App a;
    const auto broken = a.dir / "broken.png";
    WriteText(broken, "not a picture");
    a.app.OpenDocumentFile(broken.string());
    EXPECT_EQ(a.prompter.messages, std::vector<std::string>{"Error loading graphics file"});
    // A new show's first scene holds 4 elements, so 4 means the failed picture added nothing.
    EXPECT_EQ(a.app.Doc().Scene(0)->ChildCount(), 4) << "no empty actor is left behind";
}

TEST(Opening, TheRecentFilesFillFromSavesAndOpensAndShowInTheFileMenu) {
    App a;
    CommandSet& commands = a.app.MainFrame().Commands();
    // Update refreshes each recent-file action's text, enabled state and visibility; read them
    // only after calling it.
    commands.Update();
    // With an empty list, the first entry shows this text, disabled, and the rest are hidden.
    EXPECT_EQ(commands.Action(ID_FILE_MRU_FILE1)->text(), "Recent File");
    EXPECT_FALSE(commands.Action(ID_FILE_MRU_FILE1)->isEnabled());
    EXPECT_FALSE(commands.Action(ID_FILE_MRU_FILE2)->isVisible());

    const auto one = a.SaveShowNamed("one.shw", "ONE");
    const auto two = a.SaveShowNamed("two.shw", "TWO");
    const auto three = a.SaveShowNamed("three.shw", "THREE");
    const auto four = a.SaveShowNamed("four.shw", "FOUR");
    // Newest first: four saves put four.shw at File1 and two.shw at File3.
    EXPECT_EQ(a.Recent(1), four.string());
    EXPECT_EQ(a.Recent(2), three.string());
    EXPECT_EQ(a.Recent(3), two.string());
    commands.Update();
    // Menu text is "&" plus the position, then the file name without its directory.
    EXPECT_EQ(commands.Action(ID_FILE_MRU_FILE1)->text(), "&1 four.shw");
    EXPECT_EQ(commands.Action(ID_FILE_MRU_FILE3)->text(), "&3 two.shw");
    EXPECT_TRUE(commands.Action(ID_FILE_MRU_FILE3)->isEnabled());

    // Choosing one opens it and puts it first.
    commands.Action(ID_FILE_MRU_FILE3)->trigger();
    EXPECT_EQ(a.app.Doc().Scene(0)->Label(), "TWO");
    EXPECT_EQ(a.Recent(1), two.string());
    EXPECT_EQ(a.Recent(2), four.string());

    // A show given on the command line joins the list too.
    App b;
    b.app.OpenDocumentFile(one.string());
    EXPECT_EQ(b.Recent(1), one.string());
}

TEST(Preferences, TypedAndChosenValuesReachTheDocumentAndTheProfile) {
    // Text typed into each box, and the integers the profile and document should then hold.
    struct Case {
        const char *frameRate, *aspect, *units, *reticle, *cameras;
        int wantFrameRate, wantAspect, wantReticle, wantUnits, wantCameras;
    };
    // From the table: "PAL - 25 fps" stores 2500 and "23.976" stores 2397. "0.05" and "xyz" both
    // store 1000. "abc" stores 3000, and cameras "-5" stores -1.
    const Case cases[] = {
        {"PAL - 25 fps", "Wide TV - 16x9", "Centimeters", "35mm - 1.85", "2", 2500, 5625, 5405, 1,
         2},
        {"15", "0.05", "Inches", "TV Safe", "4", 1500, 1000, 7500, 0, 0},
        {"abc", "xyz", "anything", "0.5", "-5", 3000, 1000, 5000, 1, -1},
        {"23.976", "16mm", "Inches", "35mm - 1.66", "1", 2397, 6660, 6002, 0, 1},
    };
    for (const Case& c : cases) {
        // Failures are tagged with the case's frame-rate text.
        SCOPED_TRACE(c.frameRate);
        // A fresh App per case, so no profile values carry over between cases.
        App a;
        CPreferencesDlg dialog(a.app.Doc());
        dialog.FrameRate()->setEditText(c.frameRate);
        dialog.Aspect()->setEditText(c.aspect);
        dialog.Units()->setEditText(c.units);
        dialog.Reticle()->setEditText(c.reticle);
        dialog.Cameras()->setEditText(c.cameras);
        // Accepting writes the values to both the profile and the document.
        dialog.accept();
        const ProfileStore settings = a.Settings();
        EXPECT_EQ(settings.Get(Settings::FrameRate), c.wantFrameRate);
        EXPECT_EQ(settings.Get(Settings::AspectRatio), c.wantAspect);
        EXPECT_EQ(settings.Get(Settings::ReticleRatio), c.wantReticle);
        EXPECT_EQ(settings.Get(Settings::Units), c.wantUnits);
        EXPECT_EQ(settings.Get(Settings::Cameras), c.wantCameras);
        EXPECT_EQ(a.app.Doc().FrameRate, c.wantFrameRate);
        EXPECT_EQ(a.app.Doc().StageUnits, c.wantUnits);
        EXPECT_EQ(a.app.Doc().Cameras, c.wantCameras);
    }
}

// The dialog shows a named entry when the value matches one, otherwise the number printed with six
// decimals. For example, 1500 shows as "15.000000".
TEST(Preferences, OpeningShowsTheEntryOrThePrintedValue) {
    App a;
    CDoc& doc = a.app.Doc();
    doc.FrameRate = 2997;
    doc.AspectRatio = 0.5625f;
    doc.ReticleRatio = 0.75f;
    doc.Cameras = 3;
    doc.StageUnits = 1;
    {
        // Scoped so that this dialog is gone before the second one is built.
        CPreferencesDlg dialog(doc);
        EXPECT_EQ(dialog.FrameRate()->currentText(), "Drop - 29.97 fps");
        EXPECT_EQ(dialog.Aspect()->currentText(), "Wide TV - 16x9");
        EXPECT_EQ(dialog.Reticle()->currentText(), "TV Safe");
        EXPECT_EQ(dialog.Units()->currentText(), "Centimeters");
        EXPECT_EQ(dialog.Cameras()->currentText(), "3");
    }
    doc.FrameRate = 1500;
    doc.AspectRatio = 0.5f;
    CPreferencesDlg dialog(doc);
    EXPECT_EQ(dialog.FrameRate()->currentText(), "15.000000");
    EXPECT_EQ(dialog.Aspect()->currentText(), "0.500000");
}
