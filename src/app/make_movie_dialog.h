#pragma once

#include "output/movie_settings.h"

#include <QDialog>

#include <cstdint>
#include <optional>

class ProfileStore;
class QCheckBox;
class QComboBox;
class QLineEdit;

// What the Make a Movie dialog hands back: the kept settings and the range to write.
struct MakeMovieChoice {
    MovieSettings settings;
    int32_t start = 0;
    int32_t end = 0;
};

// "Make a Movie": the format, the range as timecode, the output rate, the picture size and
// whether the show, scene and timecode are burnt into the pictures.
class MakeMovieDialog : public QDialog {
    Q_OBJECT
public:
    // `showFrameRate` is the show's rate in frames per second x 100, for the timecodes.
    MakeMovieDialog(const MakeMovieChoice& initial, int32_t showFrameRate,
                    QWidget* parent = nullptr);
    // The fields read back: the rate as a decimal number, the sizes as whole numbers.
    MakeMovieChoice Choice() const;
    // Only AVI can be chosen: the format list shows it, greyed.
    void LockToAvi();

private:
    int32_t showFrameRate_;
    MakeMovieChoice initial_;
    QComboBox* format_;
    QLineEdit* start_;
    QLineEdit* end_;
    QLineEdit* rate_;
    QLineEdit* width_;
    QLineEdit* height_;
    QCheckBox* burnIn_;
};

// Runs the dialog on the profile's Movie settings and the range from 0 to the show's length,
// and on OK writes the settings back. Nothing on Cancel. With `aviOnly` (batch recording's
// AVI files) the format stays AVI, and the format kept in the settings stays as it was.
std::optional<MakeMovieChoice> AskMakeMovie(ProfileStore& profile, int32_t showFrameRate,
                                            int32_t showLength, QWidget* parent,
                                            bool aviOnly = false);
