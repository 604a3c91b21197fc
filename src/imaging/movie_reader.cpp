#include "imaging/movie_reader.h"

#include "imaging/picture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdlib>
#include <cstring>

CMovieReader::~CMovieReader() {
    Close();
}

void CMovieReader::Close() {
    sws_freeContext(scaler_);
    scaler_ = nullptr;
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
    stream_ = -1;
    target_ = nullptr;
    width_ = height_ = 0;
    alphaInterleave_ = false;
    drained_ = false;
    nextIndex_ = -1;
}

int CMovieReader::Open(const std::string& path, CPicture* target) {
    Close();
    av_log_set_level(AV_LOG_QUIET);
    // Only the AVI reader, and only local files: a path in a show file must not reach the
    // network or another demuxer.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened =
        avformat_open_input(&format_, path.c_str(), av_find_input_format("avi"), &options);
    av_dict_free(&options);
    if (opened < 0 || avformat_find_stream_info(format_, nullptr) < 0) {
        Close();
        return 0;
    }
    stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream_ < 0) {
        Close();
        return 0;
    }
    AVStream* stream = format_->streams[stream_];
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    codec_ = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    if (!codec_ || avcodec_parameters_to_context(codec_, stream->codecpar) < 0 ||
        avcodec_open2(codec_, decoder, nullptr) < 0) {
        Close();
        return 0;
    }
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    target_ = target;
    width_ = stream->codecpar->width;
    height_ = stream->codecpar->height;
    if (const AVDictionaryEntry* title = av_dict_get(stream->metadata, "title", nullptr, 0))
        alphaInterleave_ = std::strstr(title->value, "AlphaInterleave") != nullptr;
    int64_t frames = stream->nb_frames;
    if (frames <= 0 && stream->duration > 0)
        frames = IndexOf(stream->duration);
    if (frames <= 0 || width_ <= 0 || height_ <= 0) {
        Close();
        return 0;
    }
    nextIndex_ = 0;
    const int64_t count = alphaInterleave_ ? frames / 2 : frames;
    return static_cast<int>(std::min<int64_t>(count, 1 << 30));
}

namespace {

// The stream's frames per second, as FFmpeg knows it.
AVRational FrameRateOf(const AVStream* stream) {
    const AVRational rate =
        stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    return rate.num > 0 && rate.den > 0 ? rate : AVRational{1, 1};
}

int64_t StartOf(const AVStream* stream) {
    return stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
}

} // namespace

int64_t CMovieReader::IndexOf(int64_t timestamp) const {
    const AVStream* stream = format_->streams[stream_];
    return av_rescale_q_rnd(timestamp - StartOf(stream), stream->time_base,
                            av_inv_q(FrameRateOf(stream)),
                            static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
}

bool CMovieReader::DecodeNext(int64_t& index) {
    for (;;) {
        const int received = avcodec_receive_frame(codec_, frame_);
        if (received == 0) {
            const int64_t timestamp = frame_->best_effort_timestamp;
            index = timestamp == AV_NOPTS_VALUE ? (nextIndex_ < 0 ? 0 : nextIndex_)
                                                : IndexOf(timestamp);
            nextIndex_ = index + 1;
            return true;
        }
        if (received != AVERROR(EAGAIN) || drained_)
            return false;
        const int read = av_read_frame(format_, packet_);
        if (read < 0) {
            drained_ = true;
            avcodec_send_packet(codec_, nullptr);
            continue;
        }
        if (packet_->stream_index == stream_)
            avcodec_send_packet(codec_, packet_);
        av_packet_unref(packet_);
    }
}

bool CMovieReader::Seek(int64_t index) {
    const AVStream* stream = format_->streams[stream_];
    const int64_t start = StartOf(stream);
    const int64_t timestamp =
        av_rescale_q(index, av_inv_q(FrameRateOf(stream)), stream->time_base) + start;
    if (av_seek_frame(format_, stream_, timestamp, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(format_, stream_, start, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    avcodec_flush_buffers(codec_);
    drained_ = false;
    nextIndex_ = -1;
    return true;
}

bool CMovieReader::ReadStreamFrame(int64_t index, CPicture& into) {
    if (index < 0)
        return false;
    if (index != nextIndex_ && !Seek(index))
        return false;
    int64_t got = -1;
    while (DecodeNext(got)) {
        if (got >= index)
            return CopyInto(into);
    }
    return false;
}

bool CMovieReader::CopyInto(CPicture& into) {
    const int w = frame_->width, h = frame_->height;
    if (!into.Create(w, h, 24))
        return false;
    scaler_ = sws_getCachedContext(scaler_, w, h, static_cast<AVPixelFormat>(frame_->format), w, h,
                                   AV_PIX_FMT_BGR24, SWS_POINT, nullptr, nullptr, nullptr);
    if (!scaler_)
        return false;
    // The picture's rows run bottom up: start at its top row and step backwards.
    uint8_t* rows[4] = {into.Row(h - 1), nullptr, nullptr, nullptr};
    const int strides[4] = {-into.Stride(), 0, 0, 0};
    sws_scale(scaler_, frame_->data, frame_->linesize, 0, h, rows, strides);
    return true;
}

bool CMovieReader::ReadFrame(int frame) {
    if (!target_ || !codec_ || frame < 0)
        return false;
    const int64_t index = alphaInterleave_ ? int64_t{frame} * 2 : frame;
    if (!ReadStreamFrame(index, *target_))
        return false;
    if (!alphaInterleave_)
        return true;
    CPicture matte;
    return ReadStreamFrame(index + 1, matte) && target_->MergeAlpha(matte);
}

int CMovieReader::ReadMovieFrame(const std::string& path, int frame, CPicture& target) {
    CMovieReader reader;
    const int frames = reader.Open(path, &target);
    if (frames < 1)
        return 0;
    const bool read = reader.ReadFrame(frame);
    reader.Close();
    return read ? frames : 0;
}

int ChooseActionFrame(const std::string& typed, int frameCount) {
    const long value = std::strtol(typed.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, 0, std::max(0, frameCount - 1)));
}

PreviewBox FitPreview(const PreviewBox& box, int frameWidth, int frameHeight) {
    const double aspect = frameHeight == 0 ? 1.0 : static_cast<double>(frameWidth) / frameHeight;
    PreviewBox fitted = box;
    if (frameWidth <= frameHeight) {
        fitted.width = std::min(box.width, static_cast<int>(box.height * aspect));
        fitted.left = box.left + (box.width - fitted.width) / 2;
    } else {
        fitted.height = static_cast<int>(box.width / aspect);
        fitted.top = box.top + box.height - fitted.height;
    }
    return fitted;
}
