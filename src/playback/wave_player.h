#pragma once

#include "model/media_hooks.h"

#include "playback/wave_file.h"
#include "playback/wave_output.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class Prompter;

// Plays one sound track from a RIFF/WAVE file through ALSA while the show plays, and measures
// how many show frames a sound file lasts. Open, Play, Stop and LengthInFrames run on the
// user-interface thread; a feeding thread of the player's own refills the two buffers, in turn,
// as the device takes them. Frame rates are frames per second x 100.
class WavePlayer {
public:
    static constexpr uint32_t BufferSize = 4096; // bytes per buffer, cut to whole sample frames

    // `device` is an ALSA device name ("default" unless the settings say otherwise).
    WavePlayer(Prompter& prompter, std::string device);
    ~WavePlayer();
    WavePlayer(const WavePlayer&) = delete;
    WavePlayer& operator=(const WavePlayer&) = delete;

    // Reads a file's format and finds its sound data; unless `checkOnly`, keeps it open at
    // `startFrame` show frames into the sound with the first two buffers filled. False, with a
    // message for a file that is not RIFF/WAVE, and without one for an unreadable file or a
    // start beyond the data.
    bool Open(const std::string& path, int32_t startFrame, int32_t frameRate, bool checkOnly);
    // The last file's sound data in show frames.
    uint64_t LengthInFrames(int32_t frameRate) const;
    // Opens the device and streams the last file given to Open from `startFrame` show frames
    // into it. False when nothing plays: with a message when the format fails, and the first
    // time the device cannot be opened (a machine without a working device stays so, and is
    // told once rather than on every play).
    bool Play(int32_t startFrame, int32_t frameRate);
    // Stops streaming and releases the device and the file; safe at any moment, from any state,
    // as often as wanted.
    void Stop();
    bool IsPlaying() const { return playing_; }
    // True once every byte of the track has gone to the device (which then stays silent).
    bool TrackEnded() const { return trackEnded_; }

    // While set, a device that cannot be opened is told on the status line rather than in a
    // message box: nothing may stand over a picture being recorded.
    void SetFailuresOnStatusLine(bool onStatusLine) { failuresOnStatusLine_ = onStatusLine; }

    const WaveFormat& Format() const { return format_; }
    const std::string& FilePath() const { return filePath_; }

private:
    struct Buffer {
        std::vector<uint8_t> bytes;
        size_t length = 0;
        bool queued = false;
    };

    bool Fill();
    void Feed();
    void TellDeviceFailure(int result);
    void CloseFile();

    Prompter& prompter_;
    std::string device_;
    WaveOutput output_;
    std::FILE* file_ = nullptr;
    std::string filePath_;
    WaveFormat format_;
    uint32_t dataBytes_ = 0;
    uint32_t position_ = 0; // bytes of the data queued, the start offset included
    uint8_t nextHeader_ = 0;
    std::array<Buffer, 2> headers_;
    std::atomic<bool> playing_{false};
    std::atomic<bool> trackEnded_{false};
    bool deviceFailureTold_ = false;
    bool failuresOnStatusLine_ = false;
    std::thread feeder_;
};

// The length of a sound file in show frames, as a sound added to a scene takes it: nothing
// when the file cannot be read or holds no sound (its problems are told through `prompter`).
std::optional<int32_t> LengthInFrames(const std::string& path, int32_t frameRate,
                                      Prompter& prompter);

// The document's question of how long an added sound lasts, answered from its file.
class WaveSoundHooks : public SoundHooks {
public:
    explicit WaveSoundHooks(Prompter& prompter) : prompter_(prompter) {}
    std::optional<int32_t> SoundLength(const std::string& path, int32_t rate) override {
        return LengthInFrames(path, rate, prompter_);
    }

private:
    Prompter& prompter_;
};
