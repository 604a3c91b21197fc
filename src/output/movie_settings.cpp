/*
 * Keeps the movie export choices in the profile and names each format for display and for the file
 * dialog. Reading maps a stored format outside the enum's range to AVI. Writing stops at the first
 * profile write that fails.
 */
#include "output/movie_settings.h"

#include "platform/profile_store.h"

#include <cmath>
#include <cstdio>

MovieSettings ReadMovieSettings(const ProfileStore& profile, int showFrameRate) {
    MovieSettings settings;
    const int format = profile.Get(Settings::MovieFormat);
    settings.format = format >= 0 && format <= static_cast<int>(MovieFormat::Gltf)
                          ? static_cast<MovieFormat>(format)
                          : MovieFormat::Avi;
    // The stored rate counts hundredths of a frame per second: 2500 reads as 25.0.
    settings.frameRate = profile.Get(Settings::MovieFrameRate(showFrameRate)) / 100.0;
    settings.width = profile.Get(Settings::MovieWidth);
    settings.height = profile.Get(Settings::MovieHeight);
    settings.burnIn = profile.GetFlag(Settings::MovieBurnIn);
    return settings;
}

bool WriteMovieSettings(ProfileStore& profile, const MovieSettings& settings) {
    // Rounded to the nearest hundredth: 29.97 gives about 2996.9999, plus 0.5 floors to 2997.
    const int rate = static_cast<int>(std::floor(settings.frameRate * 100 + 0.5));
    return profile.Write(Settings::MovieHeight, settings.height) &&
           profile.Write(Settings::MovieWidth, settings.width) &&
           profile.Write(Settings::MovieFrameRate(rate), rate) &&
           profile.Write(Settings::MovieFormat, static_cast<int>(settings.format)) &&
           profile.Write(Settings::MovieBurnIn, settings.burnIn ? 1 : 0);
}

const char* MovieFormatName(MovieFormat format) {
    switch (format) {
    case MovieFormat::Avi:
        return "AVI File";
    case MovieFormat::Vrml:
        return "VRML File";
    case MovieFormat::Targa16:
        return "16-bit TGA Files";
    case MovieFormat::Gltf:
        return "glTF 2.0 Binary (*.glb)";
    case MovieFormat::Targa24:
        break;
    }
    // Targa24, and any value outside the enum, ends here.
    return "24-bit TGA Files";
}

bool IsSceneFormat(MovieFormat format) {
    return format == MovieFormat::Vrml || format == MovieFormat::Gltf;
}

std::string FrameRateText(double frameRate) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", frameRate);
    return text;
}

MovieFileChoice MovieFileChoiceFor(MovieFormat format) {
    switch (format) {
    case MovieFormat::Vrml:
        return {"VRML 2.0 Files (*.wrl)|*.wrl|All Files *.*|*.*||", "wrl"};
    case MovieFormat::Avi:
        return {"AVI Files (*.avi)|*.avi|All Files *.*|*.*||", "avi"};
    case MovieFormat::Gltf:
        // The binary form is listed first and its extension is the default; a .gltf path writes
        // JSON text instead.
        return {"glTF 2.0 Binary (*.glb)|*.glb|glTF 2.0 (*.gltf)|*.gltf|All Files *.*|*.*||",
                "glb"};
    case MovieFormat::Targa16:
    case MovieFormat::Targa24:
        break;
    }
    // Filters are description and pattern pairs split by '|' and ended by '||'; the second member
    // is the default extension.
    return {"Targa Files (*.tga)|*.tga|All Files *.*|*.*||", "tga"};
}
