#pragma once

#include "imaging/picture.h"
#include "imaging/textures.h"
#include "model/media_hooks.h"

class CDoc;

// Loads actor and panel pictures into textures for the document: stills, movies (one slot a
// frame, read when first shown) and, in Skylight mode, large pictures cut into tiles.
class PictureLoader : public PictureHooks, public MovieHooks {
public:
    PictureLoader(CDoc& doc, TextureUploader& uploader);

    // Attaches the loader to its document for pictures and movies, or detaches it.
    void AttachToDocument(bool attach = true);

    bool LoadActorPicture(Element& actor, bool showErrors) override;
    bool LoadPanelPicture(Panel& panel) override;
    void DeleteTextures() override;
    std::optional<int32_t> MovieLength(const std::string& path, int32_t rate) override;

    // The slot to bind for a movie actor at its action frame, reading and uploading the frame
    // the first time it is shown; -1 when there is none to show.
    int MovieFrameSlot(Element& actor);

    Textures& GetTextures() { return textures_; }
    CPicture& PictureReader() { return reader_; }

    // Tiles of a Skylight picture are at most this many pixels on a side.
    static constexpr int kTileSide = 512;

private:
    bool LoadMovieActor(Element& actor, const std::string& path);
    bool LoadStillActor(Element& actor, const std::string& path, bool showErrors);
    bool LoadTiledActor(Element& actor, const std::string& path, bool showErrors);
    void WarnAboutSize(int width, int height);

    CDoc& doc_;
    Textures textures_;
    CPicture reader_;
};
