#pragma once

#include "script/screenplay.h"

#include <filesystem>
#include <functional>
#include <string>

class CDoc;

// A show made from a screenplay, to start staging it from. Each scene heading becomes a scene,
// in order and back to back, labelled "SCENE " + its number + " " + the heading as written
// (the heading's own scene number, else its place counting from 1), as the scene exchange
// splits a label. A scene lasts as long as its words of action and dialogue take at 2.5 words
// a second, in whole seconds and at least 3. Each character who speaks in it stands in it as
// an actor, a card with their name, where StageCast puts them, and a Script element over the
// whole scene holds its text laid out as a screenplay (SceneScript). A caption at the start of
// each scene, its label, has the storyboard show every scene with its cast.
//
// The files go beside the show: each scene's script as NAME-scene-NUMBER.rtf and the cards,
// one a character, as PNG files in the folder NAME-cards.

// The seconds a scene of so many words lasts.
int SceneSeconds(int words);

struct ScreenplayShowCounts {
    int scenes = 0;
    int characters = 0; // different names that speak
};

// Makes the show of the screenplay in `doc`, in place of what it held, and writes it to
// `showPath` (.shw or .json) with its cards and scripts: all of them or, on any failure, none,
// and no folder of its own is left behind. `progress` hears of each scene as it is made.
// False, with `error` naming the file and the problem, when they cannot all be written.
bool WriteScreenplayShow(const Screenplay& screenplay, const std::filesystem::path& showPath,
                         CDoc& doc, const std::function<void(const std::string&)>& progress,
                         ScreenplayShowCounts& counts, std::string& error);
