#pragma once

#include "model/info_dialogs.h"

#include <QDialog>

class CDoc;
class Element;
class InfoDialogs;
class QComboBox;
class QLineEdit;
class QPushButton;

// "KeyFrame Information": one key's frame, hold and values. OK and "Apply" store the fields;
// "Cut" and "Paste" go through a one-key store the caller keeps; "Action:" chooses the movie
// frame the key shows.
class KeyFrameInfoDialog : public QDialog {
    Q_OBJECT
public:
    KeyFrameInfoDialog(CDoc& doc, Element& element, int index, KeyFrame& clipboard, bool cameraKey,
                       std::string moviePath, InfoDialogs& frames, QWidget* parent = nullptr);
    void accept() override;

private:
    void Store();
    void Cut();
    void Paste();
    void ToggleAll();
    void ChooseAction();
    KeyFrame Key() const;

    CDoc& doc_;
    Element& element_;
    int index_;
    KeyFrame& clipboard_;
    bool cameraKey_;
    std::string moviePath_;
    InfoDialogs& frames_;
    QLineEdit* start_;
    QLineEdit* hold_;
    QPushButton* all_;
    QLineEdit* eastWest_;
    QLineEdit* northSouth_;
    QLineEdit* upDown_;
    QLineEdit* width_;
    QLineEdit* pan_;
    QLineEdit* tilt_;
    QComboBox* opacity_;
    QPushButton* action_;
};
