/*
 * Builds edit log text in the ALE or EDL form and keeps it on disk. EditLog holds the whole text
 * in memory. Open takes the form from the file name and writes the heading; each Add then appends
 * one entry and rewrites the whole file through AtomicFiles. The None and Empty forms ignore
 * entries, and only Empty writes a file at all, with nothing in it.
 */
#include "output/edit_log.h"

#include "model/file_types.h"
#include "model/timecode.h"
#include "platform/atomic_file.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string WithCrLf(const std::string& text) {
    std::string lines;
    for (char c : text)
        lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return lines;
}

// A name must stay one field of one line: tabs and line breaks become spaces.
std::string FieldText(std::string name) {
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return name;
}

// Measures with a null buffer first, then writes into a string one byte longer to hold snprintf's
// terminator, which is then dropped.
std::string Printed(const char* format, auto... values) {
    const int size = std::snprintf(nullptr, 0, format, values...);
    std::string text(static_cast<size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, values...);
    text.pop_back();
    return text;
}

// What an Avid-style reader calls the video at a rate: NTSC at 29.97 and 30, PAL at 25, and
// HD at 24, the rate of film transferred to HD.
const char* AleVideoFormat(int32_t frameRate) {
    switch (FramesPerSecond(frameRate)) {
    case 24:
        return "1080";
    case 25:
        return "PAL";
    case 30:
        return "NTSC";
    default:
        return "CUSTOM";
    }
}

} // namespace

EditLogForm EditLogFormOf(const std::filesystem::path& path) {
    // The name None is matched exactly, in this letter case, before any extension is looked at.
    if (path.filename() == "None")
        return EditLogForm::None;
    const std::string extension = LowerExtension(path.string());
    if (extension == ".ale")
        return EditLogForm::Ale;
    if (extension == ".edl")
        return EditLogForm::Edl;
    return EditLogForm::Empty;
}

std::string AleHeading(int32_t frameRate) {
    return Printed("Heading\nFIELD_DELIM\tTABS\nVIDEO_FORMAT\t%s\nFPS\t%d\n\n",
                   AleVideoFormat(frameRate), FramesPerSecond(frameRate)) +
           "Column\nStart\tEnd\tName\tTracks\tTape\n\nData\n";
}

std::string AleLine(const EditLogEntry& entry) {
    return Printed("%s\t%s\t%s\tVA1A2\t001\n", entry.in.c_str(), entry.out.c_str(),
                   FieldText(entry.name).c_str());
}

std::string EdlHeading(const std::string& title, int32_t frameRate) {
    return Printed("TITLE: %s\nFCM: %s\n\n", FieldText(title).c_str(),
                   IsDropFrame(frameRate) ? "DROP FRAME" : "NON-DROP FRAME");
}

std::string EdlEvent(int number, const EditLogEntry& entry) {
    // Every pass is a cut ("C") on reel 001, video and both audio tracks.
    const std::string clip = entry.clip.empty() ? entry.name : entry.clip;
    // Edit numbers are padded to three digits, so 7 prints as 007; the source times and record
    // times are the same In and Out.
    return Printed("%03d  001      AA/V  C        %s %s %s %s \n", number, entry.in.c_str(),
                   entry.out.c_str(), entry.in.c_str(), entry.out.c_str()) +
           Printed("* FROM CLIP NAME: %s\n", FieldText(clip).c_str()) +
           Printed("NOTE: %s \n\n", FieldText(entry.name).c_str());
}

bool EditLog::Open(const std::filesystem::path& path, int32_t frameRate, std::string& error) {
    path_ = path;
    form_ = EditLogFormOf(path);
    if (form_ == EditLogForm::Ale)
        text_ = WithCrLf(AleHeading(frameRate));
    else if (form_ == EditLogForm::Edl)
        text_ = WithCrLf(EdlHeading(path.stem().string(), frameRate));
    else
        text_.clear();
    nextEdit_ = 1;
    // The None form writes nothing and cannot fail; the Empty form still saves an empty file over
    // any file already at the path.
    return form_ == EditLogForm::None || Save(error);
}

bool EditLog::Add(const EditLogEntry& entry, std::string& error) {
    if (form_ == EditLogForm::Ale)
        text_ += WithCrLf(AleLine(entry));
    else if (form_ == EditLogForm::Edl)
        text_ += WithCrLf(EdlEvent(nextEdit_++, entry));
    else
        return true;
    return Save(error);
}

bool EditLog::Save(std::string& error) const {
    AtomicFiles file;
    std::string reason;
    // Every save writes all of text_, not only the new entry.
    if (file.Add(path_, text_, reason) && file.Commit(reason))
        return true;
    error = path_.string() + ": " + reason;
    return false;
}
