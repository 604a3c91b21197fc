/*
 * Answers the Prompter's questions and notices through Qt's standard message, file and color
 * dialogs. Each dialog is parented by Owner to the window that is active at the time, falling back
 * to the window given to Attach. Until Attach is called, that fallback is null and status text is
 * dropped. Cancelled file and color choices come back as an empty optional or an empty list, never
 * as an empty path.
 */
#include "app/qt_prompter.h"

#include "platform/file_filter.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStatusBar>

namespace {

const QString kTitle = QStringLiteral("Kestrel");

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// The extension a file type of a chooser adds to a name typed without one: "edl" for
// "CMX EDL Format (*.edl)"; none for all files.
QString ExtensionOfFileType(const QString& fileType) {
    // Static so the pattern is compiled once. For "CMX EDL Format (*.edl)" the capture is "edl";
    // for "All Files *.*" the character after "*." is not a word character, so nothing matches and
    // the suffix is empty.
    static const QRegularExpression pattern(QStringLiteral(R"(\*\.(\w+))"));
    return pattern.match(fileType).captured(1);
}

} // namespace

void QtPrompter::Attach(QWidget* parent, QStatusBar* statusBar) {
    parent_ = parent;
    statusBar_ = statusBar;
}

QWidget* QtPrompter::Owner() const {
    // A question belongs to the window the person is working in: a dialog, or the monitor
    // over the whole screen, which would otherwise stand in front of it.
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return parent_;
}

void QtPrompter::ShowMessage(const std::string& text) {
    QMessageBox::information(Owner(), kTitle, Text(text));
}

void QtPrompter::ShowError(const std::string& text) {
    QMessageBox::critical(Owner(), kTitle, Text(text));
}

bool QtPrompter::AskYesNo(const std::string& text) {
    // Any answer but Yes counts as No.
    return QMessageBox::question(Owner(), kTitle, Text(text), QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

bool QtPrompter::AskFindMissingFile(const std::string& path) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("File not Found !"),
                    QStringLiteral("Can't find this file:\n\"%1\"\nDo you want to find this file "
                                   "your self?")
                        .arg(Text(path)),
                    QMessageBox::Yes | QMessageBox::No, Owner());
    return box.exec() == QMessageBox::Yes;
}

std::optional<std::string> QtPrompter::AskOpenFile(const FileDialogOptions& options) {
    const QString path = QFileDialog::getOpenFileName(
        Owner(), QString(), Text(options.initialFolder), Text(QtFileFilter(options.filter)));
    // An empty path means the chooser was cancelled.
    if (path.isEmpty())
        return std::nullopt;
    return path.toStdString();
}

std::vector<std::string> QtPrompter::AskOpenFiles(const FileDialogOptions& options) {
    const QStringList paths = QFileDialog::getOpenFileNames(
        Owner(), QString(), Text(options.initialFolder), Text(QtFileFilter(options.filter)));
    // A cancelled chooser gives an empty list here.
    std::vector<std::string> chosen;
    for (const QString& path : paths)
        chosen.push_back(path.toStdString());
    return chosen;
}

std::optional<int32_t> QtPrompter::AskColor(int32_t initial) {
    // COLORREF keeps red in the low byte.
    const QColor start(initial & 0xFF, (initial >> 8) & 0xFF, (initial >> 16) & 0xFF);
    const QColor chosen = QColorDialog::getColor(start, Owner());
    // An invalid color means the dialog was cancelled.
    if (!chosen.isValid())
        return std::nullopt;
    // Packs the color back the same way: red 0x12, green 0x34 and blue 0x56 give 0x563412.
    return chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16);
}

std::optional<std::string> QtPrompter::AskSaveFile(const FileDialogOptions& options) {
    QFileDialog dialog(Owner(), QString(), Text(options.initialFolder),
                       Text(QtFileFilter(options.filter)));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The first suffix comes from the options; the connection below replaces it whenever another
    // file type is picked, so a name typed without an extension takes the chosen type's extension.
    dialog.setDefaultSuffix(Text(options.defaultExtension));
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog,
        [&dialog](const QString& type) { dialog.setDefaultSuffix(ExtensionOfFileType(type)); });
    if (!options.initialName.empty())
        dialog.selectFile(Text(options.initialName));
    if (!options.confirmOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Cancel, or acceptance with no file selected, both give no answer; otherwise the first
    // selected file is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

void QtPrompter::Beep(BeepKind) {
    // Every kind gives the same system beep.
    QApplication::beep();
}

void QtPrompter::SetStatusText(const std::string& text) {
    // Skipped until Attach has supplied a status bar.
    if (statusBar_)
        statusBar_->showMessage(Text(text));
}

void QtPrompter::SetWaitCursor(bool waiting) {
    // Qt stacks override cursors, so each call with true needs a matching call with false to bring
    // the normal cursor back.
    if (waiting)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
