#pragma once

#include <cstdint>
#include <string>

class CPicture;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// Reads the frames of an AVI movie's first video stream into a picture, bottom-up, at the
// frames' own depth: 8 bits with a palette, 16 (5-5-5), 32 when they carry alpha, else 24.
// A movie whose video stream is titled "AlphaInterleave" alternates colour and matte frames:
// movie frame n is stream frame 2n with the matte of stream frame 2n + 1 as its alpha
// (32 bits). A movie whose frames are larger than the program reads is refused before anything
// is decoded.
class CMovieReader {
public:
    CMovieReader() = default;
    ~CMovieReader();
    CMovieReader(const CMovieReader&) = delete;
    CMovieReader& operator=(const CMovieReader&) = delete;

    // The number of movie frames, 0 when the file cannot be read as a movie.
    int Open(const std::string& path, CPicture* target);
    bool ReadFrame(int frame);
    void Close();
    // Opens, reads one frame and closes; the number of frames, or 0 on failure.
    static int ReadMovieFrame(const std::string& path, int frame, CPicture& target);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool AlphaInterleave() const { return alphaInterleave_; }

private:
    bool OpenVideoStream();
    bool FindStreamInfo();
    bool FindStart();
    bool ReadStreamFrame(int64_t index, CPicture& into);
    bool DecodeNext();
    int64_t NumberOfDecoded();
    bool Seek(int64_t index);
    int64_t IndexOf(int64_t timestamp) const;
    int64_t TimestampOf(int64_t index) const;
    bool CopyInto(CPicture& into);

    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVFrame* frame_ = nullptr;
    // The last frame the decoder gave, and its stream frame number (-1 for none).
    AVFrame* decoded_ = nullptr;
    int64_t decodedIndex_ = -1;
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;
    int stream_ = -1;
    CPicture* target_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool alphaInterleave_ = false;
    bool drained_ = false;
    // The stream's frames as the file counts them.
    int64_t streamFrames_ = 0;
    // The time stamp of the first frame, which is stream frame 0.
    int64_t start_ = 0;
    // The stream frame the decoder delivers next when reading on; -1 when unknown.
    int64_t nextIndex_ = -1;
};

// ---- the Choose Action Frame dialog's rules

// A typed frame: text that is not a number is 0; the result lies in 0 ... count - 1.
int ChooseActionFrame(const std::string& typed, int frameCount);

struct PreviewBox {
    int left, top, width, height;
};
// The preview box fitted to a frame's shape inside the box the dialog lays out.
PreviewBox FitPreview(const PreviewBox& box, int frameWidth, int frameHeight);
