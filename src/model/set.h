#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One flat four-cornered piece of scenery, a plain colour or a picture. Corners are in scene
// units (200 stage units each, stage point (2000, 2000) at the origin) and go round the quad.
struct Panel {
    int32_t Color = 255; // COLORREF 0x00BBGGRR, used when there is no texture
    float X[4] = {};     // east-west
    float Y[4] = {};     // height
    float Z[4] = {};     // north-south
    uint8_t Selected = 0;
    std::string PicturePath; // at most 128 bytes; empty for a plain colour panel
    int16_t TextureRef = -1; // -1: no texture, draw in Color
    int32_t KeyColor = -1;   // -1 "Use Alpha"
};

// A scene's scenery: its panels, in drawing order, and the file they were last read from or
// written to.
class Set {
public:
    // Changed since it was read or written: closing the show asks whether to save it.
    bool Modified = false;
    // Came inline with a show and is in no set file yet: saving a .shw writes it, though
    // nothing changed that a person would be asked about.
    bool Unwritten = false;
    std::vector<Panel> Panels;

    int PanelCount() const { return static_cast<int>(Panels.size()); }
    const std::string& Name() const { return name_; }
    void SetName(const std::string& path);

    void ClearSet();
    Panel* AppendPanel(const Panel& panel);
    bool DeletePanel(int index);
    void SelectAllPanels(bool selected);
    std::unique_ptr<Set> CopySet() const { return std::make_unique<Set>(*this); }

private:
    std::string name_;
};
