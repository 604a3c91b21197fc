#include "output/movie_writer.h"

#include "imaging/picture.h"
#include "model/doc.h"
#include "output/movie_frames.h"
#include "output/vrml_writer.h"
#include "platform/atomic_file.h"
#include "platform/prompter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

CMovieWriter::CMovieWriter(CDoc& doc, MovieFrames& frames) : doc_(doc), frames_(frames) {}

void CMovieWriter::Init(const std::string& path, MovieFormat format, double frameRate, int width,
                        int height) {
    chosenPath_ = path;
    path_ = path;
    format_ = format;
    frameRate_ = frameRate;
    width_ = width;
    height_ = height;
    writtenFrames_.clear();
    error_.clear();
}

int CMovieWriter::AviRate(double frameRate) {
    return std::max(1, static_cast<int>(std::floor(frameRate + 0.05)));
}

bool CMovieWriter::OpenOutput(bool reuseOptions) {
    error_.clear();
    if (format_ == MovieFormat::Vrml)
        return true;
    if (width_ < 1 || height_ < 1 || frameRate_ <= 0) {
        error_ = chosenPath_ + ": the movie needs a size and a frame rate above 0";
        return false;
    }
    if (width_ != frames_.Width() || height_ != frames_.Height()) {
        error_ = chosenPath_ + ": the pictures are not drawn at the movie's size";
        return false;
    }
    if (format_ != MovieFormat::Avi)
        return true;
    if (!reuseOptions) {
        AviOptions chosen = options_;
        if (!ChooseOptions || !ChooseOptions(chosen)) {
            error_ = chosenPath_ + ": no codec was chosen";
            return false;
        }
        SetOptions(chosen);
    }
    std::string reason;
    if (!encoder_.Open(chosenPath_, options_, width_, height_, AviRate(frameRate_), reason)) {
        error_ = chosenPath_ + ": " + reason;
        return false;
    }
    return true;
}

bool CMovieWriter::WriteFrame(int32_t n) {
    if (format_ == MovieFormat::Avi) {
        if (encoder_.Write(n, pixels_))
            return true;
        std::string reason;
        encoder_.Finish(reason);
        error_ = chosenPath_ + ": " + reason;
        return false;
    }
    // Targa frames: the rendered picture, bottom row first, at 16 or 24 bits.
    CPicture rendered;
    CPicture frame;
    const int bits = format_ == MovieFormat::Targa16 ? 16 : 24;
    if (!rendered.Create(width_, height_, 32) || !frame.Create(width_, height_, bits)) {
        error_ = path_ + ": out of memory";
        return false;
    }
    const size_t row = static_cast<size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y) {
        const uint8_t* in = pixels_.data() + static_cast<size_t>(y) * row;
        uint8_t* out = rendered.Row(y);
        for (int x = 0; x < width_; ++x) {
            out[x * 4] = in[x * 4 + 2];
            out[x * 4 + 1] = in[x * 4 + 1];
            out[x * 4 + 2] = in[x * 4];
            out[x * 4 + 3] = in[x * 4 + 3];
        }
    }
    rendered.ResampleInto(frame);
    AtomicFiles file;
    std::string reason;
    if (!file.Add(path_, frame.Write(CPicture::Targa), reason) || !file.Commit(reason)) {
        error_ = path_ + ": Couldn't write file (" + reason + ")";
        return false;
    }
    if (std::find(writtenFrames_.begin(), writtenFrames_.end(), path_) == writtenFrames_.end())
        writtenFrames_.push_back(path_);
    return true;
}

void CMovieWriter::Status(const std::string& text) const {
    if (ShowStatus)
        ShowStatus(text);
    else
        doc_.Prompts().SetStatusText(text);
}

bool CMovieWriter::Render(int32_t showFrame) {
    if (frames_.Render(doc_, showFrame, pixels_))
        return true;
    error_ = chosenPath_ + ": frame " + std::to_string(showFrame) + " could not be drawn";
    return false;
}

bool CMovieWriter::WriteNext(long& k) {
    // Every Targa frame, hold frames too, takes its own number.
    if (format_ != MovieFormat::Avi)
        path_ = TargaFramePath(sequence_.base, k);
    return WriteFrame(static_cast<int32_t>(k++));
}

bool CMovieWriter::WriteHold(int count, int32_t showFrame, const char* status, long& k) {
    // The still picture is drawn once and written as often as the hold lasts.
    std::vector<uint8_t> still;
    if (count > 0) {
        if (!Render(showFrame))
            return false;
        still = pixels_;
    }
    for (int i = 0; i < count; ++i) {
        Status(status);
        pixels_ = still;
        if (!WriteNext(k))
            return false;
        if (Stopped())
            break;
    }
    return true;
}

bool CMovieWriter::MakeMovie(int32_t start, int32_t end, bool reverse, int startHold, int endHold) {
    const bool targa = format_ == MovieFormat::Targa16 || format_ == MovieFormat::Targa24;
    long k = 0;
    if (targa) {
        sequence_ = TargaSequenceOf(chosenPath_);
        k = sequence_.first;
    }
    double p = start;
    const double step = (doc_.FrameRate / 100.0) / frameRate_;
    doc_.Prompts().SetWaitCursor(true);
    if (format_ == MovieFormat::Vrml) {
        CVrmlWriter vrml(doc_);
        const bool written = vrml.WriteVrml(chosenPath_);
        if (!written)
            error_ = chosenPath_ + ": " + vrml.Error();
        doc_.Prompts().SetWaitCursor(false);
        return written;
    }
    // The pictures are drawn offscreen at the movie's size, so the user's frame and panes stay.
    const int32_t userFrame = doc_.CurrentFrame;
    // Backwards, the forward movie's frames come in reverse order, end - 1 down to start, and
    // the start hold shows the first of them.
    auto showFrameAt = [&](int32_t at) { return reverse ? end - 1 - (at - start) : at; };
    bool complete = WriteHold(startHold, showFrameAt(start), "Writing Start Hold", k);
    while (complete && std::floor(p) < end) {
        if (Stopped()) {
            complete = false;
            break;
        }
        const auto at = static_cast<int32_t>(std::floor(p));
        if (!Render(showFrameAt(at)) || !WriteNext(k)) {
            complete = false;
            break;
        }
        const int percent = static_cast<int>((p - start) / std::abs(end - start) * 100);
        Status(std::to_string(percent) + " Percent Done");
        p += step;
    }
    complete = complete && WriteHold(endHold, reverse ? start : end, "Writing End Hold", k);
    // Back to the user's frame, even one where no scene is.
    doc_.CurrentFrame = userFrame;
    doc_.GoToFrame(userFrame, true);
    Status("");
    doc_.Prompts().SetWaitCursor(false);
    return complete && std::floor(p) >= end - 1;
}

bool CMovieWriter::CloseOutput() {
    if (format_ != MovieFormat::Avi || !encoder_.IsOpen())
        return true;
    std::string reason;
    if (encoder_.Finish(reason))
        return true;
    error_ = chosenPath_ + ": " + reason;
    return false;
}

void CMovieWriter::AbandonOutput() {
    encoder_.Abandon();
    for (const std::string& frame : writtenFrames_)
        std::remove(frame.c_str());
    writtenFrames_.clear();
}
