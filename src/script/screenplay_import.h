#pragma once

#include <optional>
#include <string>

class CDoc;

// File > Import Screenplay..., and a screenplay dropped on the window: the open show makes way
// for a new one made from a screenplay. A changed show is offered for saving first, as opening
// a show offers it. With no screenplay given the user chooses one, then where the show goes
// (beside the screenplay, under its name); the show, its cards and its scripts are written
// there together and the show is opened. A screenplay that cannot be read, or files that
// cannot be written, are named in a message, and the open show stays as it was.
bool ImportScreenplay(CDoc& doc, const std::optional<std::string>& screenplay = {});

// The file chooser's filter for screenplays.
extern const char* const kScreenplayFilter;
