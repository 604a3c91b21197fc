/*
 * Checks QtPrompter's real Qt dialogs by running code inside the modal loop that each prompt
 * blocks in. LookAtDialog polls for the active modal widget of the wanted type, hands it to a
 * check and rejects it so the prompt returns. The save test instead gives DialogAnswers a callback
 * that picks a file type, types a name and accepts. Together they cover message box icons, texts
 * and titles, the folder and name the open chooser starts with, and the extension a saved name
 * takes.
 */
#include "app/qt_prompter.h"
#include "model/doc.h"
#include "platform/profile_store.h"
#include "support/dialog_answers.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

// Runs a prompt, hands the modal dialog it opens to `look` and closes that dialog.
template <typename Dialog>
void LookAtDialog(const std::function<void()>& prompt, const std::function<void(Dialog&)>& look) {
    QTimer timer;
    bool seen = false;
    timer.setInterval(20);
    // The prompt blocks in the dialog's own event loop, so this timer, started before the prompt,
    // is the only way to reach the dialog; rejecting it is what lets prompt() return, and without
    // it the test would hang.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            seen = true;
            look(*dialog);
            dialog->reject();
        }
    });
    timer.start();
    prompt();
    // Fails when no dialog of that type ever became the active modal widget, e.g. when the prompt
    // returned without asking.
    EXPECT_TRUE(seen);
}

} // namespace

TEST(QtPrompter, ErrorsShowTheStopIconAndMessagesTheInformationIcon) {
    QtPrompter prompter;
    const struct {
        std::function<void(const std::string&)> show;
        QMessageBox::Icon icon;
    } cases[] = {
        {[&](const std::string& text) { prompter.ShowError(text); }, QMessageBox::Critical},
        {[&](const std::string& text) { prompter.ShowMessage(text); }, QMessageBox::Information},
    };
    // Each case opens and closes its own box, so one box's icon cannot leak into the next check.
    for (const auto& c : cases) {
        LookAtDialog<QMessageBox>([&] { c.show("No clip to play!"); },
                                  [&](QMessageBox& box) {
                                      EXPECT_EQ(box.icon(), c.icon);
                                      EXPECT_EQ(box.text(), "No clip to play!");
                                      EXPECT_EQ(box.windowTitle(), "Kestrel");
                                  });
    }
}

// A fresh profile names the folder "\\": the chooser must neither offer it as the file name
// nor start anywhere but a folder that is there.
TEST(QtPrompter, FileChoosersOpenWithAnEmptyNameInTheShowsFolder) {
    TempDir dir;
    // The chooser is expected to start in this folder, so it has to exist; the show file in it is
    // never made.
    std::filesystem::create_directories(dir / "shows");
    ProfileStore profile(dir / "kestrel.ini");
    QtPrompter prompter;
    CDoc doc(profile, prompter);
    doc.ShowPath = (dir / "shows" / "walk.shw").string();
    LookAtDialog<QFileDialog>(
        [&] { doc.OpenShow(); },
        [&](QFileDialog& chooser) {
            // The file dialog's inner widgets are found by their object names, which only Qt's own
            // widget-based dialog has.
            EXPECT_EQ(chooser.findChild<QLineEdit*>("fileNameEdit")->text(), "");
            EXPECT_EQ(chooser.directory().absolutePath().toStdString(), (dir / "shows").string());
        });
}

// A name typed without an extension takes the one of the file type the person chose.
TEST(QtPrompter, ASavedNameTakesTheExtensionOfTheChosenFileType) {
    TempDir dir;
    QtPrompter prompter;
    FileDialogOptions options;
    options.filter =
        "Avid MediaLog Format (*.ale)|*.ale|CMX EDL Format (*.edl)|*.edl|All Files *.*|*.*||";
    options.defaultExtension = "ale";
    options.initialFolder = dir.Path().string();
    // Index 2 is All Files, whose *.* pattern names no extension, so the bare name is kept even
    // though the default extension is ale.
    for (const auto& [type, expected] :
         {std::pair{0, "night.ale"}, std::pair{1, "night.edl"}, std::pair{2, "night"}}) {
        // type = type copies the structured binding into the lambda, which C++17 cannot capture
        // directly.
        DialogAnswers answers([type = type](QWidget* modal) {
            auto* chooser = qobject_cast<QFileDialog*>(modal);
            if (!chooser)
                return;
            auto* types = chooser->findChild<QComboBox*>("fileTypeCombo");
            types->setCurrentIndex(type);
            // As a click in the list does.
            emit types->activated(type);
            emit types->textActivated(types->currentText());
            chooser->findChild<QLineEdit*>("fileNameEdit")->setText("night");
            QMetaObject::invokeMethod(chooser, "accept");
        });
        const auto chosen = prompter.AskSaveFile(options);
        // An empty result means the chooser was cancelled.
        ASSERT_TRUE(chosen);
        EXPECT_EQ(*chosen, (dir / expected).string());
    }
}
