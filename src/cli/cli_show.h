#pragma once

#include "model/doc.h"
#include "platform/profile_store.h"
#include "platform/prompter.h"

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

// "kestrel-cli: " + line on stderr.
void ToStderr(const std::string& line);

// A document for a verb that reads a show: the chosen settings file (read, never written) and
// the questions answered No on stderr.
//
// The command line never rewrites what it reads: every path keeps the bytes the show stores.
// Files are looked for where the show names them, then in the show's own folder; what is not
// found is kept as is and named on stderr (searching further is for the desktop program, where
// someone can answer). A damaged show or set file fails the verb, unless it salvages.
class CliShow {
public:
    explicit CliShow(const std::string& profilePath);

    // Reads the show and the set files it names and makes it the open show; on failure says
    // why on stderr. With `salvage`, a damaged file gives what was read before the damage, and
    // stderr says what was lost.
    bool Load(const std::string& show, bool salvage = false);
    // Loads the pictures of actors and set panels through the document's media hooks, from
    // where they were found. The open show then names them there: only for verbs that write
    // no show.
    void LoadPictures();

    // The file a scene's set was read from, when it was read whole.
    std::optional<std::filesystem::path> SetFileOf(const Element& scene) const;
    // Whether the show, or one of its set files, was read from `path`.
    bool IsInput(const std::filesystem::path& path) const;

    ProfileStore& Profile() { return profile_; }
    CDoc& Doc() { return doc_; }

private:
    // Where a file the show names is, or nothing; says once on stderr when it is missing.
    std::optional<std::filesystem::path> Find(const std::string& stored);
    bool ReadSets(LoadedShow& show, bool salvage);
    void CheckFiles(const Element& element);

    ProfileStore profile_;
    NonInteractivePrompter prompter_{ToStderr};
    CDoc doc_;
    std::filesystem::path showFolder_;
    std::map<std::string, std::optional<std::filesystem::path>> found_;
    std::set<std::filesystem::path> inputs_; // absolute and normal
    std::map<const Element*, std::filesystem::path> wholeSets_;
};
