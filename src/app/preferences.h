#pragma once

#include <array>
#include <string>

class CDoc;

// The show-wide picture and timing settings the Preferences dialog edits, each chosen from a
// list or typed. The lists and the rules that read a typed text live here, apart from the
// dialog, so that they can be checked without one.
struct RatioEntry {
    const char* text;
    float ratio; // height over width, as float32: shows store it, so it must match exactly
};
struct FrameRateEntry {
    const char* text;
    int frameRate; // frames per second x 100
};

extern const std::array<FrameRateEntry, 4> kFrameRateEntries;
extern const std::array<RatioEntry, 6> kAspectEntries;
extern const std::array<RatioEntry, 6> kReticleEntries;
extern const std::array<const char*, 2> kUnitEntries;
extern const std::array<const char*, 4> kCameraEntries;

// What the dialog shows on opening.
std::string FrameRateText(int frameRate);
std::string RatioText(float ratio, const std::array<RatioEntry, 6>& entries);

// What a chosen or typed text means. A frame rate that reads below 1 is 30 fps; a ratio at or
// below 0.1 is 0.1; the camera count is the number modulo 4.
int FrameRateFromText(const std::string& text);
float RatioFromText(const std::string& text, const std::array<RatioEntry, 6>& entries);
int UnitsFromText(const std::string& text);
int CamerasFromText(const std::string& text);

// The dialog's five texts, and what OK does with them: the document takes the values and the
// profile keeps them.
struct PreferenceTexts {
    std::string frameRate, aspect, units, reticle, cameras;
};
PreferenceTexts CurrentPreferenceTexts(const CDoc& doc);
void ApplyPreferences(CDoc& doc, const PreferenceTexts& texts);
