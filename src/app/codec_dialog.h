#pragma once

#include "output/avi_codecs.h"

#include <QDialog>

#include <vector>

class ProfileStore;
class QComboBox;
class QSpinBox;

// "Video Compression": the encoders this machine has for an AVI, the quality and the key-frame
// interval. Quality applies to the lossy codecs, the interval to those that predict frames.
class CodecDialog : public QDialog {
    Q_OBJECT
public:
    CodecDialog(const AviOptions& initial, QWidget* parent = nullptr);
    AviOptions Options() const;

private:
    void ShowWhatApplies();

    std::vector<AviCodec> codecs_;
    QComboBox* codec_;
    QSpinBox* quality_;
    QSpinBox* keyFrames_;
};

// Runs the dialog on the profile's last choice and keeps the new one there for the next movie;
// false on Cancel.
bool ChooseAviOptions(ProfileStore& profile, AviOptions& options, QWidget* parent);
