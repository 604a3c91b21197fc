#pragma once

#include <string>
#include <vector>

class ProfileStore;

// The compressors a movie can be written with: the encoders that fit an AVI and that this
// machine's FFmpeg has. The codec dialog lists them; the command line takes their names.
struct AviCodec {
    const char* name;        // what the user types and the profile keeps
    const char* description; // what the dialog shows
    const char* encoder;     // FFmpeg's encoder
    bool lossless;           // quality does not apply
    bool usesKeyFrames;      // the key-frame interval applies
    bool evenSizesOnly;      // the width and height must be even (x264's 4:2:0)
};

// The ranges of the codec choice's numbers.
inline constexpr int kMinQuality = 1;
inline constexpr int kMaxQuality = 100;
inline constexpr int kMinKeyFrameEvery = 1;
inline constexpr int kMaxKeyFrameEvery = 3000;

// The codec choice, kept between the movies of a batch and in the profile.
struct AviOptions {
    std::string codec = "mjpeg";
    int quality = 75;       // 1 (smallest file) to 100 (best picture)
    int keyFrameEvery = 15; // frames between key frames, for codecs that predict
};

// Every codec the program knows, whether present or not, in the dialog's order.
const std::vector<AviCodec>& KnownAviCodecs();
// Those whose encoder this machine's FFmpeg has.
std::vector<AviCodec> AvailableAviCodecs();
// A codec by name among the available ones; null when unknown or missing here.
const AviCodec* FindAviCodec(const std::string& name);

// Quality and key-frame interval brought into their ranges.
AviOptions ClampAviOptions(AviOptions options);

AviOptions ReadAviOptions(const ProfileStore& profile);
bool WriteAviOptions(ProfileStore& profile, const AviOptions& options);
