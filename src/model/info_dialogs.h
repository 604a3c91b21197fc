#pragma once

#include "model/element.h"
#include "model/set.h"

#include <cstdint>
#include <string>

class CDoc;

// What the three information dialogs show and what their OK stores, kept apart from the
// windows so that the rules can be used and tested without them. Each dialog shows the fields
// it is given, lets the user edit them as text, and hands them back to its Apply function.

// Key colours by name: "Use Alpha", "Blue", "Green", "Black", "White"; empty for any other.
std::string KeyColorName(int32_t keyColor);
// The colour of a listed name; `unlisted` for any other (a colour the list cannot show).
int32_t KeyColorFromName(const std::string& name, int32_t unlisted);

// ---- Panel Information

struct PanelInfoFields {
    std::string image; // the picture path, or " Use Alpha"
    int32_t color = 255;
    std::string top;    // stage units
    std::string bottom; // stage units
    std::string keyColor;
    bool pictureChosen = false; // a file was chosen with "Change"
};

PanelInfoFields PanelInfoFrom(const Panel& panel);
struct InfoChanges {
    bool picture = false;  // the caller reloads the texture
    bool keyColor = false; // likewise
};
InfoChanges ApplyPanelInfo(Panel& panel, const PanelInfoFields& fields);

// ---- Actor / Scene Information

struct ElementInfoFields {
    std::string fileLabel; // "Actor Image:", "Set File:", ...
    std::string file;
    std::string label;
    std::string start; // timecode
    std::string end;   // timecode; "+" or "-" counts from the new start
    std::string keyColor;
    uint8_t speedUp = 0; // the mode, of the element or a scene's current camera
    bool curved = true;
    std::string imageSize; // actors only: "%d by %d"
};

ElementInfoFields ElementInfoFrom(const CDoc& doc, Element& element);
// Stores the fields; a key colour chosen also becomes the document's default for new actors.
InfoChanges ApplyElementInfo(CDoc& doc, Element& element, const ElementInfoFields& fields);

// ---- KeyFrame Information

struct KeyInfoFields {
    std::string start; // timecode; "+" or "-" counts from the key's old frame
    std::string hold;  // timecode, or "All"
    std::string eastWest, northSouth, upDown;
    std::string widthLabel; // "Width:", or "Zoom:" for a scene's camera
    std::string width, pan, tilt;
    std::string opacity; // percent
    std::string action;
};

KeyInfoFields KeyInfoFrom(const KeyFrame& key, bool sceneCamera, int32_t frameRate);
void ApplyKeyInfo(KeyFrame& key, const KeyInfoFields& fields, int32_t frameRate);
// The "All" button: the hold text between "All" and "0".
std::string ToggleHoldAll(const std::string& hold);
// The text listing of a key shown instead of the dialog while Shift is held.
std::string KeyListing(int index, const Element& element, const KeyFrame& key);
