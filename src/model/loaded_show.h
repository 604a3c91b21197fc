#pragma once

#include "model/element.h"

#include <memory>
#include <string>
#include <vector>

// A show read from a file but not yet in the document: readers build one, and only a complete,
// valid read replaces the open show (CDoc::ReplaceShow), so a bad file changes nothing.
struct LoadedShow {
    std::vector<std::unique_ptr<Element>> Scenes;
    std::vector<std::string> Captions;
    // A show file cut off before its caption section leaves the open show's captions alone.
    bool HasCaptions = true;
};
