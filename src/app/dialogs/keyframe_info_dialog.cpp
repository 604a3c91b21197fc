/*
 * Edits one key of an element, addressed by index. The constructor fills the form from KeyInfoFrom
 * on a fresh copy of the key. Store reads every widget into KeyInfoFields, applies them with
 * ApplyKeyInfo to another fresh copy, and writes it back with SetKey. OK and Apply both store, and
 * Apply also redraws while the dialog stays open. Cut and Paste share the caller's clipboard key.
 * The action button chooses a movie frame through the InfoDialogs it was given and writes it
 * straight into the key.
 */
#include "app/dialogs/keyframe_info_dialog.h"

#include "app/dialogs/dialog_fields.h"
#include "model/doc.h"
#include "model/info_dialog_calls.h"
#include "model/numeric.h"
#include "platform/prompter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

KeyFrameInfoDialog::KeyFrameInfoDialog(CDoc& doc, Element& element, int index, KeyFrame& clipboard,
                                       bool cameraKey, std::string moviePath, InfoDialogs& frames,
                                       QWidget* parent)
    : QDialog(parent), doc_(doc), element_(element), index_(index), clipboard_(clipboard),
      cameraKey_(cameraKey), moviePath_(std::move(moviePath)), frames_(frames) {
    setWindowTitle("KeyFrame Information");
    // Key() copies the key out of the element on each call, so the form starts from the key as it
    // is when the dialog opens.
    const KeyInfoFields fields = KeyInfoFrom(Key(), cameraKey_, doc_.FrameRate);
    auto* form = new QFormLayout(this);
    start_ = MakeEdit(this, "start", fields.start, 12);
    form->addRow("Start:", start_);
    hold_ = MakeEdit(this, "hold", fields.hold, 12);
    // The All button shows ToggleHoldAll of the current hold text: what the hold would become if
    // pressed.
    all_ = new QPushButton(Text(ToggleHoldAll(fields.hold)), this);
    all_->setObjectName("all");
    connect(all_, &QPushButton::clicked, this, &KeyFrameInfoDialog::ToggleAll);
    auto* holdRow = new QHBoxLayout;
    holdRow->addWidget(hold_);
    holdRow->addWidget(all_);
    form->addRow("Hold:", holdRow);
    eastWest_ = MakeEdit(this, "eastWest", fields.eastWest, 16);
    form->addRow("East/West:", eastWest_);
    northSouth_ = MakeEdit(this, "northSouth", fields.northSouth, 16);
    form->addRow("North/South:", northSouth_);
    upDown_ = MakeEdit(this, "upDown", fields.upDown, 16);
    form->addRow("Up/Down:", upDown_);
    width_ = MakeEdit(this, "width", fields.width, 16);
    // The width row's label comes from the fields rather than being fixed.
    form->addRow(Text(fields.widthLabel), width_);
    pan_ = MakeEdit(this, "pan", fields.pan, 16);
    form->addRow("Pan:", pan_);
    tilt_ = MakeEdit(this, "tilt", fields.tilt, 16);
    form->addRow("Tilt:", tilt_);
    opacity_ = new QComboBox(this);
    opacity_->setObjectName("opacity");
    // The list is editable, so any percentage can be typed and the five entries are only presets;
    // Store reads currentText.
    opacity_->setEditable(true);
    opacity_->addItems({"0", "25", "50", "75", "100"});
    opacity_->setCurrentText(Text(fields.opacity));
    form->addRow("Opacity % ", opacity_);
    action_ = new QPushButton(Text(fields.action), this);
    action_->setObjectName("action");
    connect(action_, &QPushButton::clicked, this, &KeyFrameInfoDialog::ChooseAction);
    form->addRow("Action:", action_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* apply = buttons->addButton("Apply", QDialogButtonBox::ApplyRole);
    apply->setObjectName("apply");
    auto* cut = buttons->addButton("Cut", QDialogButtonBox::ActionRole);
    cut->setObjectName("cut");
    auto* paste = buttons->addButton("Paste", QDialogButtonBox::ActionRole);
    paste->setObjectName("paste");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Apply writes the key and then goes to the current frame again, so the views show the new
    // values; a later Cancel does not undo what Apply stored.
    connect(apply, &QPushButton::clicked, this, [this] {
        Store();
        doc_.GoToFrame(doc_.CurrentFrame(), true);
    });
    connect(cut, &QPushButton::clicked, this, &KeyFrameInfoDialog::Cut);
    connect(paste, &QPushButton::clicked, this, &KeyFrameInfoDialog::Paste);
    form->addRow(buttons);
}

KeyFrame KeyFrameInfoDialog::Key() const {
    KeyFrame key;
    element_.GetKey(index_, key);
    return key;
}

void KeyFrameInfoDialog::Store() {
    KeyInfoFields fields;
    fields.start = Std(start_->text());
    fields.hold = Std(hold_->text());
    fields.eastWest = Std(eastWest_->text());
    fields.northSouth = Std(northSouth_->text());
    fields.upDown = Std(upDown_->text());
    fields.width = Std(width_->text());
    fields.pan = Std(pan_->text());
    fields.tilt = Std(tilt_->text());
    fields.opacity = Std(opacity_->currentText());
    fields.action = Std(action_->text());
    // Starting from the stored key keeps every value KeyInfoFields does not carry.
    KeyFrame key = Key();
    ApplyKeyInfo(key, fields, doc_.FrameRate);
    element_.SetKey(index_, key);
}

void KeyFrameInfoDialog::accept() {
    Store();
    QDialog::accept();
}

void KeyFrameInfoDialog::ToggleAll() {
    // The hold becomes ToggleHoldAll of the old text and the button shows ToggleHoldAll of the new
    // one, so the button always names the next toggle.
    const std::string hold = ToggleHoldAll(Std(hold_->text()));
    hold_->setText(Text(hold));
    all_->setText(Text(ToggleHoldAll(hold)));
}

void KeyFrameInfoDialog::Cut() {
    clipboard_ = Key();
    // The key's own frame is lost in the copy; -1 is the mark Paste checks.
    clipboard_.Frame = -1; // marks the store filled
}

void KeyFrameInfoDialog::Paste() {
    // Until something has been cut, which means the clipboard's Frame is not -1, Paste does
    // nothing.
    if (clipboard_.Frame != -1)
        return;
    // The pasted values show in the edits; the key changes when they are stored.
    const KeyInfoFields pasted = KeyInfoFrom(clipboard_, cameraKey_, doc_.FrameRate);
    // Only the position, angle and width edits are replaced; start, hold, opacity and action keep
    // what was typed.
    eastWest_->setText(Text(pasted.eastWest));
    northSouth_->setText(Text(pasted.northSouth));
    upDown_->setText(Text(pasted.upDown));
    pan_->setText(Text(pasted.pan));
    tilt_->setText(Text(pasted.tilt));
    width_->setText(Text(pasted.width));
    // The beep confirms the paste.
    doc_.Prompts().Beep(BeepKind::Information);
}

void KeyFrameInfoDialog::ChooseAction() {
    KeyFrame key = Key();
    const std::optional<int> chosen =
        frames_.ChooseActionFrame(moviePath_, TruncTo<int>(key[ActionFrame]));
    // Cancelling the chooser leaves the key and the button as they were.
    if (!chosen)
        return;
    // The chosen frame is stored in the key at once.
    key[ActionFrame] = static_cast<float>(*chosen);
    // The key is written at once, so Cancel on this dialog keeps the new action frame. The button
    // text is also updated, so a later Store writes the same value.
    element_.SetKey(index_, key);
    action_->setText(QString::number(*chosen));
}
