#pragma once

#include <QDialog>

#include <array>

class CDoc;
class QComboBox;
class QLineEdit;

// "Preferences": the show's frame rate, picture shape, stage units, reticle and cameras, each
// picked from a list or typed, and the serial device behind each deck control port. OK hands
// the five texts to the document and the profile, and writes the devices.
class CPreferencesDlg : public QDialog {
    Q_OBJECT
public:
    CPreferencesDlg(CDoc& doc, QWidget* parent = nullptr);

    QComboBox* FrameRate() const { return frameRate_; }
    QComboBox* Aspect() const { return aspect_; }
    QComboBox* Units() const { return units_; }
    QComboBox* Reticle() const { return reticle_; }
    QComboBox* Cameras() const { return cameras_; }
    // The device of deck control port "Com N" (1-4).
    QLineEdit* VtrDevice(int port) const { return vtrDevices_[static_cast<size_t>(port - 1)]; }

    void accept() override;

private:
    CDoc& doc_;
    QComboBox* frameRate_;
    QComboBox* aspect_;
    QComboBox* units_;
    QComboBox* reticle_;
    QComboBox* cameras_;
    std::array<QLineEdit*, 4> vtrDevices_{};
};

// Shows the dialog; true when the user pressed OK.
bool RunPreferences(CDoc& doc, QWidget* parent);
