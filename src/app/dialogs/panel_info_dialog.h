#pragma once

#include "model/info_dialogs.h"

#include <QDialog>

class CDoc;
class QComboBox;
class QLabel;
class QLineEdit;

// "Panel Information": a panel's picture, colour, top and bottom heights and key colour. OK
// stores the fields; what changed tells the caller to load the panel's texture again.
class PanelInfoDialog : public QDialog {
    Q_OBJECT
public:
    PanelInfoDialog(CDoc& doc, Panel& panel, QWidget* parent = nullptr);
    const InfoChanges& Changes() const { return changes_; }
    void accept() override;

private:
    void ChangePicture();
    void ChangeColor();
    void ShowColor();

    CDoc& doc_;
    Panel& panel_;
    PanelInfoFields fields_;
    InfoChanges changes_;
    QLineEdit* image_;
    QLabel* swatch_;
    QLineEdit* top_;
    QLineEdit* bottom_;
    QComboBox* keyColor_;
};
