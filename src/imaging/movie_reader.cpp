#include "imaging/movie_reader.h"

#include "imaging/picture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

CMovieReader::~CMovieReader() {
    Close();
}

void CMovieReader::Close() {
    sws_freeContext(scaler_);
    scaler_ = nullptr;
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    av_frame_free(&decoded_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
    stream_ = -1;
    target_ = nullptr;
    width_ = height_ = 0;
    alphaInterleave_ = false;
    drained_ = false;
    streamFrames_ = 0;
    start_ = 0;
    decodedIndex_ = -1;
    nextIndex_ = -1;
}

namespace {

// Frames are held as pictures, so no frame may be larger than a picture the program reads.
constexpr int64_t kMaxFramePixels = int64_t{CPicture::kMaxReadSide} * CPicture::kMaxReadSide;

bool SizeAllowed(const AVCodecParameters* parameters) {
    return parameters->width <= CPicture::kMaxReadSide &&
           parameters->height <= CPicture::kMaxReadSide;
}

// The first video stream in the file's order, even where FFmpeg would judge another one
// "best": the frames a show keys by number must stay the same whichever FFmpeg reads them.
int FirstVideoStream(const AVFormatContext* format) {
    for (unsigned i = 0; i < format->nb_streams; ++i)
        if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            return static_cast<int>(i);
    return -1;
}

// The stream's frames per second, as FFmpeg knows it.
AVRational FrameRateOf(const AVStream* stream) {
    const AVRational rate =
        stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    return rate.num > 0 && rate.den > 0 ? rate : AVRational{1, 1};
}

int64_t StartOf(const AVStream* stream) {
    return stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
}

bool HasAlpha(int format) {
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(format));
    return descriptor && (descriptor->flags & AV_PIX_FMT_FLAG_ALPHA);
}

// A frame keeps its own depth where a picture has one like it (8-bit palette, 16-bit 5-5-5);
// frames with alpha come at 32 bits, all others at 24.
int PictureBitsFor(int format) {
    switch (format) {
    case AV_PIX_FMT_PAL8:
        return 8;
    case AV_PIX_FMT_RGB555LE:
        return 16;
    default:
        return HasAlpha(format) ? 32 : 24;
    }
}

AVPixelFormat PictureFormatOf(int bits) {
    switch (bits) {
    case 16:
        return AV_PIX_FMT_RGB555LE;
    case 32:
        return AV_PIX_FMT_BGRA;
    default:
        return AV_PIX_FMT_BGR24;
    }
}

// Palette indices are copied as they are, rows turned bottom up, with the frame's palette.
void CopyPaletted(const AVFrame& frame, CPicture& into) {
    const int h = frame.height;
    for (int y = 0; y < h; ++y)
        std::memcpy(into.Row(h - 1 - y),
                    frame.data[0] + static_cast<ptrdiff_t>(y) * frame.linesize[0],
                    static_cast<size_t>(frame.width));
    const auto* colours = reinterpret_cast<const uint32_t*>(frame.data[1]);
    std::vector<uint8_t>& palette = into.Palette();
    for (size_t i = 0; i < 256; ++i) {
        palette[i * 4] = static_cast<uint8_t>(colours[i] & 0xFF);
        palette[i * 4 + 1] = static_cast<uint8_t>((colours[i] >> 8) & 0xFF);
        palette[i * 4 + 2] = static_cast<uint8_t>((colours[i] >> 16) & 0xFF);
    }
}

} // namespace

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
    if (opened < 0 || !OpenVideoStream()) {
        Close();
        return 0;
    }
    AVStream* stream = format_->streams[stream_];
    width_ = stream->codecpar->width;
    height_ = stream->codecpar->height;
    if (const AVDictionaryEntry* title = av_dict_get(stream->metadata, "title", nullptr, 0))
        alphaInterleave_ = std::strstr(title->value, "AlphaInterleave") != nullptr;
    streamFrames_ = stream->nb_frames;
    if (streamFrames_ <= 0 && stream->duration > 0)
        streamFrames_ = IndexOf(stream->duration);
    if (streamFrames_ <= 0 || width_ <= 0 || height_ <= 0 || !FindStart()) {
        Close();
        return 0;
    }
    target_ = target;
    const int64_t count = alphaInterleave_ ? streamFrames_ / 2 : streamFrames_;
    return static_cast<int>(std::min<int64_t>(count, 1 << 30));
}

// The size is checked as soon as the file's header is read and again once FFmpeg has looked at
// the stream, so that no oversized frame is ever decoded.
bool CMovieReader::OpenVideoStream() {
    stream_ = FirstVideoStream(format_);
    if (stream_ < 0 || !SizeAllowed(format_->streams[stream_]->codecpar) || !FindStreamInfo())
        return false;
    const AVCodecParameters* parameters = format_->streams[stream_]->codecpar;
    if (!SizeAllowed(parameters))
        return false;
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    codec_ = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    if (!codec_ || avcodec_parameters_to_context(codec_, parameters) < 0)
        return false;
    codec_->max_pixels = kMaxFramePixels;
    if (avcodec_open2(codec_, decoder, nullptr) < 0)
        return false;
    frame_ = av_frame_alloc();
    decoded_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    return frame_ && decoded_ && packet_;
}

// FFmpeg may decode a frame or two to learn about the streams: under the same size limit.
bool CMovieReader::FindStreamInfo() {
    std::vector<AVDictionary*> limits(format_->nb_streams, nullptr);
    for (AVDictionary*& limit : limits)
        av_dict_set_int(&limit, "max_pixels", kMaxFramePixels, 0);
    const int found = avformat_find_stream_info(format_, limits.data());
    for (AVDictionary*& limit : limits)
        av_dict_free(&limit);
    return found >= 0;
}

// An AVI file keeps decode times only. A decoder that reorders frames (B-frames) hands each one
// out late, stamped with the time of a later packet; the stamps stay in step, so the first
// frame's stamp is where the movie starts and every frame counts from there.
bool CMovieReader::FindStart() {
    nextIndex_ = 0;
    if (!DecodeNext())
        return false;
    const int64_t timestamp = decoded_->best_effort_timestamp;
    start_ = timestamp == AV_NOPTS_VALUE ? StartOf(format_->streams[stream_]) : timestamp;
    decodedIndex_ = NumberOfDecoded();
    return true;
}

int64_t CMovieReader::IndexOf(int64_t timestamp) const {
    const AVStream* stream = format_->streams[stream_];
    return av_rescale_q_rnd(timestamp - start_, stream->time_base, av_inv_q(FrameRateOf(stream)),
                            static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
}

int64_t CMovieReader::TimestampOf(int64_t index) const {
    const AVStream* stream = format_->streams[stream_];
    return av_rescale_q(index, av_inv_q(FrameRateOf(stream)), stream->time_base) + start_;
}

// The next frame out of the decoder into decoded_; at the end of the file the decoder is
// drained of the frames it still holds.
bool CMovieReader::DecodeNext() {
    for (;;) {
        const int received = avcodec_receive_frame(codec_, frame_);
        if (received == 0) {
            av_frame_unref(decoded_);
            av_frame_move_ref(decoded_, frame_);
            return true;
        }
        if (received != AVERROR(EAGAIN) || drained_)
            return false;
        if (av_read_frame(format_, packet_) < 0) {
            drained_ = true;
            avcodec_send_packet(codec_, nullptr);
            continue;
        }
        if (packet_->stream_index == stream_)
            avcodec_send_packet(codec_, packet_);
        av_packet_unref(packet_);
    }
}

// The stream frame number of the frame just decoded. The frames the decoder still held at the
// end carry no time: they follow on from the one before.
int64_t CMovieReader::NumberOfDecoded() {
    const int64_t timestamp = decoded_->best_effort_timestamp;
    const int64_t index =
        timestamp == AV_NOPTS_VALUE ? std::max<int64_t>(nextIndex_, 0) : IndexOf(timestamp);
    nextIndex_ = index + 1;
    return index;
}

// Decoding starts at the key frame before the one at or before the wanted frame: a frame stored
// just after a key frame may be shown before it and need the pictures of the group before (an
// open group of B-frames).
bool CMovieReader::Seek(int64_t index) {
    AVStream* stream = format_->streams[stream_];
    int64_t from = StartOf(stream);
    const int key = av_index_search_timestamp(stream, TimestampOf(index), AVSEEK_FLAG_BACKWARD);
    if (key > 0) {
        const int before = av_index_search_timestamp(
            stream, avformat_index_get_entry(stream, key)->timestamp - 1, AVSEEK_FLAG_BACKWARD);
        if (before >= 0)
            from = avformat_index_get_entry(stream, before)->timestamp;
    }
    if (av_seek_frame(format_, stream_, from, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    avcodec_flush_buffers(codec_);
    drained_ = false;
    nextIndex_ = -1;
    return true;
}

bool CMovieReader::ReadStreamFrame(int64_t index, CPicture& into) {
    if (index < 0 || index >= streamFrames_)
        return false;
    if (index == decodedIndex_)
        return CopyInto(into);
    if (index != nextIndex_ && !Seek(index))
        return false;
    while (DecodeNext()) {
        decodedIndex_ = NumberOfDecoded();
        if (decodedIndex_ >= index)
            return CopyInto(into);
    }
    // The file counts more frames than its decoder gives (an encoder that dropped the frames it
    // held back): like an empty frame of the file, those show the last picture.
    return decodedIndex_ >= 0 && CopyInto(into);
}

bool CMovieReader::CopyInto(CPicture& into) {
    const int w = decoded_->width, h = decoded_->height;
    if (w > CPicture::kMaxReadSide || h > CPicture::kMaxReadSide)
        return false;
    const int bits = PictureBitsFor(decoded_->format);
    if (!into.Create(w, h, bits))
        return false;
    if (bits == 8) {
        CopyPaletted(*decoded_, into);
        return true;
    }
    scaler_ = sws_getCachedContext(scaler_, w, h, static_cast<AVPixelFormat>(decoded_->format), w,
                                   h, PictureFormatOf(bits), SWS_POINT, nullptr, nullptr, nullptr);
    if (!scaler_)
        return false;
    // The picture's rows run bottom up: start at its top row and step backwards.
    uint8_t* rows[4] = {into.Row(h - 1), nullptr, nullptr, nullptr};
    const int strides[4] = {-into.Stride(), 0, 0, 0};
    sws_scale(scaler_, decoded_->data, decoded_->linesize, 0, h, rows, strides);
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
