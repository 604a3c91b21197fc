#pragma once

#include "support/temp_dir.h"

#include <cstdlib>
#include <string>

// Points ALSA, for the whole test program, at a configuration of our own (before anything
// opens a sound device): "default" is a file plugin over the null device, so every byte played
// lands in a capture file; "busy" is a plugin that answers as a device another program holds;
// "nocard" is the first device of a sound card the machine does not have.
// The null device does not keep time: sound goes out as fast as it is written.
class AlsaCapture {
public:
    static AlsaCapture& Get() {
        static AlsaCapture capture;
        return capture;
    }

    std::string CapturePath() const { return (dir_ / "capture.raw").string(); }
    std::string Captured() const { return ReadText(dir_ / "capture.raw"); }
    void Clear() const { WriteText(dir_ / "capture.raw", ""); }

private:
    AlsaCapture() {
        const auto config = dir_ / "asound.conf";
        WriteText(config, "pcm.!default { type file slave.pcm { type null } file \"" +
                              CapturePath() +
                              "\" format \"raw\" }\n"
                              "pcm_type.busy { lib \"" KESTREL_BUSY_PCM "\" }\n"
                              "pcm.busy { type busy }\n"
                              "pcm.nocard { type hw card 31 }\n");
        setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
    }

    TempDir dir_;
};
