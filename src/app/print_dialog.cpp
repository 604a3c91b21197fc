/*
 * Runs the modeless storyboard print dialog: a sorted list of frames, one per entry of
 * doc_.Captions, an editor for the selected frame's caption, and check boxes and a title that
 * become the StoryboardOptions handed to the printing object. The list shows each caption's
 * timecode and the editor the rest; edits are written straight back into the document and mark it
 * modified. Selecting a frame moves the show to it, so list and editor changes made by code are
 * wrapped in signal blockers to keep SelectionChanged and CaptionEdited from firing at the wrong
 * moment. Preview leaves the dialog open, Print hides it first, Cancel only hides it.
 */
#include "app/print_dialog.h"

#include "app/storyboard_printing.h"
#include "model/doc.h"
#include "model/timecode.h"
#include "print/storyboard_captions.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

QCheckBox* CheckBox(const char* text, bool checked, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setChecked(checked);
    return box;
}

} // namespace

CPrintDlg::CPrintDlg(CDoc& doc, StoryboardPrinting& printing, QWidget* parent)
    : QDialog(parent), doc_(doc), printing_(printing),
      showImages_(CheckBox("Show Images", true, this)),
      showCaptions_(CheckBox("Show Captions?", true, this)),
      showBlocking_(CheckBox("Show Blocking?", false, this)),
      showTimecode_(CheckBox("Show Timecode", true, this)),
      largeImages_(CheckBox("Large Images", true, this)), title_(new QLineEdit(this)),
      frames_(new QListWidget(this)), caption_(new QPlainTextEdit(this)) {
    setWindowTitle("Print / Preview");
    setModal(false);
    // Sorting orders frames by their timecode text, so list rows no longer follow doc_.Captions
    // order; that is why the selected caption is found by its text, not its row.
    frames_->setSortingEnabled(true);

    auto* titleGroup = new QGroupBox("Title", this);
    (new QVBoxLayout(titleGroup))->addWidget(title_);
    auto* framesGroup = new QGroupBox(" Frames ", this);
    (new QVBoxLayout(framesGroup))->addWidget(frames_);
    auto* addFrame = new QPushButton("Add Frame", this);
    auto* removeFrame = new QPushButton("Remove Frame", this);
    auto* preview = new QPushButton("Preview", this);
    auto* print = new QPushButton("Print", this);
    auto* cancel = new QPushButton("Cancel", this);
    print->setDefault(true);

    auto* checks = new QVBoxLayout;
    for (QCheckBox* box : {showImages_, showCaptions_, showBlocking_, showTimecode_, largeImages_})
        checks->addWidget(box);
    auto* frameButtons = new QHBoxLayout;
    frameButtons->addWidget(addFrame);
    frameButtons->addWidget(removeFrame);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {preview, print, cancel})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QGridLayout(this);
    layout->addLayout(checks, 0, 0);
    layout->addWidget(titleGroup, 1, 0);
    // The frame list spans rows 0 and 1 of column 1, beside the checks and the title; the dialog's
    // own buttons fill column 2 down all five rows.
    layout->addWidget(framesGroup, 0, 1, 2, 1);
    layout->addLayout(frameButtons, 2, 1);
    layout->addWidget(new QLabel("Caption", this), 3, 0, 1, 2);
    layout->addWidget(caption_, 4, 0, 1, 2);
    layout->addLayout(buttons, 0, 2, 5, 1);

    // The keyboard goes from the frames to their buttons and the caption, then to what the
    // pages show and the dialog's own buttons; Tab leaves the caption box.
    caption_->setTabChangesFocus(true);
    // Routes the caption box's key presses through eventFilter below, where Return and Enter are
    // swallowed.
    caption_->installEventFilter(this);
    QWidget* order[] = {frames_,     addFrame,      removeFrame,   caption_,      title_,
                        showImages_, showCaptions_, showBlocking_, showTimecode_, largeImages_,
                        preview,     print,         cancel};
    // Chains each adjacent pair: the 13 widgets give 12 setTabOrder calls, in the order the
    // comment above describes.
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    // Not the list: a list given the keys makes its first entry current, which would move the
    // show to that frame as the dialog opens.
    addFrame->setFocus();

    connect(addFrame, &QPushButton::clicked, this, &CPrintDlg::AddFrame);
    connect(removeFrame, &QPushButton::clicked, this, &CPrintDlg::RemoveFrame);
    connect(frames_, &QListWidget::itemSelectionChanged, this, &CPrintDlg::SelectionChanged);
    connect(caption_, &QPlainTextEdit::textChanged, this, &CPrintDlg::CaptionEdited);
    // Options() is read at click time, so the preview always reflects the controls as they stand
    // then.
    connect(preview, &QPushButton::clicked, this, [this] { printing_.Preview(Options(), this); });
    connect(print, &QPushButton::clicked, this, [this] {
        hide();
        // The dialog is hidden first and the printer question is parented to the dialog's parent,
        // since this dialog is no longer on screen.
        printing_.Print(Options(), parentWidget());
    });
    // Cancel only hides: the dialog keeps its list, title and checks for next time, and caption
    // edits already made stay in the document.
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
    FillFrames();
}

StoryboardOptions CPrintDlg::Options() const {
    StoryboardOptions options;
    options.ShowImages = showImages_->isChecked();
    options.ShowCaptions = showCaptions_->isChecked();
    options.ShowBlocking = showBlocking_->isChecked();
    options.ShowTimecode = showTimecode_->isChecked();
    // Large images means two columns per row, otherwise four.
    options.Columns = largeImages_->isChecked() ? 2 : 4;
    options.Title = title_->text();
    return options;
}

void CPrintDlg::FillFrames() {
    // Blocked so filling the list raises no selection change, which would move the show while the
    // dialog is still being built.
    const QSignalBlocker quiet(frames_);
    for (const std::string& caption : doc_.Captions)
        frames_->addItem(QString::fromStdString(CaptionTimecode(caption)));
}

void CPrintDlg::AddFrame() {
    // AddCaption gives the new caption's index in doc_.Captions; a negative result ends here
    // without touching the list or Modified.
    const int index = AddCaption(doc_.Captions, doc_.CurrentFrame(), doc_.FrameRate);
    if (index < 0)
        return;
    doc_.Modified = true;
    const QString timecode = QString::fromStdString(doc_.Captions[static_cast<size_t>(index)]);
    {
        const QSignalBlocker quiet(frames_);
        // Added with signals off, so the only selection change is the one setCurrentItem makes
        // next, and SelectionChanged runs once, for the new frame.
        frames_->addItem(timecode);
    }
    // With sorting on, the new row is unknown, so the item is found again by its exact text;
    // value(0) gives a null item if nothing matched.
    frames_->setCurrentItem(frames_->findItems(timecode, Qt::MatchExactly).value(0));
    // Focus moves to the caption box so the new frame's caption can be typed at once.
    caption_->setFocus();
}

void CPrintDlg::RemoveFrame() {
    const int caption = SelectedCaption();
    if (caption < 0)
        return;
    // Read before the erase and removal: this row decides which neighbour is selected afterwards.
    const int row = frames_->row(frames_->selectedItems().value(0));
    doc_.Captions.erase(doc_.Captions.begin() + caption);
    doc_.Modified = true;
    {
        const QSignalBlocker quiet(frames_);
        // takeItem only unlinks the item, so delete frees it; signals stay off so the selection is
        // set once, just below.
        delete frames_->takeItem(row);
    }
    if (frames_->count() > 0)
        frames_->setCurrentRow(std::max(0, row - 1));
    else
        SelectionChanged();
}

int CPrintDlg::SelectedCaption() const {
    const QListWidgetItem* item = frames_->selectedItems().value(0);
    // Matched by text rather than row, because sorting separates list rows from the order of
    // doc_.Captions.
    return item ? FindCaption(doc_.Captions, item->text().toStdString()) : -1;
}

void CPrintDlg::SelectionChanged() {
    const int caption = SelectedCaption();
    // Blocking the editor keeps clear and setPlainText from calling CaptionEdited, which would
    // write the shown text back and mark the document modified.
    const QSignalBlocker quiet(caption_);
    if (caption < 0) {
        caption_->clear();
        return;
    }
    const std::string& text = doc_.Captions[static_cast<size_t>(caption)];
    caption_->setPlainText(QString::fromStdString(CaptionText(text)));
    // The show moves to the frame the caption's timecode names, read at the document's frame rate.
    doc_.GoToFrame(CaptionFrame(text, doc_.FrameRate), true);
}

void CPrintDlg::CaptionEdited() {
    const int caption = SelectedCaption();
    if (caption < 0)
        return;
    // A caption is one line of the show: a line break pasted in becomes a space.
    const QString typed = caption_->toPlainText().replace(QLatin1Char('\n'), QLatin1Char(' '));
    // A reference into doc_.Captions: the caption's timecode part is kept and everything after it
    // is replaced by the typed text.
    std::string& text = doc_.Captions[static_cast<size_t>(caption)];
    text = CaptionTimecode(text) + typed.toStdString();
    doc_.Modified = true;
}

bool CPrintDlg::eventFilter(QObject* watched, QEvent* event) {
    // Return in the caption box starts no new line: what is typed is the caption already.
    if (watched == caption_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Both the main Return key and the keypad Enter are caught; returning true stops the event
        // before the box sees it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
