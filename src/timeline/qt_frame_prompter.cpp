/*
 * Shows the two prompts as modal Qt dialogs built on the stack: a one-line name editor and a
 * timecode editor with Start and End buttons that fill in the limits. Each dialog runs through
 * exec, and only an accepted dialog hands back its text. The widgets belong to the dialog through
 * the layouts set on it, so they go with it when the method returns.
 */
#include "timeline/qt_frame_prompter.h"

#include "model/timecode.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString TitleOr(const std::string& title, const char* fallback) {
    return title.empty() ? QString(fallback) : QString::fromStdString(title);
}

// The box belongs to the dialog once a layout takes it; OK accepts and Cancel rejects, and either
// one ends exec.
QDialogButtonBox* OkCancel(QDialog& dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

} // namespace

bool QtFramePrompter::AskText(std::string& text, const std::string& title) {
    QDialog dialog(parent_);
    dialog.setObjectName("TextPrompt");
    dialog.setWindowTitle(TitleOr(title, "Type Name"));
    auto* edit = new QLineEdit(QString::fromStdString(text).left(kMaxTextLength));
    edit->setMaxLength(kMaxTextLength);
    // Selecting all means typing replaces the old name at once.
    edit->selectAll();
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(OkCancel(dialog));
    layout->addWidget(edit);
    edit->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    text = edit->text().toStdString();
    return true;
}

std::optional<std::string> QtFramePrompter::AskTimecodeText(int32_t frame, const std::string& title,
                                                            int32_t minimum, int32_t maximum,
                                                            int32_t frameRate) {
    QDialog dialog(parent_);
    dialog.setObjectName("TimecodePrompt");
    dialog.setWindowTitle(TitleOr(title, "Type Timecode"));
    const QString original = QString::fromStdString(FormatTimecode(frame, frameRate));
    auto* edit = new QLineEdit(original);
    edit->selectAll();
    auto* start = new QPushButton("Start");
    auto* end = new QPushButton("End");
    start->setObjectName("Start");
    end->setObjectName("End");
    // These buttons are not auto-default, so Enter in the edit reaches OK rather than Start or
    // End.
    start->setAutoDefault(false);
    end->setAutoDefault(false);
    // Start and End only put the formatted limit in the edit; the dialog stays open for OK or
    // Cancel.
    QObject::connect(start, &QPushButton::clicked, edit, [=] {
        edit->setText(QString::fromStdString(FormatTimecode(minimum, frameRate)));
    });
    QObject::connect(end, &QPushButton::clicked, edit, [=] {
        edit->setText(QString::fromStdString(FormatTimecode(maximum, frameRate)));
    });
    auto* grid = new QGridLayout(&dialog);
    grid->addWidget(new QLabel("Original Time:"), 0, 0);
    grid->addWidget(new QLabel(original), 0, 1);
    grid->addWidget(start, 0, 2);
    grid->addWidget(new QLabel("NewTime:"), 1, 0);
    grid->addWidget(edit, 1, 1);
    grid->addWidget(end, 1, 2);
    grid->addWidget(OkCancel(dialog), 2, 0, 1, 3);
    edit->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The text comes back unparsed; AskTimecode reads and clamps it.
    return edit->text().toStdString();
}
