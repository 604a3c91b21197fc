#pragma once

#include <string>

class ProfileStore;

// What a movie is made as: the order of the Make a Movie dialog's format list.
enum class MovieFormat : int { Avi = 0, Vrml = 1, Targa16 = 2, Targa24 = 3, Gltf = 4 };

// The Make a Movie dialog's values that outlive it (the start and end frames do not).
struct MovieSettings {
    MovieFormat format = MovieFormat::Avi;
    double frameRate = 30; // output frames per second
    int width = 720;
    int height = 484;
    bool burnIn = false; // show, scene and timecode in a strip along each picture's bottom
};

// The profile's Movie section; the rate defaults to the show's (frames per second x 100).
MovieSettings ReadMovieSettings(const ProfileStore& profile, int showFrameRate);
// Writes them all; the rate is kept as frames per second x 100, rounded.
bool WriteMovieSettings(ProfileStore& profile, const MovieSettings& settings);

// The dialog's list entry for a format: "AVI File", "VRML File", "16-bit TGA Files",
// "24-bit TGA Files", "glTF 2.0 Binary (*.glb)".
const char* MovieFormatName(MovieFormat format);
// The rate as the dialog shows it: "%.2f".
std::string FrameRateText(double frameRate);

// Formats that write the show as a 3-D scene rather than as pictures.
bool IsSceneFormat(MovieFormat format);

// The save dialog's filter and default extension for a format.
struct MovieFileChoice {
    const char* filter;
    const char* extension;
};
MovieFileChoice MovieFileChoiceFor(MovieFormat format);
