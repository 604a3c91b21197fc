/*
 * Builds the compression dialog from the codecs AvailableAviCodecs reports, seeds it with clamped
 * options and reads the choice back; ChooseAviOptions runs it on the profile's stored options and
 * writes an accepted choice back there. Each combo entry carries its codec's name as item data,
 * and its row matches its index in codecs_, which ShowWhatApplies relies on to grey the boxes.
 */
#include "app/codec_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

#include <string>

CodecDialog::CodecDialog(const AviOptions& initial, QWidget* parent)
    : QDialog(parent), codecs_(AvailableAviCodecs()) {
    setWindowTitle("Video Compression");
    const AviOptions options = ClampAviOptions(initial);
    codec_ = new QComboBox(this);
    codec_->setObjectName("codec");
    for (const AviCodec& codec : codecs_) {
        codec_->addItem(codec.description, QString(codec.name));
        // With no codec matching the stored name, the box stays on its first entry, which the
        // first addItem made current.
        if (options.codec == codec.name)
            codec_->setCurrentIndex(codec_->count() - 1);
    }
    quality_ = new QSpinBox(this);
    quality_->setObjectName("quality");
    quality_->setRange(kMinQuality, kMaxQuality);
    quality_->setValue(options.quality);
    keyFrames_ = new QSpinBox(this);
    keyFrames_->setObjectName("keyFrames");
    keyFrames_->setRange(kMinKeyFrameEvery, kMaxKeyFrameEvery);
    keyFrames_->setValue(options.keyFrameEvery);

    auto* form = new QFormLayout(this);
    form->addRow("Compressor:", codec_);
    form->addRow("Quality:", quality_);
    form->addRow("Key frame every:", keyFrames_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    connect(codec_, &QComboBox::currentIndexChanged, this, &CodecDialog::ShowWhatApplies);
    // Called once by hand: the connection only fires on later changes, not for the index already
    // chosen.
    ShowWhatApplies();
}

void CodecDialog::ShowWhatApplies() {
    const int index = codec_->currentIndex();
    // An empty codec list leaves the index at -1, so codecs_ is never indexed and both boxes stay
    // enabled.
    if (index < 0)
        return;
    quality_->setEnabled(!codecs_[index].lossless);
    keyFrames_->setEnabled(codecs_[index].usesKeyFrames);
}

AviOptions CodecDialog::Options() const {
    AviOptions options;
    // The codec's name, not the description shown, is what goes back into the options.
    options.codec = codec_->currentData().toString().toStdString();
    options.quality = quality_->value();
    options.keyFrameEvery = keyFrames_->value();
    return options;
}

bool ChooseAviOptions(ProfileStore& profile, AviOptions& options, QWidget* parent) {
    // Opens on the profile's stored options rather than on `options`, which is written only on OK.
    CodecDialog dialog(ReadAviOptions(profile), parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    options = dialog.Options();
    WriteAviOptions(profile, options);
    return true;
}
