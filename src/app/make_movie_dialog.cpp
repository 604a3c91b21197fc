/*
 * Builds the Make a Movie form from a starting choice and reads its fields back into a
 * MakeMovieChoice. AskMakeMovie seeds it from the profile's stored movie settings with the range 0
 * to the show's length, runs it modally, and on OK stores the chosen settings, but never the
 * range, back in the profile.
 */
#include "app/make_movie_dialog.h"

#include "model/timecode.h"
#include "platform/profile_store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

#include <cstdlib>
#include <string>

namespace {

QLineEdit* MakeField(QWidget* parent, const char* name, const std::string& text) {
    auto* edit = new QLineEdit(QString::fromStdString(text), parent);
    edit->setObjectName(name);
    return edit;
}

std::string TextOf(const QLineEdit* edit) {
    return edit->text().toStdString();
}

} // namespace

MakeMovieDialog::MakeMovieDialog(const MakeMovieChoice& initial, int32_t showFrameRate,
                                 QWidget* parent)
    : QDialog(parent), showFrameRate_(showFrameRate), initial_(initial) {
    setWindowTitle("Make a Movie");
    format_ = new QComboBox(this);
    format_->setObjectName("format");
    // Rows go in the order of the MovieFormat values: the constructor and Choice() turn row number
    // and format into each other by a plain cast, so a row out of order would pick the wrong
    // format.
    for (MovieFormat format : {MovieFormat::Avi, MovieFormat::Vrml, MovieFormat::Targa16,
                               MovieFormat::Targa24, MovieFormat::Gltf})
        format_->addItem(MovieFormatName(format));
    format_->setCurrentIndex(static_cast<int>(initial.settings.format));
    start_ = MakeField(this, "start", FormatTimecode(initial.start, showFrameRate));
    end_ = MakeField(this, "end", FormatTimecode(initial.end, showFrameRate));
    rate_ = MakeField(this, "rate", FrameRateText(initial.settings.frameRate));
    width_ = MakeField(this, "width", std::to_string(initial.settings.width));
    height_ = MakeField(this, "height", std::to_string(initial.settings.height));
    burnIn_ = new QCheckBox("Burn in show, scene and timecode", this);
    burnIn_->setObjectName("burnIn");
    burnIn_->setChecked(initial.settings.burnIn);
    // Only pictures carry burnt-in text: a VRML world or a glTF scene has none.
    auto offerBurnIn = [this](int format) {
        burnIn_->setEnabled(!IsSceneFormat(static_cast<MovieFormat>(format)));
    };
    offerBurnIn(format_->currentIndex());
    // Runs again on every format change, so VRML or glTF greys the box and a picture format offers
    // it again; a greyed box keeps its checked state, and Choice() reads that state either way.
    connect(format_, &QComboBox::currentIndexChanged, this, offerBurnIn);

    auto* form = new QFormLayout(this);
    form->addRow("Format:", format_);
    form->addRow("Start Frame:", start_);
    form->addRow("End Frame:", end_);
    form->addRow("Frame Rate:", rate_);
    form->addRow("Image Width:", width_);
    form->addRow("Image Height:", height_);
    form->addRow(burnIn_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

MakeMovieChoice MakeMovieDialog::Choice() const {
    MakeMovieChoice choice;
    choice.settings.format = static_cast<MovieFormat>(format_->currentIndex());
    choice.start = ParseTimecode(initial_.start, TextOf(start_), showFrameRate_);
    choice.end = ParseTimecode(initial_.end, TextOf(end_), showFrameRate_);
    // Text is read as far as it parses: "25 fps" gives 25 and "abc" gives 0. The values go out as
    // typed, with no range applied here.
    choice.settings.frameRate = std::strtod(TextOf(rate_).c_str(), nullptr);
    choice.settings.width = std::atoi(TextOf(width_).c_str());
    choice.settings.height = std::atoi(TextOf(height_).c_str());
    choice.settings.burnIn = burnIn_->isChecked();
    return choice;
}

// The format is set before the list is disabled; the index change fires currentIndexChanged, which
// enables the burn-in box, since AVI holds pictures.
void MakeMovieDialog::LockToAvi() {
    format_->setCurrentIndex(static_cast<int>(MovieFormat::Avi));
    format_->setEnabled(false);
}

std::optional<MakeMovieChoice> AskMakeMovie(ProfileStore& profile, int32_t showFrameRate,
                                            int32_t showLength, QWidget* parent, bool aviOnly) {
    MakeMovieChoice initial;
    initial.settings = ReadMovieSettings(profile, showFrameRate);
    initial.end = showLength;
    // Kept before the dialog runs so that an AVI-only run can put the stored format back.
    const MovieFormat stored = initial.settings.format;
    MakeMovieDialog dialog(initial, showFrameRate, parent);
    if (aviOnly)
        dialog.LockToAvi();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    MakeMovieChoice choice = dialog.Choice();
    // With stored format VRML and aviOnly, the movie is made as AVI but VRML is what the profile
    // keeps.
    MovieSettings kept = choice.settings;
    if (aviOnly)
        kept.format = stored;
    WriteMovieSettings(profile, kept);
    return choice;
}
