/*
 * Draws one frame of the show with fixed-function OpenGL and keeps the picture loader's textures,
 * one GL name per slot in names_, where 0 means none. RenderScene clears the target, puts the
 * whole camera into the projection matrix, then draws the optional grid floor, the set's panels
 * and each Actor child with its state; actors become upright quads, or floor tiles in Skylight
 * (RostrumMode). Upload, Delete and BindSlot share names_, so an actor whose slot is empty draws
 * untextured. Reticle sizes the safe-area frame from the viewport and a ratio.
 */
#include "monitor/renderer.h"

#include "monitor/monitor_geometry.h"

#include "model/doc.h"
#include "model/frame_state.h"
#include "model/motion.h"
#include "model/numeric.h"
#include "model/texture_ref.h"
#include "model/world_units.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

using namespace WorldUnits;

ReticleFrame Reticle(int width, int height, float ratio) {
    const double r = ratio;
    const int cx = width / 2, cy = height / 2;
    int hw = cx;
    // The half-width starts at half the viewport and shrinks only when the frame's height would
    // exceed it; 800x600 at 0.75 keeps hw 400, since 400 x 0.75 is exactly 300, not above cy.
    if (cy < hw * r)
        hw = TruncTo<int>(cy / r);
    // Only a ratio of exactly 0.75 counts as TV-safe: the frame shrinks to 90% and gets corners
    // 30% of the half-width, so 800x600 gives hw 360, hh 270, frame {40,30,760,570} and corner
    // 108.
    const bool tvSafe = ratio == 0.75f;
    if (tvSafe)
        hw = TruncTo<int>(hw * 0.9);
    const int hh = TruncTo<int>(hw * r);
    ReticleFrame frame{cx - hw, cy - hh, cx + hw, cy + hh, 0};
    if (tvSafe) {
        frame.corner = TruncTo<int>(hw * 0.3);
    } else {
        // Other ratios keep square corners and widen by two pixels each side; 800x600 at 0.5625
        // gives {-2,75,802,525}.
        frame.left -= 2;
        frame.right += 2;
    }
    return frame;
}

void MonitorRenderer::Initialize() {
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
}

int MonitorRenderer::MaxTextureSize() const {
    // Cached in a mutable field so a const call can fill it; a query giving 0 or less caches 16384
    // for good.
    if (maxTextureSize_ == 0) {
        GLint size = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
        // Before any context is current nothing is known; the software renderer's size serves.
        maxTextureSize_ = size > 0 ? size : 16384;
    }
    return maxTextureSize_;
}

void MonitorRenderer::Upload(int slot, int width, int height, const uint8_t* rgba, bool filtering,
                             bool mipMapped) {
    // The slot must lie in 0 to kSlots-1; BindSlot checks its range, this does not. A slot that
    // already has a name keeps it, so uploading again replaces its image.
    GLuint& name = names_[static_cast<size_t>(slot)];
    if (name == 0)
        glGenTextures(1, &name);
    glEnable(GL_TEXTURE_2D);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    // MODULATE multiplies each texel by the current colour, which is how the alpha set by
    // glColor4d fades textured panels and cards.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    const GLint filter = filtering ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    // Mipmapped textures replace the minification filter with a mipmap one; gluBuild2DMipmaps
    // builds every level from the image.
    if (mipMapped) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        filtering ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST);
        gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA8, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    }
    // Texturing is left off and unbound; BindSlot turns it on for each draw.
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

void MonitorRenderer::Delete(int slot) {
    // An empty slot is skipped, so deleting twice does nothing; zeroing the name makes a later
    // Upload generate a fresh one.
    GLuint& name = names_[static_cast<size_t>(slot)];
    if (name == 0)
        return;
    glDeleteTextures(1, &name);
    name = 0;
}

void MonitorRenderer::ReleaseTextures() {
    for (int slot = 0; slot < Textures::kSlots; ++slot)
        Delete(slot);
}

void MonitorRenderer::BindSlot(int slot) const {
    // Negative or too-large slots count as empty: texturing goes off and the quad shows its plain
    // colour.
    const GLuint name =
        slot >= 0 && slot < Textures::kSlots ? names_[static_cast<size_t>(slot)] : 0;
    if (name == 0) {
        glDisable(GL_TEXTURE_2D);
        return;
    }
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, name);
}

bool MonitorRenderer::RenderScene(const CDoc& doc, const FrameState& frame, int width, int height,
                                  const RenderOptions& options) const {
    const Element* scene = frame.Scene;
    // No scene or a zero size returns false before anything is drawn.
    if (!scene || width < 1 || height < 1)
        return false;
    glViewport(0, 0, width, height);
    glFlush();
    // In Skylight mode pictures lie on one plane and draw in order: depth is not kept.
    glClear(GL_COLOR_BUFFER_BIT | (doc.RostrumMode ? 0 : GL_DEPTH_BUFFER_BIT));
    SetupCamera(frame.Camera, static_cast<double>(width) / height);
    if (options.ShowGrid)
        DrawGridFloor();
    // Depth testing starts only after the grid; drawn with it off, as each RenderScene leaves it,
    // the grid writes no depth to hide panels or actors.
    glEnable(GL_DEPTH_TEST);
    // The alpha test, on only for colour keying, drops texels of alpha 0.1 or less, so keyed-out
    // parts leave neither colour nor depth.
    glAlphaFunc(GL_GREATER, 0.1f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // A nonzero scene transparency fades panels and actors alike; blending is on here only for the
    // panels, and DrawActor turns it on for itself.
    const double fade = frame.SceneState[Transparency];
    if (fade != 0)
        glEnable(GL_BLEND);
    if (doc.ColorKeying)
        glEnable(GL_ALPHA_TEST);
    if (scene->GetSet() && options.ShowSet)
        DrawPanels(*scene->GetSet(), fade);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    // Only children of kind Actor are drawn, each with its state for this frame.
    ForEachChildState(frame, [&](const Element& child, const KeyFrame& state) {
        if (child.Kind() == ElementKind::Actor)
            DrawActor(doc, child, state, fade);
    });
    // Depth, alpha test and texturing are left off with no texture bound, the state the next frame
    // starts from.
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glFlush();
    return true;
}

// OpenGL applies the last call first: points move by minus the camera position, turn by pan about
// the vertical axis, then by minus tilt about the horizontal axis, then take the perspective.
void MonitorRenderer::SetupCamera(const KeyFrame& c, double aspect) const {
    // The whole camera lives in the projection matrix; the model-view matrix stays identity.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const CameraPlacement camera = MonitorCamera(c);
    gluPerspective(camera.fieldOfView, aspect, kNearPlane, kFarPlane);
    glRotated(-camera.tilt, 1, 0, 0);
    glRotated(camera.pan, 0, 1, 0);
    glTranslated(-camera.x, -camera.y, -camera.z);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// A 21 x 21 checkerboard of unit squares from -10 to 11 on x and z, 0.05 below y = 0; the running
// count alternates the greys, and as 21 is odd the rows alternate too: square (-10,-10) is count 0
// (0.5) and (-10,-9) is count 21 (0.8).
void MonitorRenderer::DrawGridFloor() const {
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    int count = 0;
    for (int j = -10; j <= 10; ++j) {
        for (int i = -10; i <= 10; ++i, ++count) {
            const double grey = count % 2 == 0 ? 0.5 : 0.8;
            glColor3d(grey, grey, grey);
            glVertex3d(i, -0.05, j);
            glVertex3d(i + 1, -0.05, j);
            glVertex3d(i + 1, -0.05, j + 1);
            glVertex3d(i, -0.05, j + 1);
        }
    }
    glEnd();
}

void MonitorRenderer::DrawPanels(const Set& set, double fade) const {
    glColor3d(1, 1, 1);
    for (const Panel& panel : set.Panels) {
        double red = 1, green = 1, blue = 1;
        // A negative TextureRef means a plain coloured panel; a textured one stays white so its
        // picture shows its own colours.
        if (panel.TextureRef < 0) {
            glDisable(GL_TEXTURE_2D);
            // Color holds red in the low byte, then green, then blue: 0x0000FF is pure red,
            // 0xFF0000 pure blue.
            red = (panel.Color & 0xFF) / 255.0;
            green = ((panel.Color >> 8) & 0xFF) / 255.0;
            blue = ((panel.Color >> 16) & 0xFF) / 255.0;
        } else {
            BindSlot(TextureRefParts::FirstSlot(panel.TextureRef));
        }
        static constexpr double kTexture[4][2] = {
            {0.01, 0.99}, {0.99, 0.99}, {0.99, 0.0}, {0.01, 0.01}};
        glBegin(GL_QUADS);
        // Alpha 1 - fade only shows when a nonzero fade turned blending on.
        glColor4d(red, green, blue, 1.0 - fade);
        for (int i = 0; i < 4; ++i) {
            glTexCoord2d(kTexture[i][0], kTexture[i][1]);
            glVertex3d(panel.X[i], panel.Y[i], panel.Z[i]);
        }
        glEnd();
    }
}

// The actor's width and height are split evenly into the tiles' columns and rows, laid flat on y =
// 0 about its position: a width of 4 in 2 columns about x 1 gives tiles from -1 to 1 and from 1 to
// 3. With depth testing off, later tiles draw over earlier ones.
void MonitorRenderer::DrawTiles(const Element& actor, const KeyFrame& s) const {
    // The pictures lie on the floor, centred on the actor's position.
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DEPTH_TEST);
    const TextureRefParts tiles = TextureRefParts::OfTiles(actor.TextureRef);
    const double tw = SceneLength(s[Width]) / tiles.columns;
    const double td = SceneLength(s[Height]) / tiles.rows;
    const double x0 = SceneX(s[EastWest]) - tiles.columns * tw / 2;
    const double z0 = SceneZ(s[NorthSouth]) - tiles.rows * td / 2;
    for (int r = 0; r < tiles.rows; ++r) {
        for (int c = 0; c < tiles.columns; ++c) {
            // Each tile has its own slot; an empty one draws untextured.
            BindSlot(tiles.TileSlot(r, c));
            glBegin(GL_QUADS);
            glTexCoord2d(0.005, 0.995);
            glVertex3d(x0 + c * tw, 0, z0 + r * td);
            glTexCoord2d(0.995, 0.995);
            glVertex3d(x0 + (c + 1) * tw, 0, z0 + r * td);
            glTexCoord2d(0.995, 0.005);
            glVertex3d(x0 + (c + 1) * tw, 0, z0 + (r + 1) * td);
            glTexCoord2d(0.005, 0.005);
            glVertex3d(x0 + c * tw, 0, z0 + (r + 1) * td);
            glEnd();
        }
    }
}

void MonitorRenderer::DrawActor(const CDoc& doc, const Element& actor, const KeyFrame& s,
                                double fade) const {
    // A Hidden value of -1 skips the actor altogether.
    if (s.Hidden == -1)
        return;
    int slot = actor.TextureRef;
    // Outside Skylight mode a movie actor draws its first slot plus the movie frame: first slot 10
    // and frame 3 draw slot 13.
    if (!doc.RostrumMode && TextureRefParts::IsMovie(actor.TextureRef)) {
        // The frame was read before drawing (PictureLoader::PrepareMovieFrames).
        const int frame = MovieFrameOf(s);
        slot = TextureRefParts::FirstSlot(actor.TextureRef) + frame;
        if (frame < 0 || slot > Textures::kOverflowSlot)
            return; // a movie frame outside the slots
    }
    // The actor's transparency and the scene fade multiply: 0.2 and 0.5 give alpha 0.8 x 0.5 =
    // 0.4. Blending turns on below 0.95 or whenever the document asks for feathered actors.
    const double alpha = (1.0 - s[Transparency]) * (1.0 - fade);
    if (alpha < 0.95 || doc.FeatherActors)
        glEnable(GL_BLEND);
    glColor4d(1, 1, 1, alpha);
    if (doc.RostrumMode) {
        // Skylight mode lays the actor's tiles on the floor instead of a card, then turns blending
        // off as the card path does.
        DrawTiles(actor, s);
        glDisable(GL_BLEND);
        return;
    }
    // An actor whose picture did not load stands as a plain white card.
    BindSlot(slot);
    // The card is an upright quad of card.width centred on card.x and card.z, turned by card.angle
    // in the x-z plane and rising from card.y by card.height; angle 0 and width 2 at x 5 span x 4
    // to 6.
    const CardPlacement card = ActorCard(s);
    const double h = card.width / 2;
    const double y0 = card.y;
    const double y1 = y0 + card.height;
    const double lx = card.x - h * std::cos(card.angle), lz = card.z - h * std::sin(card.angle);
    const double rx = card.x + h * std::cos(card.angle), rz = card.z + h * std::sin(card.angle);
    glBegin(GL_QUADS);
    glTexCoord2d(0.01, 0.98);
    glVertex3d(lx, y1, lz);
    glTexCoord2d(0.98, 0.98);
    glVertex3d(rx, y1, rz);
    glTexCoord2d(0.98, 0.01);
    glVertex3d(rx, y0, rz);
    glTexCoord2d(0.01, 0.01);
    glVertex3d(lx, y0, lz);
    glEnd();
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}
