#pragma once

#include <QFont>

// The program's faces: "MS Sans Serif" and "Small Fonts" look-alikes from Debian's fonts-wine
// (bitmap faces, loaded into the application because fontconfig turns bitmap fonts away),
// falling back to DejaVu Sans. Heights are in pixels: the height of a line of text.
enum class ProgramFace { MsSansSerif, SmallFonts };

QFont ProgramFont(ProgramFace face, int height);

// An outline face at the largest size whose line height fits a cell `height` pixels high.
QFont OutlineFontForCell(const char* family, int height);
