#pragma once

#include "output/avi_codecs.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

// The fixed quantiser (2 finest to 31 coarsest) for a quality of 1 to 100.
int AviQuantiser(int quality);

// A movie's frames a second as a fraction.
struct AviFrameRate {
    int numerator = 30;
    int denominator = 1;
};
// The rate a movie is written at: the NTSC rates (23.976, 29.97, 59.94) exactly, as N x 1000 /
// 1001, so that picture keeps to sound and timecode over an hour; any other rate in whole
// frames, rounded down after adding 0.05.
AviFrameRate AviRateFor(double frameRate);

// Writes an AVI movie through FFmpeg on a thread of its own, so that the frames of the next
// picture are drawn while this one is compressed. The file is written under a temporary name
// beside the chosen one and takes its name only when it is finished.
class AviEncoder {
public:
    AviEncoder() = default;
    ~AviEncoder();
    AviEncoder(const AviEncoder&) = delete;
    AviEncoder& operator=(const AviEncoder&) = delete;

    // Starts a movie of width x height at `rate`; false, with `error` naming the reason, when
    // the file, the stream or the codec cannot be opened.
    bool Open(const std::string& path, const AviOptions& options, int width, int height,
              AviFrameRate rate, std::string& error);
    bool IsOpen() const { return format_ != nullptr; }
    // Queues one picture (bottom row first, red, green, blue, alpha) as sample `sample`,
    // taking its buffer and handing back one the encoder is done with (so no picture is
    // copied); waits while the encoder is behind. False once encoding has failed.
    bool Write(int64_t sample, std::vector<uint8_t>& rgba);
    // Compresses what is queued, finishes the file and gives it its name.
    bool Finish(std::string& error);
    // Stops and removes the unfinished file.
    void Abandon();

private:
    struct Job {
        int64_t sample;
        std::vector<uint8_t> rgba;
    };
    void EncodeLoop();
    bool Encode(const Job* job); // null drains the encoder
    void Fail(const std::string& reason);
    // Waits for the thread; `discard` drops the frames still queued.
    void StopThread(bool discard);
    void Release();

    std::string path_;
    std::string temporary_;
    int width_ = 0;
    int height_ = 0;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVStream* stream_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    std::vector<std::vector<uint8_t>> spares_; // buffers of encoded pictures, to be reused
    bool closing_ = false;
    bool failed_ = false;
    std::string error_;
};
