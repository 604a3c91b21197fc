#pragma once

#include "imaging/textures.h"
#include "model/keyframe.h"

#include <array>

class CDoc;
class Element;
struct FrameState;
class Set;

// What the stage's menu flags ask of the picture.
struct RenderOptions {
    bool ShowGrid = false;
    bool ShowSet = true;
};

// The camera reticle: a frame for the safe area of the picture, drawn over the monitor (never
// into the rendered image). Corner 0 draws square corners.
struct ReticleFrame {
    int left = 0, top = 0, right = 0, bottom = 0;
    int corner = 0;
};
ReticleFrame Reticle(int width, int height, float ratio);

// Draws a frame of the show through its camera, in legacy OpenGL: the grid floor, the set's
// panels, and every actor as an upright card (or, in Skylight mode, lying on the floor). Needs only
// a current OpenGL context, so the monitor, the command line and movie making share it. Drawing
// reads the document and changes nothing in it.
//
// It also takes the textures the picture loader prepares. Each slot gets a texture name of its
// own from the context (a context may share its names with others, the toolkit's among them),
// so every call that touches textures needs the same context, or one sharing with it, current.
class MonitorRenderer : public TextureUploader {
public:
    // Sets the clear colour; call with the context current.
    void Initialize();
    // Draws the frame into a viewport of width x height; false when no scene is there (the
    // target keeps its last picture). The document gives the settings that shape the picture.
    bool RenderScene(const CDoc& doc, const FrameState& frame, int width, int height,
                     const RenderOptions& options) const;

    int MaxTextureSize() const override;
    void Upload(int slot, int width, int height, const uint8_t* rgba, bool filtering,
                bool mipMapped) override;
    void Delete(int slot) override;
    // Deletes every texture this renderer made; before its context goes away.
    void ReleaseTextures();

private:
    // Binds a slot's texture; a slot with none leaves texturing off (a plain white card).
    void BindSlot(int slot) const;
    void SetupCamera(const KeyFrame& camera, double aspect) const;
    void DrawGridFloor() const;
    void DrawPanels(const Set& set, double fade) const;
    void DrawActor(const CDoc& doc, const Element& actor, const KeyFrame& state, double fade) const;
    void DrawTiles(const Element& actor, const KeyFrame& state) const;

    std::array<unsigned, Textures::kSlots> names_{}; // 0: the slot has no texture here
    mutable int maxTextureSize_ = 0;                 // asked of the context once
};
