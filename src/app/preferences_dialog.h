#pragma once

#include <QDialog>

class CDoc;
class QComboBox;

// "Preferences": the show's frame rate, picture shape, stage units, reticle and cameras, each
// picked from a list or typed. OK hands the five texts to the document and the profile.
class CPreferencesDlg : public QDialog {
    Q_OBJECT
public:
    CPreferencesDlg(CDoc& doc, QWidget* parent = nullptr);

    QComboBox* FrameRate() const { return frameRate_; }
    QComboBox* Aspect() const { return aspect_; }
    QComboBox* Units() const { return units_; }
    QComboBox* Reticle() const { return reticle_; }
    QComboBox* Cameras() const { return cameras_; }

    void accept() override;

private:
    CDoc& doc_;
    QComboBox* frameRate_;
    QComboBox* aspect_;
    QComboBox* units_;
    QComboBox* reticle_;
    QComboBox* cameras_;
};

// Shows the dialog; true when the user pressed OK.
bool RunPreferences(CDoc& doc, QWidget* parent);
