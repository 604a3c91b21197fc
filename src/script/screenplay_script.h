#pragma once

#include "script/screenplay.h"

#include <QTextDocument>

#include <memory>

// A scene's text laid out as a screenplay page is: Courier 12, the heading in capitals and
// bold, action across the page, character cues, parentheticals and dialogue indented to their
// columns, transitions to the right, a blank line before each heading, action, cue, shot and
// transition.
std::unique_ptr<QTextDocument> SceneScript(const ScreenplayScene& scene);
