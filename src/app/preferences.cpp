/*
 * Converts the Preferences choices between the document's numbers and the dialog's texts, in both
 * directions. A text that names a list entry gives that entry's value exactly; any other text is
 * read as a number and clamped. ApplyPreferences sets the document's fields and writes each one to
 * the profile.
 */
#include "app/preferences.h"

#include "model/doc.h"
#include "platform/profile_store.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

const std::array<FrameRateEntry, 4> kFrameRateEntries{{
    {"Film - 24 fps", 2400},
    {"PAL - 25 fps", 2500},
    {"Drop - 29.97 fps", 2997},
    {"NTSC - 30 fps", 3000},
}};

const std::array<RatioEntry, 6> kAspectEntries{{
    {"TV - 4x3", 0.75f},
    {"Wide TV - 16x9", 0.5625f},
    {"16mm", 0.666f},
    {"Super16", 0.52f},
    {"35mm - 1.85", 0.5405f},
    {"35mm - 1.66", 0.6002f},
}};

// Same ratios as the aspect list except the first entry's name, so 0.75 reads "TV - 4x3" as an
// aspect and "TV Safe" as a reticle.
const std::array<RatioEntry, 6> kReticleEntries{{
    {"TV Safe", 0.75f},
    {"Wide TV - 16x9", 0.5625f},
    {"16mm", 0.666f},
    {"Super16", 0.52f},
    {"35mm - 1.85", 0.5405f},
    {"35mm - 1.66", 0.6002f},
}};

const std::array<const char*, 2> kUnitEntries{"Inches", "Centimeters"};
const std::array<const char*, 4> kCameraEntries{"1", "2", "3", "4"};

namespace {

std::string Printed(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

} // namespace

// 2400 gives "Film - 24 fps"; 1200 matches no entry and prints as "12.000000".
std::string FrameRateText(int frameRate) {
    for (const FrameRateEntry& entry : kFrameRateEntries)
        if (entry.frameRate == frameRate)
            return entry.text;
    return Printed(frameRate / 100.0);
}

std::string RatioText(float ratio, const std::array<RatioEntry, 6>& entries) {
    for (const RatioEntry& entry : entries)
        if (std::memcmp(&entry.ratio, &ratio, sizeof ratio) == 0) // the very same bits
            return entry.text;
    return Printed(ratio);
}

int FrameRateFromText(const std::string& text) {
    for (const FrameRateEntry& entry : kFrameRateEntries)
        if (text == entry.text)
            return entry.frameRate;
    // A typed "12" gives 1200. Text that is not a number, or any rate below 0.01 fps, becomes
    // 3000.
    const int frameRate = static_cast<int>(std::atof(text.c_str()) * 100);
    return frameRate < 1 ? 3000 : frameRate;
}

float RatioFromText(const std::string& text, const std::array<RatioEntry, 6>& entries) {
    for (const RatioEntry& entry : entries)
        if (text == entry.text)
            return entry.ratio;
    const float ratio = static_cast<float>(std::atof(text.c_str()));
    // Zero, negative and unreadable text all become 0.1; "2.35" passes through.
    return ratio <= 0.1f ? 0.1f : ratio;
}

int UnitsFromText(const std::string& text) {
    return text == kUnitEntries[0] ? 0 : 1;
}

int CamerasFromText(const std::string& text) {
    // The remainder keeps the sign of what was typed, so a negative count stays out of the
    // range the dialog accepts.
    return std::atoi(text.c_str()) % 4;
}

PreferenceTexts CurrentPreferenceTexts(const CDoc& doc) {
    return {FrameRateText(doc.FrameRate), RatioText(doc.AspectRatio, kAspectEntries),
            kUnitEntries[doc.StageUnits == 0 ? 0 : 1], RatioText(doc.ReticleRatio, kReticleEntries),
            std::to_string(doc.Cameras)};
}

namespace {

int StoredRatio(float ratio) {
    // Stores ten-thousandths as a whole number: 0.5625 becomes 5625 and 0.75 becomes 7500.
    return static_cast<int>(ratio * 10000 + 0.5f);
}

} // namespace

void ApplyPreferences(CDoc& doc, const PreferenceTexts& texts) {
    ProfileStore& profile = doc.Profile();
    // Each document field is set before its profile write, so the profile gets the parsed, clamped
    // value. The document keeps the float ratios unrounded.
    doc.FrameRate = FrameRateFromText(texts.frameRate);
    doc.AspectRatio = RatioFromText(texts.aspect, kAspectEntries);
    profile.Write(Settings::AspectRatio, StoredRatio(doc.AspectRatio));
    doc.ReticleRatio = RatioFromText(texts.reticle, kReticleEntries);
    profile.Write(Settings::ReticleRatio, StoredRatio(doc.ReticleRatio));
    doc.StageUnits = UnitsFromText(texts.units);
    doc.Cameras = CamerasFromText(texts.cameras);
    profile.Write(Settings::Cameras, doc.Cameras);
    profile.Write(Settings::FrameRate, doc.FrameRate);
    profile.Write(Settings::Units, doc.StageUnits);
}
