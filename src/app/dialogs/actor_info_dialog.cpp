/*
 * Builds the actor/scene form from the fields ElementInfoFrom reads off the element. The user can
 * edit those fields or pick a new file. On OK, every widget is copied back into the same fields
 * and handed to ApplyElementInfo, and its result is kept for Changes(). The file chooser's filter
 * follows the element's kind. A chosen path moves the document's project folder at once. Cancel
 * leaves fields_ and the element as they were.
 */
#include "app/dialogs/actor_info_dialog.h"

#include "app/dialogs/dialog_fields.h"
#include "model/doc.h"
#include "platform/prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The file chooser's filter after the element's kind.
std::string FilterFor(const CDoc& doc, ElementKind kind) {
    // Scene, Sound, Movie and Script each get a fixed filter; any other kind, such as an actor,
    // falls through to the document's picture filter.
    switch (kind) {
    case ElementKind::Scene:
        return kSetFilter;
    case ElementKind::Sound:
        return kSoundFilter;
    case ElementKind::Movie:
        return kMovieFilter;
    case ElementKind::Script:
        return kScriptFilter;
    default:
        return doc.PictureFilter;
    }
}

} // namespace

ActorInfoDialog::ActorInfoDialog(CDoc& doc, Element& element, QWidget* parent)
    : QDialog(parent), doc_(doc), element_(element), fields_(ElementInfoFrom(doc, element)) {
    setWindowTitle("Actor / Scene Information");
    auto* form = new QFormLayout(this);
    file_ = MakeEdit(this, "file", fields_.file, 48);
    auto* change = new QPushButton("Change", this);
    change->setObjectName("changeFile");
    connect(change, &QPushButton::clicked, this, &ActorInfoDialog::ChangeFile);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(file_);
    fileRow->addWidget(change);
    form->addRow(Text(fields_.fileLabel), fileRow);
    label_ = MakeEdit(this, "label", fields_.label, 40);
    form->addRow("Label:", label_);
    start_ = MakeEdit(this, "start", fields_.start, 12);
    form->addRow("Start Frame:", start_);
    end_ = MakeEdit(this, "end", fields_.end, 12);
    form->addRow("End Frame:", end_);
    keyColor_ = MakeKeyColorList(this, fields_.keyColor);
    form->addRow("Key Color:", keyColor_);
    speedUps_ = new QComboBox(this);
    speedUps_->setObjectName("speedUps");
    speedUps_->addItems({"Slow In/Out", "Slow Out", "Slow In", "Linear"});
    // Stored values 0 to 3 select the matching entry; 4 or more selects no entry (-1), and accept
    // then keeps the stored value.
    speedUps_->setCurrentIndex(fields_.speedUp < 4 ? fields_.speedUp : -1);
    form->addRow("Speed Ups:", speedUps_);
    curved_ = new QCheckBox("Curved Path?", this);
    curved_->setObjectName("curved");
    curved_->setChecked(fields_.curved);
    form->addRow(curved_);
    // The size row appears only when the fields carry a non-empty size text.
    if (!fields_.imageSize.empty())
        form->addRow("Image Size:", new QLabel(Text(fields_.imageSize), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void ActorInfoDialog::ChangeFile() {
    FileDialogOptions options;
    options.filter = FilterFor(doc_, element_.Kind());
    options.initialFolder = doc_.DialogFolder();
    // Cancel gives no path and changes nothing. A chosen path only replaces the edit's text, so it
    // reaches the element only on OK, though the project folder moves even if the dialog is later
    // cancelled.
    if (const std::optional<std::string> path = doc_.Prompts().AskOpenFile(options)) {
        file_->setText(Text(*path));
        doc_.SetProjectFolderFrom(*path);
    }
}

void ActorInfoDialog::accept() {
    fields_.file = Std(file_->text());
    fields_.label = Std(label_->text());
    fields_.start = Std(start_->text());
    fields_.end = Std(end_->text());
    fields_.keyColor = Std(keyColor_->currentText());
    // With no entry selected the stored speed-up survives the round trip; a stored 7, for example,
    // is written back as 7.
    if (speedUps_->currentIndex() >= 0)
        fields_.speedUp = static_cast<uint8_t>(speedUps_->currentIndex());
    fields_.curved = curved_->isChecked();
    // changes_ is set only here, so Changes() reports anything only after OK.
    changes_ = ApplyElementInfo(doc_, element_, fields_);
    QDialog::accept();
}
