/*
 * Compresses rendered RGBA pictures into an AVI through FFmpeg on a worker thread. Open builds the
 * output, codec, scaler and frame, then starts EncodeLoop; Write passes pictures through a queue
 * bounded by kQueueLength, guarded by mutex_ and woken through changed_, and takes back encoded
 * buffers from spares_. Finish lets the thread empty the queue and drain the encoder, writes the
 * trailer and renames the temporary file. Abandon, also run by Open and the destructor, drops the
 * queue, frees the FFmpeg objects and deletes the temporary file; Fail keeps the first error and
 * wakes both sides.
 */
#include "output/avi_encoder.h"

#include "platform/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

// Frames waiting for the encoder: enough to keep both threads busy, few enough to bound memory.
constexpr size_t kQueueLength = 3;

std::string FfmpegError(int code) {
    // The zeroed buffer keeps the returned text a terminated string whatever av_strerror writes.
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

bool Offers(const AVPixelFormat* formats, AVPixelFormat wanted) {
    // FFmpeg's format lists end with AV_PIX_FMT_NONE; a null list offers nothing.
    for (const AVPixelFormat* f = formats; f && *f != AV_PIX_FMT_NONE; ++f)
        if (*f == wanted)
            return true;
    return false;
}

// Motion JPEG wants full-range 4:2:0 and the predicting codecs limited-range 4:2:0, as players
// expect; lossless codecs keep the picture's colours exactly in the closest form they take.
AVPixelFormat PixelFormatFor(const AVCodec& encoder, bool lossless) {
    if (std::strcmp(encoder.name, "mjpeg") == 0 && Offers(encoder.pix_fmts, AV_PIX_FMT_YUVJ420P))
        return AV_PIX_FMT_YUVJ420P;
    if (!lossless && Offers(encoder.pix_fmts, AV_PIX_FMT_YUV420P))
        return AV_PIX_FMT_YUV420P;
    // An encoder listing no formats gets packed BGR24; otherwise FFmpeg picks the listed format
    // that loses least from RGB24.
    if (!encoder.pix_fmts)
        return AV_PIX_FMT_BGR24;
    return avcodec_find_best_pix_fmt_of_list(encoder.pix_fmts, AV_PIX_FMT_RGB24, 0, nullptr);
}

// Quality 100 is the finest quantiser (2) or x264's constant rate factor 0; 1 the coarsest.
void SetQuality(AVCodecContext& context, const AviCodec& codec, int quality) {
    // Quality 75 gives x264 crf 25 x 51 / 100 = 12, and other codecs quantiser 9 scaled by
    // FF_QP2LAMBDA; quality 1 gives crf 50 or quantiser 31.
    if (codec.lossless)
        return;
    if (std::string(codec.encoder) == "libx264") {
        av_opt_set_int(context.priv_data, "crf", (100 - quality) * 51 / 100, 0);
        return;
    }
    context.flags |= AV_CODEC_FLAG_QSCALE;
    context.global_quality = FF_QP2LAMBDA * AviQuantiser(quality);
}

// The converter from the rendered pictures. Full-range 4:2:0 is asked for as plain 4:2:0 with
// a full-range output, the form the scaler takes without complaint.
SwsContext* MakeScaler(int width, int height, AVPixelFormat format) {
    const bool fullRange = format == AV_PIX_FMT_YUVJ420P;
    // Source and destination sizes match, so the scaler only converts colour.
    SwsContext* scaler = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height,
                                        fullRange ? AV_PIX_FMT_YUV420P : format, SWS_BICUBIC,
                                        nullptr, nullptr, nullptr);
    if (scaler && fullRange) {
        const int* coefficients = sws_getCoefficients(SWS_CS_ITU601);
        // The two 1s mark both source and destination as full range with ITU-601 coefficients;
        // brightness 0 and contrast and saturation of 1 << 16 (unity) leave the picture as it is.
        sws_setColorspaceDetails(scaler, coefficients, 1, coefficients, 1, 0, 1 << 16, 1 << 16);
    }
    return scaler;
}

} // namespace

int AviQuantiser(int quality) {
    // Quality 100 gives 2, 75 gives 2 + 25 x 29 / 99 = 9, 1 gives 31; quality must already lie in
    // 1 to 100.
    return 2 + (100 - quality) * 29 / 99;
}

AviFrameRate AviRateFor(double frameRate) {
    // 29.97 lies within 0.01 of 30000/1001 and becomes {30000, 1001}; 24.96 becomes floor(25.01) =
    // 25 over 1; any rate below 0.95 becomes 1.
    for (const int whole : {24, 30, 60})
        if (std::abs(frameRate - whole * 1000.0 / 1001) < 0.01)
            return {whole * 1000, 1001};
    return {std::max(1, static_cast<int>(std::floor(frameRate + 0.05))), 1};
}

AviEncoder::~AviEncoder() {
    Abandon();
}

bool AviEncoder::Open(const std::string& path, const AviOptions& options, int width, int height,
                      AviFrameRate rate, std::string& error) {
    // Reopening first drops any movie in progress and its temporary file.
    Abandon();
    // FFmpeg and the encoders speak on stderr (x264 prints its statistics when it closes); a
    // failure reaches the user as one line of ours instead.
    av_log_set_level(AV_LOG_QUIET);
    const AviCodec* codec = FindAviCodec(options.codec);
    const AVCodec* encoder = codec ? avcodec_find_encoder_by_name(codec->encoder) : nullptr;
    if (!encoder) {
        error = "the codec \"" + options.codec + "\" is not available here";
        return false;
    }
    if (codec->evenSizesOnly && (width % 2 != 0 || height % 2 != 0)) {
        error = "the codec \"" + options.codec + "\" cannot write " + std::to_string(width) + "x" +
                std::to_string(height) + " pictures: it needs an even width and height";
        return false;
    }
    path_ = path;
    width_ = width;
    height_ = height;
    std::string why;
    if (!MakeTemporaryFor(path, temporary_, why)) {
        error = "cannot create the file (" + why + ")";
        return false;
    }

    // From here each failure goes through Abandon, which frees whatever was made and removes the
    // temporary file.
    auto fail = [&](const std::string& reason) {
        error = reason;
        Abandon();
        return false;
    };
    if (avformat_alloc_output_context2(&format_, nullptr, "avi", temporary_.c_str()) < 0)
        return fail("the AVI writer is not available");
    stream_ = avformat_new_stream(format_, nullptr);
    codec_ = avcodec_alloc_context3(encoder);
    if (!stream_ || !codec_)
        return fail("out of memory");
    codec_->width = width;
    codec_->height = height;
    // The time base is one tick per frame, so {30000, 1001} gives ticks of 1001/30000 s and a
    // picture's sample number is its pts.
    codec_->time_base = AVRational{rate.denominator, rate.numerator};
    codec_->framerate = AVRational{rate.numerator, rate.denominator};
    codec_->pix_fmt = PixelFormatFor(*encoder, codec->lossless);
    // Codecs that do not predict make every frame a key frame; with no B-frames, packets come out
    // in the order frames go in.
    codec_->gop_size = codec->usesKeyFrames ? options.keyFrameEvery : 1;
    codec_->max_b_frames = 0;
    // Zero lets FFmpeg choose the number of threads.
    codec_->thread_count = 0;
    SetQuality(*codec_, *codec, options.quality);
    // Global headers must be asked for before avcodec_open2 so the codec puts them in extradata
    // for the container.
    if (format_->oformat->flags & AVFMT_GLOBALHEADER)
        codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int result = avcodec_open2(codec_, encoder, nullptr);
    if (result < 0)
        return fail("the codec \"" + options.codec + "\" refused the picture (" +
                    FfmpegError(result) + ")");
    // The stream's parameters are copied after opening, once the codec has filled them in.
    avcodec_parameters_from_context(stream_->codecpar, codec_);
    stream_->time_base = codec_->time_base;
    stream_->avg_frame_rate = codec_->framerate;
    result = avio_open(&format_->pb, temporary_.c_str(), AVIO_FLAG_WRITE);
    if (result < 0)
        return fail("cannot write the file (" + FfmpegError(result) + ")");
    // Writing the header may change stream_->time_base, which is why Encode rescales each packet
    // to it.
    result = avformat_write_header(format_, nullptr);
    if (result < 0)
        return fail("cannot start the AVI stream (" + FfmpegError(result) + ")");
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    scaler_ = MakeScaler(width, height, codec_->pix_fmt);
    if (!frame_ || !packet_ || !scaler_)
        return fail("out of memory");
    frame_->format = codec_->pix_fmt;
    frame_->width = width;
    frame_->height = height;
    if (av_frame_get_buffer(frame_, 0) < 0)
        return fail("out of memory");
    // failed_ and error_ may still hold an earlier movie's failure, since Abandon does not reset
    // them.
    closing_ = false;
    failed_ = false;
    error_.clear();
    // The thread starts last, once every object it uses exists.
    thread_ = std::thread(&AviEncoder::EncodeLoop, this);
    return true;
}

bool AviEncoder::Write(int64_t sample, std::vector<uint8_t>& rgba) {
    std::unique_lock lock(mutex_);
    // Waits while kQueueLength pictures are queued; a failure also wakes it, through Fail.
    changed_.wait(lock, [&] { return failed_ || queue_.size() < kQueueLength; });
    // No joinable thread means no movie is open or it has finished.
    if (failed_ || !thread_.joinable())
        return false;
    // The caller's buffer goes into the queue, and rgba gets an already encoded picture's buffer
    // when one is spare, otherwise it is left empty.
    queue_.push_back({sample, std::move(rgba)});
    rgba.clear();
    if (!spares_.empty()) {
        rgba.swap(spares_.back());
        spares_.pop_back();
    }
    changed_.notify_all();
    return true;
}

void AviEncoder::EncodeLoop() {
    for (;;) {
        std::unique_lock lock(mutex_);
        // After closing_ is set the loop still empties the queue, leaving only when it finds the
        // queue empty or a failure recorded.
        changed_.wait(lock, [&] { return closing_ || !queue_.empty(); });
        if (queue_.empty() || failed_)
            break;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        changed_.notify_all();
        // The lock is released around Encode so Write can queue the next picture while this one
        // compresses.
        lock.unlock();
        const bool encoded = Encode(&job);
        lock.lock();
        spares_.push_back(std::move(job.rgba));
        lock.unlock();
        // A failed Encode has already called Fail, so the thread ends without draining.
        if (!encoded)
            return;
    }
    // After the last picture a null job drains the packets the encoder still holds.
    if (!failed_)
        Encode(nullptr);
}

bool AviEncoder::Encode(const Job* job) {
    int result = 0;
    if (job) {
        // The encoder may still hold the previous frame's buffers; making the frame writable gives
        // fresh ones instead of overwriting them.
        if (av_frame_make_writable(frame_) < 0) {
            Fail("out of memory");
            return false;
        }
        // Rows run bottom up: start at the top row and step backwards.
        const size_t row = static_cast<size_t>(width_) * 4;
        // A 4x2 picture has 16-byte rows: the source starts at byte 16, the top row, and steps
        // back 16 bytes a row.
        const uint8_t* source[1] = {job->rgba.data() + row * (height_ - 1)};
        const int stride[1] = {-width_ * 4};
        sws_scale(scaler_, source, stride, 0, height_, frame_->data, frame_->linesize);
        frame_->pts = job->sample;
        // The fixed quantiser is asked for on every frame, as FFmpeg's own tool does.
        frame_->quality = codec_->global_quality;
        result = avcodec_send_frame(codec_, frame_);
    } else {
        result = avcodec_send_frame(codec_, nullptr);
    }
    // One send may yield any number of packets; EAGAIN (wants more input) and EOF (fully drained)
    // both end the call with success.
    while (result >= 0) {
        result = avcodec_receive_packet(codec_, packet_);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0)
            break;
        av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
        packet_->stream_index = stream_->index;
        result = av_interleaved_write_frame(format_, packet_);
    }
    // Reached when sending, receiving or writing fails.
    Fail("cannot write a frame (" + FfmpegError(result) + ")");
    return false;
}

void AviEncoder::Fail(const std::string& reason) {
    // Only the first reason is kept; the notification wakes a Write waiting on a full queue so it
    // returns false.
    std::lock_guard lock(mutex_);
    if (!failed_)
        error_ = reason;
    failed_ = true;
    changed_.notify_all();
}

void AviEncoder::StopThread(bool discard) {
    {
        std::lock_guard lock(mutex_);
        if (discard)
            queue_.clear();
        closing_ = true;
        changed_.notify_all();
    }
    if (thread_.joinable())
        thread_.join();
    queue_.clear();
    spares_.clear();
}

bool AviEncoder::Finish(std::string& error) {
    if (!IsOpen()) {
        error = "no movie is open";
        return false;
    }
    // The thread must stop first, as the trailer follows the last packet; a failure during
    // encoding gives error_ as the message.
    StopThread(false);
    bool ok = !failed_;
    error = error_;
    if (ok) {
        const int result = av_write_trailer(format_);
        if (result < 0) {
            ok = false;
            error = "cannot finish the file (" + FfmpegError(result) + ")";
        }
    }
    if (ok && avio_closep(&format_->pb) < 0) {
        ok = false;
        error = "cannot finish the file";
    }
    // On success the finished file replaces path, and its temporary name is forgotten so the
    // closing Abandon keeps it; on any failure Abandon removes it.
    if (ok && std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        ok = false;
        error = "cannot give the file its name (" + std::string(std::strerror(errno)) + ")";
    }
    if (ok) {
        ForgetTemporary(temporary_);
        temporary_.clear();
    }
    Abandon();
    return ok;
}

void AviEncoder::Abandon() {
    // The thread is joined before Release frees the contexts it encodes with.
    StopThread(true);
    Release();
    if (!temporary_.empty()) {
        std::remove(temporary_.c_str());
        ForgetTemporary(temporary_);
    }
    temporary_.clear();
}

void AviEncoder::Release() {
    // Each free call accepts null, so Release also clears a partly opened encoder.
    sws_freeContext(scaler_);
    scaler_ = nullptr;
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&codec_);
    if (format_) {
        if (format_->pb)
            avio_closep(&format_->pb);
        avformat_free_context(format_);
        format_ = nullptr;
    }
    stream_ = nullptr;
}
