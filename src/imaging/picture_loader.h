#pragma once

#include "imaging/picture.h"
#include "imaging/textures.h"
#include "model/doc_observer.h"
#include "model/media_hooks.h"

class CDoc;
struct FrameState;

// Loads actor and panel pictures into textures for the document: stills, movies (one slot a
// frame, read the first time the frame is shown) and, in Skylight mode, large pictures cut into
// tiles. It follows the document's frame so that the movie frames a view is about to draw are
// in their textures before it paints: drawing itself reads nothing and changes nothing.
class PictureLoader : public PictureHooks, public MovieHooks, public DocObserver {
public:
    PictureLoader(CDoc& doc, TextureUploader& uploader);
    ~PictureLoader() override;
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;

    // Attaches the loader to its document for pictures and movies, or detaches it.
    void AttachToDocument(bool attach = true);

    bool LoadActorPicture(Element& actor, bool showErrors) override;
    bool LoadPanelPicture(Panel& panel) override;
    void DeleteTextures() override;
    std::optional<int32_t> MovieLength(const std::string& path, int32_t rate) override;

    // Reads and uploads the frames that the movie actors of the scene at the current frame show
    // now, each the first time it is needed.
    void PrepareMovieFrames();
    // The same for any evaluated frame, before it is drawn.
    void PrepareMovieFrames(const FrameState& frame) override;
    // The same for one movie actor in a pose: the slot it shows, or -1 when there is none to
    // show.
    int PrepareMovieFrame(const Element& actor, const KeyFrame& state);

    // DocObserver: a new frame or a changed show may show movie frames not read yet.
    void FrameChanged(int32_t frame) override;
    void RedrawViews() override;

    Textures& GetTextures() { return textures_; }

    // Tiles of a Skylight picture are at most this many pixels on a side.
    static constexpr int kTileSide = 512;

private:
    bool LoadMovieActor(Element& actor, const std::string& path, bool showErrors);
    bool LoadStillActor(Element& actor, const std::string& path, bool showErrors);
    bool LoadTiledActor(Element& actor, const std::string& path, bool showErrors);
    void WarnAboutSize(int width, int height);

    CDoc& doc_;
    Textures textures_;
    CPicture reader_;
};
