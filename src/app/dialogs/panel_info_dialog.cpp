/*
 * Edits a panel's picture, colour, top and bottom heights and key colour, starting from
 * PanelInfoFrom. A chosen colour or picture goes into fields_ as soon as it is picked. The text
 * fields are copied in on OK, before ApplyPanelInfo writes everything into the panel and its
 * result is kept for Changes(). Cancel leaves the panel as it was, though a chosen picture still
 * moves the project folder.
 */
#include "app/dialogs/panel_info_dialog.h"

#include "app/dialogs/dialog_fields.h"
#include "model/doc.h"
#include "platform/prompter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

PanelInfoDialog::PanelInfoDialog(CDoc& doc, Panel& panel, QWidget* parent)
    : QDialog(parent), doc_(doc), panel_(panel), fields_(PanelInfoFrom(panel)) {
    setWindowTitle("Panel Information");
    auto* form = new QFormLayout(this);
    image_ = MakeEdit(this, "image", fields_.image, 128);
    auto* changePicture = new QPushButton("Change", this);
    changePicture->setObjectName("changePicture");
    connect(changePicture, &QPushButton::clicked, this, &PanelInfoDialog::ChangePicture);
    auto* imageRow = new QHBoxLayout;
    imageRow->addWidget(image_);
    imageRow->addWidget(changePicture);
    form->addRow("Panel Image:", imageRow);

    swatch_ = new QLabel(this);
    swatch_->setObjectName("swatch");
    swatch_->setFixedSize(40, 20);
    swatch_->setAutoFillBackground(true);
    // ShowColor paints through the palette's Window role, which shows only because the label fills
    // its background.
    ShowColor();
    auto* changeColor = new QPushButton("Change", this);
    changeColor->setObjectName("changeColor");
    connect(changeColor, &QPushButton::clicked, this, &PanelInfoDialog::ChangeColor);
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(swatch_);
    colorRow->addWidget(changeColor);
    colorRow->addStretch();
    form->addRow("Panel Color:", colorRow);

    top_ = MakeEdit(this, "top", fields_.top, 12);
    bottom_ = MakeEdit(this, "bottom", fields_.bottom, 12);
    auto* heights = new QHBoxLayout;
    heights->addWidget(top_);
    heights->addWidget(bottom_);
    form->addRow("Top / Bottom:", heights);
    keyColor_ = MakeKeyColorList(this, fields_.keyColor);
    form->addRow("Key Color:", keyColor_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void PanelInfoDialog::ShowColor() {
    QPalette palette = swatch_->palette();
    const int32_t c = fields_.color;
    // Red is the low byte, green the next and blue the third, and the top byte is ignored;
    // 0x00FF8000 gives red 0, green 0x80, blue 0xFF.
    palette.setColor(QPalette::Window, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    swatch_->setPalette(palette);
}

void PanelInfoDialog::ChangePicture() {
    FileDialogOptions options;
    options.filter = doc_.PictureFilter;
    options.initialFolder = doc_.DialogFolder();
    if (const std::optional<std::string> path = doc_.Prompts().AskOpenFile(options)) {
        image_->setText(Text(*path));
        // pictureChosen is set only through the chooser; typing a path into the edit leaves it as
        // it was.
        fields_.pictureChosen = true;
        doc_.SetProjectFolderFrom(*path);
    }
}

void PanelInfoDialog::ChangeColor() {
    // The colour prompt opens on the current colour, and Cancel keeps it.
    if (const std::optional<int32_t> colour = doc_.Prompts().AskColor(fields_.color)) {
        fields_.color = *colour;
        ShowColor();
    }
}

void PanelInfoDialog::accept() {
    // The colour and pictureChosen are already in fields_; only the text widgets are read here.
    fields_.image = Std(image_->text());
    fields_.top = Std(top_->text());
    fields_.bottom = Std(bottom_->text());
    fields_.keyColor = Std(keyColor_->currentText());
    changes_ = ApplyPanelInfo(panel_, fields_);
    QDialog::accept();
}
