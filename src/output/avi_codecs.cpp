/*
 * Keeps the fixed table of codecs the program offers, filters it by what the linked FFmpeg can
 * encode, and carries the codec choice to and from the profile with its numbers clamped. The table
 * is built on first use and lives for the program, so the pointer FindAviCodec returns stays
 * valid.
 */
#include "output/avi_codecs.h"

#include "platform/profile_store.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
}

const std::vector<AviCodec>& KnownAviCodecs() {
    static const std::vector<AviCodec> codecs{
        {"mjpeg", "Motion JPEG", "mjpeg", false, false, false},
        {"mpeg4", "MPEG-4 Part 2", "mpeg4", false, true, false},
        {"h264", "H.264 (x264)", "libx264", false, true, true},
        {"ffv1", "FFV1 (lossless)", "ffv1", true, false, false},
        {"huffyuv", "HuffYUV (lossless)", "huffyuv", true, false, false},
        {"utvideo", "Ut Video (lossless)", "utvideo", true, false, false},
        {"png", "PNG frames (lossless)", "png", true, false, false},
        {"rawvideo", "Uncompressed", "rawvideo", true, false, false},
    };
    return codecs;
}

std::vector<AviCodec> AvailableAviCodecs() {
    std::vector<AviCodec> available;
    for (const AviCodec& codec : KnownAviCodecs())
        if (avcodec_find_encoder_by_name(codec.encoder))
            available.push_back(codec);
    return available;
}

const AviCodec* FindAviCodec(const std::string& name) {
    for (const AviCodec& codec : KnownAviCodecs())
        if (name == codec.name)
            return avcodec_find_encoder_by_name(codec.encoder) ? &codec : nullptr;
    return nullptr;
}

AviOptions ClampAviOptions(AviOptions options) {
    options.quality = std::clamp(options.quality, kMinQuality, kMaxQuality);
    options.keyFrameEvery = std::clamp(options.keyFrameEvery, kMinKeyFrameEvery, kMaxKeyFrameEvery);
    return options;
}

// Profile values are clamped, so a quality of 0 reads back as 1 and a key-frame interval of 5000
// as 3000.
AviOptions ReadAviOptions(const ProfileStore& profile) {
    AviOptions options;
    options.codec = profile.Get(Settings::MovieCodec);
    options.quality = profile.Get(Settings::MovieQuality);
    options.keyFrameEvery = profile.Get(Settings::MovieKeyFrameEvery);
    return ClampAviOptions(options);
}

// The && stops at the first failed write, leaving later settings unwritten.
bool WriteAviOptions(ProfileStore& profile, const AviOptions& options) {
    return profile.Write(Settings::MovieCodec, options.codec) &&
           profile.Write(Settings::MovieQuality, options.quality) &&
           profile.Write(Settings::MovieKeyFrameEvery, options.keyFrameEvery);
}
