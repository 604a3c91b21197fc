#pragma once

#include <QImage>
#include <QSize>

#include <string>

// The title card batch recording shows before each show goes to tape: the screen filled light
// grey, the 378 x 196 title picture (the stage's, or the rostrum's in rostrum mode) in its
// middle, and the show's name in capitals, black, in "MS Sans Serif" 24, centred beneath with
// its top 220 pixels below the picture's top.
QImage TitlePicture(bool rostrum);
QImage TitleCard(QSize screen, bool rostrum, const std::string& name);
