/*
 * Drives the making of one movie. Init records the file, format, rate and size. OpenOutput checks
 * them and opens the AVI encoder. Then either MakeMovie, or Begin followed by calls to
 * WriteNextFrame, steps a Pass through the range: each step renders a show frame into pixels_ and
 * writes it as an AVI frame or a numbered Targa file. VRML and glTF skip the stepping and hand the
 * show to their own writers. pixels_ is shared by Render, the holds and WriteFrame, so each write
 * sends whatever was rendered last. CloseOutput finishes an open AVI, and AbandonOutput deletes
 * the Targa files listed since the last Init.
 */
#include "output/movie_writer.h"

#include "imaging/picture.h"
#include "model/doc.h"
#include "model/frame_state.h"
#include "monitor/frame_pictures.h"
#include "output/burn_in.h"
#include "output/gltf_writer.h"
#include "output/vrml_writer.h"
#include "platform/atomic_file.h"
#include "platform/prompter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

CMovieWriter::CMovieWriter(CDoc& doc, FramePictures& frames) : doc_(doc), frames_(frames) {}

// Only the paths, format, rate and size are set here, and the written-frame list and error are
// emptied; the AVI options, burn-in and pass stay as they were.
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

bool CMovieWriter::OpenOutput(bool reuseOptions) {
    error_.clear();
    // Scene formats draw no pictures, so size and rate are not checked for them.
    if (IsSceneFormat(format_))
        return true;
    if (width_ < 1 || height_ < 1 || frameRate_ <= 0) {
        error_ = chosenPath_ + ": the movie needs a size and a frame rate above 0";
        return false;
    }
    // The Targa copy in WriteFrame reads width x height pixels of four bytes from the rendered
    // buffer, so the renderer must draw at exactly the movie's size.
    if (width_ != frames_.Width() || height_ != frames_.Height()) {
        error_ = chosenPath_ + ": the pictures are not drawn at the movie's size";
        return false;
    }
    if (format_ != MovieFormat::Avi)
        return true;
    if (!reuseOptions) {
        AviOptions chosen = options_;
        // A missing ChooseOptions counts as a cancel, so an AVI opened without reuseOptions fails
        // unless a codec dialog is attached.
        if (!ChooseOptions || !ChooseOptions(chosen)) {
            error_ = chosenPath_ + ": no codec was chosen";
            return false;
        }
        SetOptions(chosen);
    }
    std::string reason;
    if (!encoder_.Open(chosenPath_, options_, width_, height_, AviRateFor(frameRate_), reason)) {
        error_ = chosenPath_ + ": " + reason;
        return false;
    }
    return true;
}

bool CMovieWriter::WriteFrame(int32_t n) {
    if (format_ == MovieFormat::Avi) {
        // When a write fails, the encoder is finished at once and the reason Finish reports
        // becomes the error.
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
    // Four bytes a pixel: bytes 0 and 2 trade places, so the first and third channels swap, while
    // the second and the fourth are copied as they are.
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
    // The 32-bit copy is brought down to the 16 or 24 bits chosen above.
    rendered.ResampleInto(frame);
    AtomicFiles file;
    std::string reason;
    if (!file.Add(path_, frame.Write(CPicture::Targa), reason) || !file.Commit(reason)) {
        // The error names this frame's own file (path_), not the chosen path.
        error_ = path_ + ": Couldn't write file (" + reason + ")";
        return false;
    }
    // A path is listed once even if its number is written again, so AbandonOutput removes each
    // file once.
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
    // Each frame is drawn from its own evaluation: the user's frame and poses stay as they are.
    const FrameState frame = EvaluateFrame(doc_, showFrame);
    if (!frames_.Render(doc_, frame, pixels_)) {
        error_ = chosenPath_ + ": frame " + std::to_string(showFrame) + " could not be drawn";
        return false;
    }
    // Burnt in here, a held or reversed picture carries the frame it shows.
    if (burnIn_)
        BurnIn(pixels_, width_, height_, BurnInTextOf(doc_, frame));
    return true;
}

bool CMovieWriter::WriteNext(long& k) {
    // Every Targa frame, hold frames too, takes its own number.
    if (format_ != MovieFormat::Avi)
        path_ = TargaFramePath(sequence_.base, k);
    // Example: base "take" and k 98 write take0098.tga and leave k at 99; an AVI uses k only as
    // the frame number.
    return WriteFrame(static_cast<int32_t>(k++));
}

bool CMovieWriter::MakeMovie(int32_t start, int32_t end, bool reverse, int startHold, int endHold) {
    // The wait cursor stays on for the whole call; on every path, failure and stop included, the
    // status is cleared and the cursor restored.
    doc_.Prompts().SetWaitCursor(true);
    bool complete = false;
    if (format_ == MovieFormat::Vrml) {
        CVrmlWriter vrml(doc_);
        complete = vrml.WriteVrml(chosenPath_);
        if (!complete)
            error_ = chosenPath_ + ": " + vrml.Error();
    } else if (format_ == MovieFormat::Gltf) {
        CGltfWriter gltf(doc_);
        gltf.ShowStatus = [this](const std::string& text) { Status(text); };
        complete = gltf.WriteGltf(chosenPath_, start, end);
        if (!complete)
            error_ = chosenPath_ + ": " + gltf.Error();
    } else {
        Begin(start, end, reverse, startHold, endHold);
        while (!Stopped() && WriteNextFrame()) {
        }
        // A stop leaves the stage short of Finished, so the movie counts as incomplete; a full run
        // ends when WriteNextFrame returns false after the last frame.
        complete = Finished();
    }
    Status("");
    doc_.Prompts().SetWaitCursor(false);
    return complete;
}

void CMovieWriter::Begin(int32_t start, int32_t end, bool reverse, int startHold, int endHold) {
    pass_ = {};
    pass_.start = start;
    pass_.end = end;
    pass_.reverse = reverse;
    pass_.position = start;
    // The show rate is kept x 100. Example: a show at 2400 (24 fps) made at 30 gives a step of
    // 0.8; start 0 and end 10 give positions 0, 0.8 … 9.6, so 13 output frames show 0, 0, 1, 2, 3,
    // 4, 4, 5, 6, 7, 8, 8, 9.
    pass_.step = (doc_.FrameRate / 100.0) / frameRate_;
    pass_.startHold = startHold;
    pass_.endHold = endHold;
    if (format_ == MovieFormat::Targa16 || format_ == MovieFormat::Targa24) {
        sequence_ = TargaSequenceOf(chosenPath_);
        // Targa numbering starts from the number that ends the chosen name; AVI frames count from
        // 0, as the pass was just reset.
        pass_.k = sequence_.first;
    }
    // A hold of 0 or less goes straight to the frames.
    pass_.stage = startHold > 0 ? Stage::StartHold : Stage::Frames;
}

int32_t CMovieWriter::NextShowFrame() const {
    switch (pass_.stage) {
    case Stage::StartHold:
        return ShowFrameAt(pass_.start);
    case Stage::Frames:
        return ShowFrameAt(static_cast<int32_t>(std::floor(pass_.position)));
    case Stage::EndHold:
        // Forward, the end hold shows show frame end itself; reversed, it shows start, the frame
        // the reversed range ends on.
        return pass_.reverse ? pass_.start : pass_.end;
    case Stage::Finished:
    case Stage::Failed:
        break;
    }
    // Finished and Failed report the same frame as the end hold.
    return pass_.reverse ? pass_.start : pass_.end;
}

// Example: start 10 and end 20 reversed map 10 to 19 and 19 to 10; the position still rises from
// start, and only the frame chosen is mirrored.
int32_t CMovieWriter::ShowFrameAt(int32_t at) const {
    // Backwards, the forward movie's frames come in reverse order, end - 1 down to start, and
    // the start hold shows the first of them.
    return pass_.reverse ? pass_.end - 1 - (at - pass_.start) : at;
}

double CMovieWriter::Progress() const {
    if (pass_.stage == Stage::Finished)
        return 1;
    // Holds do not move the position, so the start hold reads 0 and the end hold, at or past end,
    // clamps to 1; a range of zero length reads 0 until finished.
    const double length = std::abs(pass_.end - pass_.start);
    return length > 0 ? std::clamp((pass_.position - pass_.start) / length, 0.0, 1.0) : 0;
}

bool CMovieWriter::WriteNextFrame() {
    switch (pass_.stage) {
    case Stage::StartHold:
        return WriteHoldFrame(pass_.startHold, "Writing Start Hold", Stage::Frames);
    case Stage::Frames:
        // Once the floored position reaches end, the stage moves on and the call recurses once.
        // The end hold's first frame is then written in this same call, or false is returned when
        // there is no end hold. A range with start at or past end writes no range frames.
        if (std::floor(pass_.position) >= pass_.end) {
            pass_.stage = pass_.endHold > 0 ? Stage::EndHold : Stage::Finished;
            return WriteNextFrame();
        }
        if (!Render(NextShowFrame()) || !WriteNext(pass_.k)) {
            pass_.stage = Stage::Failed;
            return false;
        }
        // The percentage is truncated (0.456 shows 45), and the position moves on only after a
        // successful write.
        Status(std::to_string(static_cast<int>(Progress() * 100)) + " Percent Done");
        pass_.position += pass_.step;
        return true;
    case Stage::EndHold:
        return WriteHoldFrame(pass_.endHold, "Writing End Hold", Stage::Finished);
    case Stage::Finished:
    case Stage::Failed:
        break;
    }
    return false;
}

bool CMovieWriter::WriteHoldFrame(int& left, const char* status, Stage next) {
    // The still picture is drawn once and written as often as the hold lasts.
    if (pass_.still.empty()) {
        if (!Render(NextShowFrame())) {
            pass_.stage = Stage::Failed;
            return false;
        }
        pass_.still = pixels_;
    }
    Status(status);
    // The still is copied back before every write, because an AVI write takes the picture over.
    pixels_ = pass_.still;
    if (!WriteNext(pass_.k)) {
        pass_.stage = Stage::Failed;
        return false;
    }
    // left is the pass's own hold count, so it is used up. Clearing the still makes the end hold
    // render its own picture.
    if (--left == 0) {
        pass_.still.clear();
        pass_.stage = next;
    }
    return true;
}

bool CMovieWriter::CloseOutput() {
    // Targa frames are complete as written, and an AVI never opened has nothing to finish.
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
    // Only files listed since the last Init are removed; frames of the sequence written by earlier
    // movies stay.
    for (const std::string& frame : writtenFrames_)
        std::remove(frame.c_str());
    writtenFrames_.clear();
}
