/*
 * Plays a wave file through a WaveOutput from two alternating buffers. Open walks the file to the
 * start frame and fills both buffers. Play stops any stream, checks the format, opens the device,
 * runs Open again so the buffers hold sound from the asked start, and starts Feed on its own
 * thread. Feed writes the buffers in turn and refills each one as the device takes it. Stop clears
 * playing_ and interrupts the output, then joins that thread before it touches the buffers, the
 * file and the device.
 */
#include "playback/wave_player.h"

#include "platform/prompter.h"

#include <algorithm>
#include <cerrno>
#include <limits>

WavePlayer::WavePlayer(Prompter& prompter, std::string device)
    : prompter_(prompter), device_(std::move(device)) {}

WavePlayer::~WavePlayer() {
    Stop();
}

bool WavePlayer::Open(const std::string& path, int32_t startFrame, int32_t frameRate,
                      bool checkOnly) {
    if (playing_)
        Stop();
    CloseFile();
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_)
        return false;
    WaveData data;
    const WaveWalk walk = WalkWaveFile(file_, startFrame, frameRate, format_, data);
    if (walk != WaveWalk::Ready) {
        CloseFile();
        if (walk == WaveWalk::NotRiff)
            prompter_.ShowError("Not a valid RIFF file");
        else if (walk == WaveWalk::NotWave)
            prompter_.ShowError("Not a valid WAV file");
        return false;
    }
    dataBytes_ = data.Bytes;
    position_ = data.Offset;
    filePath_ = path;
    if (checkOnly) {
        CloseFile();
        return true;
    }
    // Both buffers are filled before play; with less than one buffer of data the second stays
    // unqueued, and Feed ends after the first.
    Fill();
    Fill();
    return true;
}

uint64_t WavePlayer::LengthInFrames(int32_t frameRate) const {
    return WaveLengthInFrames(dataBytes_, format_, frameRate);
}

bool WavePlayer::Play(int32_t startFrame, int32_t frameRate) {
    Stop();
    if (!IsPlayableFormat(format_)) {
        prompter_.ShowError("Cannot play this kind of sound (format " +
                            std::to_string(format_.SampleTag()) + ", " +
                            std::to_string(format_.BitsPerSample) + " bits per sample)");
        return false;
    }
    const int result = output_.Open(device_, format_);
    if (result != 0) {
        Stop();
        TellDeviceFailure(result);
        return false;
    }
    if (filePath_.empty()) {
        prompter_.ShowError("No clip to play!");
        return false;
    }
    // Stop above cleared playing_, so this Open leaves the just-opened device alone.
    if (!Open(filePath_, startFrame, frameRate, false))
        return false;
    trackEnded_ = false;
    playing_ = true;
    feeder_ = std::thread(&WavePlayer::Feed, this);
    return true;
}

void WavePlayer::TellDeviceFailure(int result) {
    if (deviceFailureTold_)
        return;
    deviceFailureTold_ = true;
    const std::string problem = result == -EBUSY
                                    ? "The sound device is in use by another program"
                                    : "Error opening wave output device " + std::to_string(result);
    if (failuresOnStatusLine_)
        prompter_.SetStatusText(problem);
    else
        prompter_.ShowError(problem + (result == -EBUSY ? "" : "\n"));
}

void WavePlayer::Stop() {
    // Playing goes first, and the device is reset before the file closes, so the feeding
    // thread neither reads nor queues anything more.
    playing_ = false;
    output_.Interrupt();
    if (feeder_.joinable())
        feeder_.join();
    nextHeader_ = 0;
    position_ = 0;
    // Cleared so that a later Feed cannot write stale buffers.
    for (Buffer& header : headers_)
        header.queued = false;
    output_.Close();
    CloseFile();
}

// Reads the next piece of the data into the buffer whose turn it is; false at the end of the
// track or on a read error.
bool WavePlayer::Fill() {
    const uint32_t frameBytes = std::max<uint32_t>(format_.BlockAlign, 1);
    // Buffers hold whole frames, and at least one: a BlockAlign of 6 gives 4096 - 4 = 4092 bytes.
    const uint32_t bufferBytes = std::max(frameBytes, BufferSize - BufferSize % frameBytes);
    uint32_t count = std::min(bufferBytes, dataBytes_ - position_);
    // The last piece is cut to whole frames too: 10 bytes left at 4 a frame read 8.
    count -= count % frameBytes;
    if (count < 1 || !file_)
        return false;
    Buffer& header = headers_[nextHeader_];
    header.bytes.resize(bufferBytes);
    if (std::fread(header.bytes.data(), 1, count, file_) != count)
        return false;
    position_ += count;
    header.length = count;
    header.queued = true;
    // Buffers fill 0, 1, 0, ..., the same order in which Feed writes them.
    nextHeader_ ^= 1;
    return true;
}

// The feeding thread: hands the buffers to the device in turn and refills each as soon as the
// device has taken it, until the data runs out or Stop.
void WavePlayer::Feed() {
    for (size_t turn = 0; playing_; turn ^= 1) {
        Buffer& header = headers_[turn];
        // An unqueued buffer means the data ran out; a false Write means Stop or a device failure.
        if (!header.queued || !output_.Write(header.bytes.data(), header.length))
            break;
        header.queued = false;
        if (playing_)
            Fill();
    }
    // Still playing means the data ran out rather than Stop; a stream holding too little sound to
    // start by itself is started here.
    if (playing_)
        output_.StartIfWaiting();
    trackEnded_ = true;
}

void WavePlayer::CloseFile() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

std::optional<int32_t> LengthInFrames(const std::string& path, int32_t frameRate,
                                      Prompter& prompter) {
    // The empty device name never reaches the device: checkOnly closes the file at once, and only
    // Play opens output.
    WavePlayer probe(prompter, {});
    if (!probe.Open(path, 0, frameRate, true))
        return std::nullopt;
    // For 88,200 bytes at 44,100 bytes a second and a rate of 3000: 88200 x 3000 / 100 / 44100 =
    // 60 frames.
    const uint64_t length = probe.LengthInFrames(frameRate);
    if (length == 0)
        return std::nullopt;
    return static_cast<int32_t>(std::min<uint64_t>(length, std::numeric_limits<int32_t>::max()));
}
