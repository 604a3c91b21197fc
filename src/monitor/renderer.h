#pragma once

#include "imaging/textures.h"
#include "model/keyframe.h"

class CDoc;
class Element;
class PictureLoader;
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

// Draws the scene at the document's current frame through the stage camera, in legacy
// OpenGL: the grid floor, the set's panels, and every actor as an upright card (or, in Skylight
// mode, lying on the floor). Needs only a current OpenGL context, so the monitor, the command
// line and movie making share it. It also takes the textures the picture loader prepares.
class MonitorRenderer : public TextureUploader {
public:
    // Sets the clear colour; call with the context current.
    void Initialize();
    // Draws the current frame into a viewport of width x height; false when no scene is there
    // (the target keeps its last picture).
    bool RenderScene(CDoc& doc, PictureLoader* pictures, int width, int height,
                     const RenderOptions& options);

    int MaxTextureSize() const override;
    void Upload(int slot, int width, int height, const uint8_t* rgba, bool filtering,
                bool mipMapped) override;
    void Delete(int slot) override;

private:
    void SetupCamera(const KeyFrame& camera, double aspect);
    void DrawGridFloor();
    void DrawPanels(const Set& set, double fade);
    void DrawActor(CDoc& doc, PictureLoader* pictures, Element& actor, double fade);

    mutable int maxTextureSize_ = 0; // asked of the context once
};
