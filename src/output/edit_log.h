#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// The edit log of a batch record: for every pass of every show, where it begins and ends on
// tape, in a form an editing system reads. Lines end in CR LF.

// What a log file's name asks for: the name "None" no file at all; by the extension, in any
// letter case, ".ale" the Avid Log Exchange form and ".edl" the CMX EDL form; any other name a
// file with nothing in it.
enum class EditLogForm { None, Ale, Edl, Empty };
EditLogForm EditLogFormOf(const std::filesystem::path& path);

// One pass: In and Out as tape timecode ("HH:MM:SS:FF", "HH:MM:SS;FF" at 29.97), the show's
// name ("... Reverse Motion" for a reverse pass) and the clip the pass was recorded from: its
// movie file, or nothing when it went to tape.
struct EditLogEntry {
    std::string in;
    std::string out;
    std::string name;
    std::string clip;
};

// The texts of the two forms, with "\n" line ends, at `frameRate` (frames per second x 100).
// The ALE heading carries the video format and the whole frames per second and ends with the
// column block; the EDL heading, the title and whether the timecode drops frames.
std::string AleHeading(int32_t frameRate);
std::string AleLine(const EditLogEntry& entry);
std::string EdlHeading(const std::string& title, int32_t frameRate);
std::string EdlEvent(int number, const EditLogEntry& entry);

// A log being written. The file on disk is always whole: each entry rewrites it through a
// temporary renamed over it, so a failure or a crash leaves the log as it was after the last
// entry.
class EditLog {
public:
    // Creates the file for `path` (replacing any there), starting with the form's heading.
    // False with `error` (naming the file) when it cannot be written.
    bool Open(const std::filesystem::path& path, int32_t frameRate, std::string& error);
    // Adds a pass; in the EDL form it takes the next edit number (1, 2, ...).
    bool Add(const EditLogEntry& entry, std::string& error);

    EditLogForm Form() const { return form_; }

private:
    bool Save(std::string& error) const;

    std::filesystem::path path_;
    EditLogForm form_ = EditLogForm::None;
    std::string text_;
    int nextEdit_ = 1;
};
