#pragma once

#include "script/screenplay.h"

#include <QString>

// A paragraph of Fountain text in runs of the styles its marks give: "*italic*", "**bold**",
// "***both***" and "_underline_", which may nest. A mark opens a style before text ("5 * 3"
// marks nothing) when the same mark closes it after text later on; a lone mark, or one escaped
// with "\", is text. White space at both ends is dropped.
ScreenplayParagraph FountainParagraph(ScreenplayPart part, const QString& text);
