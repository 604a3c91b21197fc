#pragma once

#include "model/doc.h"
#include "platform/profile_store.h"
#include "platform/prompter.h"

#include <memory>
#include <string>

// "kestrel-cli: " + line on stderr.
void ToStderr(const std::string& line);

// A document for a verb that reads a show: the chosen settings file (read, never written), the
// questions answered No on stderr, and the show's own folder searched first for the files it
// names. Attach picture loading, if any, between making it and loading the show.
class CliShow {
public:
    explicit CliShow(const std::string& profilePath);
    // Reads the show and makes it the open one; on failure says why on stderr.
    bool Load(const std::string& show);

    ProfileStore& Profile() { return profile_; }
    CDoc& Doc() { return doc_; }

private:
    ProfileStore profile_;
    NonInteractivePrompter prompter_{ToStderr};
    CDoc doc_;
};
