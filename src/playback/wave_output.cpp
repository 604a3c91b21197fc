/*
 * Sends sound frames to ALSA. The wave format picks ALSA's sample format, Open sets up a
 * non-blocking interleaved stream with an eventfd beside it, and Write pushes frames, sleeping in
 * poll on the device's descriptors and the eventfd whenever the device is full. Interrupt raises a
 * flag and signals the eventfd so that Write returns false; Close drops what is queued and frees
 * both. Open must succeed before Write, which uses the pcm_ and frameBytes_ it sets.
 */
#include "playback/wave_output.h"

#include <alsa/asoundlib.h>

#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr unsigned kLatencyMicroseconds = 100000; // what ALSA holds ahead of the speaker

// 8-bit PCM is unsigned and 24-bit is packed three bytes a sample; the rest are signed or float,
// little-endian. Any other tag or width gives nothing.
std::optional<snd_pcm_format_t> AlsaFormat(const WaveFormat& format) {
    switch (format.SampleTag()) {
    case WaveFormat::PcmTag:
        switch (format.BitsPerSample) {
        case 8:
            return SND_PCM_FORMAT_U8;
        case 16:
            return SND_PCM_FORMAT_S16_LE;
        case 24:
            return SND_PCM_FORMAT_S24_3LE;
        case 32:
            return SND_PCM_FORMAT_S32_LE;
        }
        break;
    case WaveFormat::FloatTag:
        switch (format.BitsPerSample) {
        case 32:
            return SND_PCM_FORMAT_FLOAT_LE;
        case 64:
            return SND_PCM_FORMAT_FLOAT64_LE;
        }
        break;
    }
    return std::nullopt;
}

} // namespace

bool IsPlayableFormat(const WaveFormat& format) {
    // Whole frames only: 16-bit stereo needs a BlockAlign of 2 x 2 = 4, and 24-bit stereo needs 6.
    return AlsaFormat(format) && format.Channels > 0 &&
           format.BlockAlign == format.Channels * (format.BitsPerSample / 8);
}

WaveOutput::~WaveOutput() {
    Close();
}

int WaveOutput::Open(const std::string& device, const WaveFormat& format) {
    Close();
    // Non-blocking, so that a busy device says so instead of waiting to be free.
    int result = snd_pcm_open(&pcm_, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (result < 0) {
        pcm_ = nullptr;
        return result;
    }
    // The format must have passed IsPlayableFormat, since the sample format is taken from
    // AlsaFormat unchecked. ALSA may resample, and it holds about 100 ms ahead.
    result = snd_pcm_set_params(pcm_, *AlsaFormat(format), SND_PCM_ACCESS_RW_INTERLEAVED,
                                format.Channels, format.SamplesPerSec, 1, kLatencyMicroseconds);
    if (result < 0) {
        Close();
        return result;
    }
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    interrupted_ = false;
    frameBytes_ = format.BlockAlign;
    return 0;
}

bool WaveOutput::Write(const uint8_t* bytes, size_t count) {
    // Bytes past the last whole frame are not sent: 4096 bytes at 6 a frame give 682 frames, with
    // 4 bytes left over.
    snd_pcm_uframes_t frames = count / frameBytes_;
    while (frames > 0) {
        if (interrupted_)
            return false;
        const snd_pcm_sframes_t written = snd_pcm_writei(pcm_, bytes, frames);
        // The non-blocking device answers -EAGAIN when it is full; wait for room, then offer the
        // same frames again.
        if (written == -EAGAIN) {
            if (!WaitForRoom())
                return false;
            continue;
        }
        if (written < 0) {
            // Other errors, such as an underrun, go to snd_pcm_recover; once recovered, the write
            // is tried again.
            if (snd_pcm_recover(pcm_, static_cast<int>(written), 1) < 0)
                return false;
            continue;
        }
        bytes += static_cast<size_t>(written) * frameBytes_;
        frames -= static_cast<snd_pcm_uframes_t>(written);
    }
    return true;
}

bool WaveOutput::WaitForRoom() {
    const int count = snd_pcm_poll_descriptors_count(pcm_);
    if (count <= 0)
        return false;
    std::vector<pollfd> fds(static_cast<size_t>(count) + 1);
    snd_pcm_poll_descriptors(pcm_, fds.data(), static_cast<unsigned>(count));
    fds.back() = {wake_, POLLIN, 0};
    for (;;) {
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            return false;
        if (interrupted_ || fds.back().revents)
            return false;
        unsigned short events = 0;
        // Poll can wake with nothing for playback; only a translated event ends the wait,
        // otherwise it polls again.
        snd_pcm_poll_descriptors_revents(pcm_, fds.data(), static_cast<unsigned>(count), &events);
        // An error is for the next write to report and recover from.
        if (events)
            return true;
    }
}

void WaveOutput::StartIfWaiting() {
    if (snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED)
        snd_pcm_start(pcm_);
}

void WaveOutput::Interrupt() {
    // The flag comes first so that a Write that wakes or loops sees it; the eventfd wakes one
    // asleep in poll.
    interrupted_ = true;
    if (wake_ >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const auto ignored = write(wake_, &one, sizeof one);
    }
}

void WaveOutput::Close() {
    if (pcm_) {
        // Dropping discards the queued sound instead of playing it out.
        snd_pcm_drop(pcm_);
        snd_pcm_close(pcm_);
        pcm_ = nullptr;
    }
    if (wake_ >= 0) {
        close(wake_);
        wake_ = -1;
    }
}
