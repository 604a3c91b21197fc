#pragma once

#include "script/screenplay.h"

#include <string_view>

// A screenplay written in Fountain (fountain.io), from its UTF-8 text: the title page, notes
// ("[[...]]"), the boneyard ("/* ... */"), sections, synopses and page breaks are left out;
// emphasis ("*italic*", "**bold**", "_underline_") becomes the runs' styles. False, with
// `error` saying where, for text that is not UTF-8 or holds control characters (as a binary
// file does), or that has no scene heading at all.
bool ReadFountain(std::string_view bytes, Screenplay& screenplay, ScreenplayError& error);
