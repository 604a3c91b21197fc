#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CDoc;
struct FrameState;

// What a reviewer needs to know of a movie frame, written into its picture: the show's name at
// the left, the scene's label in the middle and the frame's show timecode at the right.
struct BurnInText {
    std::string show;
    std::string scene;
    std::string timecode;
};

// The texts for a frame of the open show: its file name without extension, the label of the
// scene at the frame, and the long-form timecode as decks and editing systems read it.
BurnInText BurnInTextOf(const CDoc& doc, const FrameState& frame);

// The height of the strip along the bottom of a picture `height` pixels high: an eighth.
int BurnInStripHeight(int height);

// Darkens the strip along the bottom of the picture (RGBA, bottom row first, as FramePictures
// draws it) and writes the texts over it in a light face sized to the strip and the width.
// Every row above the strip stays as it was. Needs a QGuiApplication, as any text does.
void BurnIn(std::vector<uint8_t>& rgba, int width, int height, const BurnInText& text);
