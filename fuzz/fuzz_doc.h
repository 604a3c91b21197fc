#pragma once

#include "model/doc.h"
#include "platform/profile_store.h"
#include "platform/prompter.h"

// One document for a whole fuzzing run, with default settings and nobody to ask.
inline CDoc& FuzzDoc() {
    static ProfileStore profile("/nonexistent/kestrel-fuzz.ini");
    static NonInteractivePrompter prompter([](const std::string&) {});
    static CDoc doc(profile, prompter);
    return doc;
}
