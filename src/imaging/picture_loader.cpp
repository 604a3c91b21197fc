/*
 * Loads actor and panel pictures into textures through one Textures table, choosing per actor
 * between Skylight tiling, movies and stills. Stills, panels and movie frames share the reader_
 * picture, so each load overwrites the last one. A movie load only reserves slots named with a
 * leading '~'; a frame is read the first time it is shown, and its upload strips the mark. Frame
 * changes and redraws from the document prepare the movie frames about to be drawn.
 */
#include "imaging/picture_loader.h"

#include "imaging/movie_reader.h"
#include "model/doc.h"
#include "model/file_types.h"
#include "model/frame_state.h"
#include "model/motion.h"
#include "model/texture_ref.h"
#include "platform/prompter.h"

#include <cmath>

namespace {

// Largest power of two not above a size, from 2.
int PowerOfTwoBelow(int size) {
    // 300 gives 256; anything below 4, zero included, gives 2.
    int side = 2;
    while (side < size && 2 * side <= size)
        side *= 2;
    return side;
}

// Smallest power of two not below a size, from 2.
int PowerOfTwoAbove(int size) {
    // 300 gives 512, and 512 stays 512.
    int side = 2;
    while (side < size)
        side *= 2;
    return side;
}

// The wait cursor for as long as an object of this lives.
class WaitCursor {
public:
    // The destructor restores the cursor on every return path, early failures included.
    explicit WaitCursor(Prompter& prompter) : prompter_(prompter) { prompter_.SetWaitCursor(true); }
    ~WaitCursor() { prompter_.SetWaitCursor(false); }

private:
    Prompter& prompter_;
};

// A picture that does not become an actor is told of once: its reader may have said why.
void TellNotLoaded(const CPicture& reader, bool showErrors, Prompter& prompter) {
    // Skips the generic message when the reader has already explained the failure.
    if (showErrors && !reader.ToldWhy())
        prompter.ShowMessage("Error loading graphics file");
}

} // namespace

PictureLoader::PictureLoader(CDoc& doc, TextureUploader& uploader)
    : doc_(doc), textures_(doc, uploader) {
    doc_.AddObserver(this);
}

PictureLoader::~PictureLoader() {
    doc_.RemoveObserver(this);
}

void PictureLoader::AttachToDocument(bool attach) {
    doc_.AttachPictures(attach ? this : nullptr);
    doc_.AttachMovies(attach ? this : nullptr);
}

bool PictureLoader::LoadActorPicture(Element& actor, bool showErrors) {
    WaitCursor wait(doc_.Prompts());
    const std::string path = actor.FilePath();
    // The mode is checked before the file type, so in Skylight mode a movie path goes to the tiled
    // loader too.
    if (doc_.RostrumMode)
        return LoadTiledActor(actor, path, showErrors);
    if (IsMoviePath(path))
        return LoadMovieActor(actor, path, showErrors);
    return LoadStillActor(actor, path, showErrors);
}

bool PictureLoader::LoadMovieActor(Element& actor, const std::string& path, bool showErrors) {
    CMovieReader movie;
    // Opened only for the frame count and size; frames are read later, one at a time.
    const int frames = movie.Open(path, nullptr);
    const int width = movie.Width(), height = movie.Height();
    movie.Close();
    if (frames < 1) {
        if (showErrors)
            doc_.Prompts().ShowMessage("Error loading graphics file");
        return false;
    }
    // 640 by 480 rounds to 512 by 256, an aspect of 0.5, so the first key, if there is one, gets a
    // height of half its width.
    const int tw = PowerOfTwoBelow(width), th = PowerOfTwoBelow(height);
    actor.Aspect = static_cast<float>(static_cast<double>(th) / tw);
    KeyFrame first;
    if (actor.GetKey(0, first)) {
        first[Height] = actor.Aspect * first[Width];
        actor.SetKey(0, first);
    }
    actor.ImageWidth = static_cast<int16_t>(std::min(width, 32767));
    actor.TextureRef = TextureRefParts::Movie(textures_.ReserveMovieSlots(path, frames));
    actor.SetFilePath(path);
    return true;
}

void PictureLoader::WarnAboutSize(int width, int height) {
    const int maximum = textures_.MaxTextureSize();
    Prompter& prompter = doc_.Prompts();
    if (width > maximum || height > maximum)
        prompter.ShowMessage(
            ErrorText("Image is bigger than the maximum size allowed of:", maximum));
    // Sides that are powers of two from 32 up to the maximum are zeroed, so any sum left over
    // warns: 512 by 300 warns, and so does 16 by 16.
    for (int side = 32; side <= maximum; side *= 2) {
        if (width == side)
            width = 0;
        if (height == side)
            height = 0;
    }
    if (width + height != 0)
        prompter.ShowMessage("Image size is not a power of 2 (i.e. 32, 64, 128, 256, 512 etc.)");
}

bool PictureLoader::LoadStillActor(Element& actor, const std::string& path, bool showErrors) {
    if (!reader_.Load(path, showErrors, 0, doc_.Prompts())) {
        TellNotLoaded(reader_, showErrors, doc_.Prompts());
        return false;
    }
    if (showErrors)
        WarnAboutSize(reader_.Width(), reader_.Height());
    textures_.MakeTexture(&actor, nullptr, reader_);
    return true;
}

bool PictureLoader::LoadTiledActor(Element& actor, const std::string& path, bool showErrors) {
    // Load pads the picture to a multiple of this tile side.
    const int tile = std::min(textures_.MaxTextureSize(), kTileSide);
    int oldWidth = 0, oldHeight = 0;
    // The old content size is taken before the new picture replaces it, for matching moves
    // afterwards.
    const bool hadPicture = actor.Picture != nullptr;
    if (hadPicture) {
        const auto* old = static_cast<const CPicture*>(actor.Picture.get());
        oldWidth = old->ImageWidth;
        oldHeight = old->ImageHeight;
    }
    auto picture = std::make_shared<CPicture>();
    actor.Picture = picture;
    if (!picture->Load(path, showErrors, tile, doc_.Prompts())) {
        TellNotLoaded(*picture, showErrors, doc_.Prompts());
        actor.Picture.reset();
        return false;
    }
    // Ceiling division: 1100 pixels with 512-pixel tiles need 3 columns.
    const int rows = (picture->Height() + tile - 1) / tile;
    const int columns = (picture->Width() + tile - 1) / tile;
    int overlap = 5, tw = tile, th = tile;
    if (rows == 1 && columns == 1) {
        overlap = 0;
        tw = PowerOfTwoAbove(picture->Width());
        th = PowerOfTwoAbove(picture->Height());
    }
    int first = 0;
    CPicture scratch;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Tiles step by the side less 5 and start 5 pixels early, so neighbours share 5
            // pixels: with 512-pixel tiles, column 0 covers -5 to 507 and column 1 covers 502 to
            // 1014; CopyRect zero-fills whatever lies outside the picture.
            const int left = c * (tw - overlap) - overlap;
            const int top = r * (th - overlap) - overlap;
            picture->CopyRect(scratch, left, top, left + tw, top + th);
            // The index in the name gives each tile its own slot; MakeTexture also overwrites the
            // actor's aspect, key and reference, so they are set again after the loop.
            actor.SetFilePath(path + std::to_string(r * columns + c));
            textures_.MakeTexture(&actor, nullptr, scratch);
            if (r == 0 && c == 0)
                first = actor.TextureRef;
        }
    }
    actor.TextureRef = TextureRefParts::Tiles(first, rows, columns);
    actor.SetFilePath(path);
    // 2 rows by 3 columns of 512-pixel tiles give 1024 over 1536.
    actor.Aspect = static_cast<float>(static_cast<double>(th * rows) / (tw * columns));
    KeyFrame key;
    if (actor.GetKey(0, key)) {
        key[Width] = static_cast<float>(tw * columns);
        key[Height] = actor.Aspect * key[Width];
        actor.SetKey(0, key);
    }
    actor.ImageWidth = static_cast<int16_t>(std::min(picture->Width(), 32767));
    // Asked only when a picture was replaced.
    if (hadPicture &&
        doc_.Prompts().AskYesNo("Do you want to make moves match the new image size?")) {
        if (Element* camera = doc_.CameraOf(doc_.FindSceneAt(doc_.CurrentFrame())))
            MatchMovesToPicture(actor, oldWidth, oldHeight, *camera, kTileSide);
    }
    doc_.GoToFrame(0, true);
    return true;
}

bool PictureLoader::LoadPanelPicture(Panel& panel) {
    if (panel.PicturePath.empty()) {
        panel.TextureRef = -1;
        return false;
    }
    // Panels load silently; a TextureRef of -1 marks no picture.
    if (!reader_.Load(panel.PicturePath, false, 0, doc_.Prompts())) {
        panel.TextureRef = -1;
        return false;
    }
    textures_.MakeTexture(nullptr, &panel, reader_);
    return true;
}

void PictureLoader::DeleteTextures() {
    // The overflow slot itself is kept.
    textures_.DeleteTextures(0, Textures::kOverflowSlot);
}

// The rate is unused; a movie that cannot be opened has no length.
std::optional<int32_t> PictureLoader::MovieLength(const std::string& path, int32_t) {
    CMovieReader movie;
    const int frames = movie.Open(path, nullptr);
    if (frames < 1)
        return std::nullopt;
    return frames;
}

void PictureLoader::FrameChanged(int32_t) {
    PrepareMovieFrames();
}

void PictureLoader::RedrawViews() {
    PrepareMovieFrames();
}

void PictureLoader::PrepareMovieFrames() {
    PrepareMovieFrames(CurrentFrameState(doc_));
}

void PictureLoader::PrepareMovieFrames(const FrameState& frame) {
    // Skylight mode has no movies: a TextureRef of 1000 or more there is a tiling.
    if (doc_.RostrumMode)
        return;
    // Actors whose Hidden state is -1 are skipped, and so are stills.
    ForEachChildState(frame, [this](const Element& child, const KeyFrame& state) {
        if (child.Kind() == ElementKind::Actor && state.Hidden != -1 &&
            TextureRefParts::IsMovie(child.TextureRef))
            PrepareMovieFrame(child, state);
    });
}

int PictureLoader::PrepareMovieFrame(const Element& actor, const KeyFrame& state) {
    const int frame = MovieFrameOf(state);
    const int slot = TextureRefParts::FirstSlot(actor.TextureRef) + frame;
    // A negative frame, or a slot past the overflow slot, shows nothing.
    if (frame < 0 || slot > Textures::kOverflowSlot)
        return -1;
    const std::string& name = textures_.TextureName(slot);
    // A name without the '~' mark is already uploaded; an empty name is returned with nothing
    // read.
    if (name.empty() || name.front() != '~')
        return slot;
    // The upload strips the mark, so each frame is read once; a failed read keeps the mark, and
    // the next preparation tries again.
    if (CMovieReader::ReadMovieFrame(actor.FilePath(), frame, reader_) > 0)
        textures_.MakeMovieFrameTexture(slot, reader_, actor.KeyColor);
    return slot;
}
