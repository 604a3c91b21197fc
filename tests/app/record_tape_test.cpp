// The Record to Tape dialog: its controls, labels, ranges and settings, the list of shows (Add,
// Rem, drops, the 256 limit), the log file's place; and the Preferences' deck devices.
#include "app/preferences_dialog.h"
#include "app/record_tape_dialog.h"
#include "model/doc.h"
#include "output/vtr_ports.h"
#include "platform/profile_store.h"
#include "support/doc_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds on DocFixture's doc, profile, fake prompter and temp dir; its helpers reach the dialog's
// widgets by object name so tests can read and set them without clicking.
class RecordTapeTest : public DocFixture {
protected:
    // A missing child records a failure naming it, so a renamed widget shows up by its name rather
    // than only as a crash further on.
    template <typename W> static W* Find(QWidget& dialog, const char* name) {
        W* widget = dialog.findChild<W*>(name);
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    // Button texts are gathered too, because the check boxes and push buttons carry labels such as
    // V, A1, Add and Record.
    static QStringList Labels(QWidget& dialog) {
        QStringList texts;
        for (QLabel* label : dialog.findChildren<QLabel*>())
            texts << label->text();
        for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
            texts << button->text();
        return texts;
    }
    // Returns the texts as the list shows them: base names without folder or extension, e.g.
    // /shows/FOREST.SHW shows as FOREST.
    static QStringList Listed(QWidget& dialog) {
        QStringList names;
        auto* list = Find<QListWidget>(dialog, "shows");
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    }
    static QStringList PortEntries(QWidget& dialog) {
        QStringList entries;
        auto* port = Find<QComboBox>(dialog, "port");
        for (int i = 0; i < port->count(); ++i)
            entries << port->itemText(i);
        return entries;
    }
    static void Click(QWidget& dialog, const char* name) {
        QTest::mouseClick(Find<QPushButton>(dialog, name), Qt::LeftButton);
    }
    // Paths sit in the fixture's folder and are named stem0.shw, stem1.shw and so on, so they list
    // as show0, show1.
    std::vector<std::string> Shows(int count, const std::string& stem = "show") const {
        std::vector<std::string> shows;
        for (int i = 0; i < count; ++i)
            shows.push_back(PathIn(stem + std::to_string(i) + ".shw"));
        return shows;
    }
};

} // namespace

// With no shows given, Record stays disabled; every other control shows the profile's defaults.
TEST_F(RecordTapeTest, OpensOnTheDefaultsWithEveryLabel) {
    CRecordTapeDlg dialog(doc, {});
    EXPECT_EQ(dialog.windowTitle(), "Record to Tape");
    const QStringList labels = Labels(dialog);
    for (const char* label :
         {"Seconds to hold at start of show:", "Seconds to hold at end of show:",
          "VTR Timecode to start recording:", "Record show in reverse too?",
          "Make AVI File Only:", "VTR Control Port and Tracks:", "V", "A1", "A2",
          "Name of LOG file:", "Set", "Shows to record:", "Add", "Rem", "Record", "Cancel"})
        EXPECT_TRUE(labels.contains(label)) << label;
    for (const char* name : {"startHold", "endHold"}) {
        auto* hold = Find<QSpinBox>(dialog, name);
        EXPECT_EQ(hold->value(), 3);
        EXPECT_EQ(hold->minimum(), 0);
        EXPECT_EQ(hold->maximum(), 100);
    }
    EXPECT_EQ(Find<QLineEdit>(dialog, "timecodeStart")->text(), "01:00:00:00");
    EXPECT_FALSE(Find<QCheckBox>(dialog, "reverse")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(dialog, "makeAvi")->isChecked());
    EXPECT_EQ(PortEntries(dialog), QStringList({"None", "Com 1 (/dev/ttyS0)", "Com 2 (/dev/ttyS1)",
                                                "Com 3 (/dev/ttyS2)", "Com 4 (/dev/ttyS3)"}));
    EXPECT_EQ(Find<QComboBox>(dialog, "port")->currentIndex(), 0);
    for (const char* track : {"video", "audio1", "audio2"})
        EXPECT_FALSE(Find<QCheckBox>(dialog, track)->isChecked()) << track;
    EXPECT_EQ(Find<QLineEdit>(dialog, "logName")->text(), "None");
    EXPECT_TRUE(Listed(dialog).isEmpty());
    EXPECT_FALSE(Find<QPushButton>(dialog, "remove")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(dialog, "record")->isEnabled()) << "nothing to record";
}

TEST_F(RecordTapeTest, OpensOnTheStoredSettingsAndTheDocumentsRecordSettings) {
    doc.FrameRate = 2500;
    profile.Write(Settings::StartHold, 5);
    profile.Write(Settings::EndHold, 100);
    // 3000 frames at the document's 25 fps are 120 seconds, shown as 00:02:00:00.
    profile.Write(Settings::TimecodeStart(0), 3000); // two minutes at 25 fps
    profile.Write(Settings::Reverse, 1);
    profile.Write(Settings::MakeAVI, 1);
    // The stored device replaces the one in the Com 1 entry's text.
    profile.Write(Settings::VTRDevice(1), "/dev/ttyUSB0");
    // The low byte picks the port entry (2, Com 2); 0x100 and 0x400 check V and A2, as the checks
    // below show.
    doc.VTRPort = 2 | 0x100 | 0x400;
    CRecordTapeDlg dialog(doc, Shows(2));
    EXPECT_EQ(Find<QSpinBox>(dialog, "startHold")->value(), 5);
    EXPECT_EQ(Find<QSpinBox>(dialog, "endHold")->value(), 100);
    EXPECT_EQ(Find<QLineEdit>(dialog, "timecodeStart")->text(), "00:02:00:00");
    EXPECT_TRUE(Find<QCheckBox>(dialog, "reverse")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(dialog, "makeAvi")->isChecked());
    EXPECT_EQ(PortEntries(dialog)[1], "Com 1 (/dev/ttyUSB0)");
    EXPECT_EQ(Find<QComboBox>(dialog, "port")->currentIndex(), 2);
    EXPECT_TRUE(Find<QCheckBox>(dialog, "video")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(dialog, "audio1")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(dialog, "audio2")->isChecked());
    EXPECT_EQ(Listed(dialog), QStringList({"show0", "show1"}));
    EXPECT_TRUE(Find<QPushButton>(dialog, "record")->isEnabled());
}

TEST_F(RecordTapeTest, RecordWritesTheSettingsAndTheRecordWord) {
    CRecordTapeDlg dialog(doc, Shows(1));
    Find<QSpinBox>(dialog, "startHold")->setValue(0);
    Find<QSpinBox>(dialog, "endHold")->setValue(7);
    Find<QLineEdit>(dialog, "timecodeStart")->setText("02:00:10:00");
    Find<QCheckBox>(dialog, "reverse")->setChecked(true);
    Find<QComboBox>(dialog, "port")->setCurrentIndex(3);
    Find<QCheckBox>(dialog, "audio1")->setChecked(true);
    Find<QCheckBox>(dialog, "audio2")->setChecked(true);
    Click(dialog, "record");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    const ProfileStore after(dir / "kestrel.ini");
    EXPECT_EQ(after.Get(Settings::StartHold), 0);
    EXPECT_EQ(after.Get(Settings::EndHold), 7);
    // 02:00:10:00 at the fixture's rate is (7200 + 10) seconds times 30 frames, that is 216300
    // frames.
    EXPECT_EQ(after.Get(Settings::TimecodeStart(0)), (2 * 3600 + 10) * 30);
    EXPECT_EQ(after.Get(Settings::Reverse), 1);
    EXPECT_EQ(after.Get(Settings::MakeAVI), 0);
    // The stored port is the index alone, while doc.VTRPort below also carries the track bits:
    // 0x200 for A1 and 0x400 for A2.
    EXPECT_EQ(after.Get(Settings::VTRPort), 3);
    EXPECT_EQ(doc.VTRPort, 3 | 0x200 | 0x400);
    const RecordTapeChoice choice = dialog.Choice();
    EXPECT_EQ(choice.port, 3);
    EXPECT_FALSE(choice.tracks.video);
    // V is unchecked, so the byte holds the two audio tracks alone.
    EXPECT_EQ(VtrTrackByte(choice.tracks), 0x43);
    EXPECT_EQ(choice.batch.timecodeStart, (2 * 3600 + 10) * 30);
    EXPECT_EQ(choice.shows, Shows(1));
}

// The start shows as the deck's label at every rate, drop-frame at 29.97, and what Record keeps
// shows the same text the next time.
TEST_F(RecordTapeTest, TheStartTimecodeKeepsItsLabelAtEveryRate) {
    // Each rate is stored in hundredths of a frame per second, and every case gets a fresh profile
    // file, so the stored start of one rate never meets another's.
    struct Case {
        int32_t rate;
        const char* fresh;   // a fresh profile's hour
        const char* typed;   // then typed
        int32_t typedFrames; // as the smpte-timecode package counts it
    };
    // At 29.97 the separator is a semicolon for drop-frame; 01:00:58;00 is one hour, 107892
    // frames, plus 58 seconds at 30 frames, 1740, in a tenth minute where no frames are dropped:
    // 109632.
    const Case cases[] = {{2400, "01:00:00:00", "23:59:59:23", 2073599},
                          {2500, "01:00:00:00", "13:00:00:00", 1170000},
                          {2997, "01:00:00;00", "01:00:58;00", 109632},
                          {3000, "01:00:00:00", "13:00:00:00", 1404000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        const auto path = dir / (std::to_string(c.rate) + ".ini");
        ProfileStore fresh(path);
        CDoc rateDoc(fresh, prompter);
        rateDoc.FrameRate = c.rate;
        // Opens a new dialog, notes the text it opened on, optionally types over it and records;
        // so each call's returned text checks what the previous Record stored.
        auto recordWith = [&](const char* typed) {
            CRecordTapeDlg dialog(rateDoc, Shows(1));
            auto* start = Find<QLineEdit>(dialog, "timecodeStart");
            const QString shown = start->text();
            if (typed)
                start->setText(typed);
            Click(dialog, "record");
            return shown;
        };
        EXPECT_EQ(recordWith(nullptr), c.fresh);
        // A fresh profile's hour is rate times 36 frames, e.g. 2400 times 36 is 86400, 24 frames
        // for each of 3600 seconds.
        EXPECT_EQ(ProfileStore(path).Get(Settings::TimecodeStart(c.rate)), c.rate * 36);
        EXPECT_EQ(recordWith(c.typed), c.fresh);
        EXPECT_EQ(ProfileStore(path).Get(Settings::TimecodeStart(c.rate)), c.typedFrames);
        EXPECT_EQ(recordWith(nullptr), c.typed);
    }
}

TEST_F(RecordTapeTest, CancelWritesNothing) {
    CRecordTapeDlg dialog(doc, Shows(1));
    Find<QSpinBox>(dialog, "startHold")->setValue(9);
    Find<QComboBox>(dialog, "port")->setCurrentIndex(1);
    dialog.reject();
    // The start hold is still the default 3, since reject must not write the 9 typed before it.
    EXPECT_EQ(ProfileStore(dir / "kestrel.ini").Get(Settings::StartHold), 3);
    EXPECT_EQ(doc.VTRPort, 0);
}

TEST_F(RecordTapeTest, AddTakesManyShowsAtOnceAndRemRemovesTheSelectedOne) {
    CRecordTapeDlg dialog(doc, {});
    // The fake prompter hands out this queued list on the next multi-file chooser; once it is used
    // up, a chooser counts as cancelled.
    prompter.fileLists.push_back({"/shows/FOREST.SHW", "/shows/desert.shw", "/other/Sea.shw"});
    Click(dialog, "add");
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(prompter.dialogs[0].filter, "SHOW Files (*.shw)|*.shw||");
    // Names keep their case and lose folder and extension, while Choice() keeps the whole paths in
    // the order chosen.
    EXPECT_EQ(Listed(dialog), QStringList({"FOREST", "desert", "Sea"}));
    EXPECT_EQ(
        dialog.Choice().shows,
        (std::vector<std::string>{"/shows/FOREST.SHW", "/shows/desert.shw", "/other/Sea.shw"}));

    auto* list = Find<QListWidget>(dialog, "shows");
    auto* remove = Find<QPushButton>(dialog, "remove");
    EXPECT_FALSE(remove->isEnabled());
    // Rem follows the selection: selecting row 1 enables it and clearing the selection disables it
    // again.
    list->setCurrentRow(1);
    EXPECT_TRUE(remove->isEnabled());
    Click(dialog, "remove");
    EXPECT_EQ(Listed(dialog), QStringList({"FOREST", "Sea"}));
    EXPECT_EQ(dialog.Choice().shows,
              (std::vector<std::string>{"/shows/FOREST.SHW", "/other/Sea.shw"}));
    list->clearSelection();
    EXPECT_FALSE(remove->isEnabled());

    // A cancelled chooser adds nothing.
    Click(dialog, "add");
    EXPECT_EQ(Listed(dialog).size(), 2);
}

TEST_F(RecordTapeTest, TheTwoHundredAndFiftySeventhShowIsRefused) {
    // 250 shows plus ten more: only more0 to more5 fit under 256, so more6 is the first refused
    // and the message names it.
    CRecordTapeDlg dialog(doc, Shows(250));
    prompter.fileLists.push_back(Shows(10, "more"));
    Click(dialog, "add");
    EXPECT_EQ(Listed(dialog).size(), 256);
    EXPECT_EQ(Listed(dialog).back(), "more5");
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0],
              "At most 256 shows can be recorded in one batch: more6 and the shows after it were "
              "not added.");
    // Full, the list refuses even one more, and says so again.
    prompter.fileLists.push_back(Shows(1, "last"));
    Click(dialog, "add");
    EXPECT_EQ(Listed(dialog).size(), 256);
    EXPECT_EQ(prompter.messages.size(), 2u);
}

TEST_F(RecordTapeTest, ShowsDroppedOntoTheListAreAdded) {
    CRecordTapeDlg dialog(doc, Shows(1));
    auto* list = Find<QListWidget>(dialog, "shows");
    QMimeData data;
    // The .bmp is skipped; B.SHW is taken, so the extension check ignores case, and the dropped
    // shows come after show0 in drop order.
    data.setUrls({QUrl::fromLocalFile("/shows/a.shw"), QUrl::fromLocalFile("/shows/photo.bmp"),
                  QUrl::fromLocalFile("/shows/B.SHW")});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &drop);
    EXPECT_EQ(Listed(dialog), QStringList({"show0", "a", "B"}));

    // A drag of nothing but pictures is turned away.
    QMimeData pictures;
    pictures.setUrls({QUrl::fromLocalFile("/shows/photo.bmp")});
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &pictures, Qt::LeftButton,
                            Qt::NoModifier);
    // A new event starts out accepted, so it is marked refused first; the check then sees only
    // what the list decided.
    refused.setAccepted(false);
    QApplication::sendEvent(list->viewport(), &refused);
    EXPECT_FALSE(refused.isAccepted());
}

TEST_F(RecordTapeTest, SetPicksTheLogWithTheSaveDialogAndKeepsItsWholePath) {
    CRecordTapeDlg dialog(doc, {"/shows/FOREST.SHW"});
    // The fake save chooser answers with this path once; the second Set below gets nothing and
    // counts as cancelled.
    prompter.files.push_back("/logs/night.edl");
    Click(dialog, "setLog");
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    const FileDialogOptions& asked = prompter.dialogs[0];
    EXPECT_EQ(
        asked.filter,
        "Avid MediaLog Format (*.ale)|*.ale|CMX EDL Format (*.edl)|*.edl|All Files *.*|*.*||");
    EXPECT_TRUE(asked.confirmOverwrite);
    // With no folder saved for logs, the chooser starts in the folder of the first listed show.
    EXPECT_EQ(asked.initialFolder, "/shows") << "the chooser opens beside the first show";
    EXPECT_EQ(Find<QLineEdit>(dialog, "logName")->text(), "/logs/night.edl");
    EXPECT_EQ(BatchLogPath(dialog.Choice().logName, dialog.Choice().shows),
              std::filesystem::path("/logs/night.edl"));
    // Cancelled, the box keeps what it had.
    Click(dialog, "setLog");
    EXPECT_EQ(Find<QLineEdit>(dialog, "logName")->text(), "/logs/night.edl");
}

TEST(BatchLogPath, ANameWithoutAFolderGoesBesideTheFirstShow) {
    const std::vector<std::string> shows{"/work/shows/FOREST.SHW", "/elsewhere/SEA.SHW"};
    // The name None with no extension means no log, whatever folder it sits in, and so does an
    // empty name; None.ale is a real file name.
    EXPECT_FALSE(BatchLogPath("None", shows));
    EXPECT_FALSE(BatchLogPath("", shows));
    EXPECT_FALSE(BatchLogPath("/logs/None", shows));
    EXPECT_EQ(BatchLogPath("/media/NoneDrive/night.ale", shows),
              std::filesystem::path("/media/NoneDrive/night.ale"))
        << "None in a folder's name";
    // A name without a leading slash is joined to the first show's folder; an absolute path is
    // kept as it is.
    EXPECT_EQ(BatchLogPath("None.ale", shows), std::filesystem::path("/work/shows/None.ale"));
    EXPECT_EQ(BatchLogPath("LOG.ALE", shows), std::filesystem::path("/work/shows/LOG.ALE"));
    EXPECT_EQ(BatchLogPath("logs/night.edl", shows),
              std::filesystem::path("/work/shows/logs/night.edl"));
    EXPECT_EQ(BatchLogPath("/logs/night.edl", shows), std::filesystem::path("/logs/night.edl"));
}

TEST_F(RecordTapeTest, PreferencesSetTheDeviceOfEachPort) {
    {
        CPreferencesDlg preferences(doc);
        // Port n defaults to /dev/ttyS(n-1), Com 1 on ttyS0 and so on.
        for (int port = 1; port <= 4; ++port)
            EXPECT_EQ(preferences.VtrDevice(port)->text().toStdString(),
                      "/dev/ttyS" + std::to_string(port - 1));
        preferences.VtrDevice(1)->setText("/dev/ttyUSB0");
        // A field of blanks counts as empty, and the port goes back to its default device, as the
        // check on port 3 below shows.
        preferences.VtrDevice(3)->setText("  ");
        preferences.accept();
    }
    EXPECT_EQ(profile.Get(Settings::VTRDevice(1)), "/dev/ttyUSB0");
    EXPECT_EQ(profile.Get(Settings::VTRDevice(3)), "/dev/ttyS2") << "an emptied field";
    // A dialog opened later takes the device just stored, both in the Record dialog's port list
    // and in the next Preferences.
    CRecordTapeDlg dialog(doc, {});
    EXPECT_EQ(PortEntries(dialog)[1], "Com 1 (/dev/ttyUSB0)");
    CPreferencesDlg again(doc);
    EXPECT_EQ(again.VtrDevice(1)->text(), "/dev/ttyUSB0");
}
