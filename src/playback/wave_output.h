#pragma once

#include "playback/wave_file.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

typedef struct _snd_pcm snd_pcm_t;

// Whether a format can go to the sound device as it is: PCM of 8, 16, 24 or 32 bits, float of
// 32 or 64 bits (plain or extensible), with whole sample frames.
bool IsPlayableFormat(const WaveFormat& format);

// One ALSA playback stream. The user-interface thread opens and closes it; the feeding thread
// writes to it; Interrupt, from any thread, makes a waiting Write give up at once.
class WaveOutput {
public:
    WaveOutput() = default;
    ~WaveOutput();
    WaveOutput(const WaveOutput&) = delete;
    WaveOutput& operator=(const WaveOutput&) = delete;

    // Opens a device by its ALSA name for a playable format: 0, or ALSA's (negative) error code
    // (-EBUSY when another program holds the device).
    int Open(const std::string& device, const WaveFormat& format);
    bool IsOpen() const { return pcm_ != nullptr; }
    // Writes whole sample frames, waiting for room without spinning; false when interrupted or
    // when the device fails.
    bool Write(const uint8_t* bytes, size_t count);
    // Starts a stream that holds too little sound to have started by itself.
    void StartIfWaiting();
    void Interrupt();
    // Drops whatever is queued and closes the device. Only when no Write runs.
    void Close();

private:
    bool WaitForRoom();

    snd_pcm_t* pcm_ = nullptr;
    int wake_ = -1; // an eventfd that Interrupt signals
    std::atomic<bool> interrupted_{false};
    size_t frameBytes_ = 1;
};
