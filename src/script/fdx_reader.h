#pragma once

#include "script/screenplay.h"

#include <string_view>

// A screenplay in Final Draft's XML (.fdx): the paragraphs of its <Content> by their Type
// (Scene Heading with its Number, Action, Character, Parenthetical, Dialogue, Transition and
// Shot; General reads as action), each the text of all its <Text> runs, with their styles.
// Paragraphs without text are passed over, and so is everything outside the content (the title
// page, settings, SmartType lists) and inside a paragraph that is not text (scene properties).
// False, with `error` naming the line and column, for damaged XML, a file that is not Final
// Draft's, or one with no scene heading.
bool ReadFdx(std::string_view bytes, Screenplay& screenplay, ScreenplayError& error);
