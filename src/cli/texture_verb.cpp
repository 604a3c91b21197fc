/*
 * Runs the texture verb: it builds a bare show document from a profile and lets PictureLoader
 * prepare the picture as a panel's or an actor's texture. A recording uploader stands in for the
 * display, and a recording prompter stands in for dialogs. The uploader keeps the pixels of each
 * uploaded slot, and the prompter keeps each message, which become the JSON warnings or the
 * failure text. Afterwards the kept textures are written as PNGs: one per slot in Skylight mode,
 * otherwise only the one in the highest slot. A JSON summary then goes to stdout.
 */
#include "cli/arguments.h"
#include "cli/image_output.h"
#include "cli/verbs.h"

#include "imaging/picture_loader.h"
#include "model/doc.h"
#include "model/file_types.h"
#include "model/motion.h"
#include "platform/profile_store.h"
#include "platform/prompter.h"

#include <QImage>

#include <nlohmann/json.hpp>

#include <iostream>
#include <map>

namespace {

constexpr const char* kHelp =
    R"(usage: kestrel-cli texture PICTURE -o OUT.png [--key KEY] [--panel] [--feather|--no-feather]
                           [--skylight] [--max-texture N] [--profile FILE]

Prepares PICTURE as an actor's texture (or, with --panel, a set panel's) as the program would,
and writes the texture as a straight RGBA PNG, its bottom row at the bottom of the image.
  --key KEY        use-alpha (the default), blue, green, black, white, or 0xBBGGRR
  --feather        feather keyed edges; --no-feather does not; without either the
                   Texture/FeatherActors setting decides
  --skylight       Skylight mode: large pictures are cut into tiles, written as OUT-N.png
  --max-texture N  the largest texture side the display allows (default 16384)
Prints JSON: width, height, aspect, imageWidth, textureRef, warnings (and tiles).
)";

// Keeps what would have been uploaded to the display, slot by slot.
class RecordingUploader : public TextureUploader {
public:
    explicit RecordingUploader(int maximum) : maximum_(maximum) {}
    struct Texture {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
    };
    // Keyed by slot, so an upload to a slot replaces what it held, and iteration runs from the
    // lowest slot to the highest.
    std::map<int, Texture> textures;

    // Reports the --max-texture value as the display's limit.
    int MaxTextureSize() const override { return maximum_; }
    // Copies width × height × 4 bytes, computed in size_t, as straight RGBA rows; the two flags
    // are ignored.
    void Upload(int slot, int width, int height, const uint8_t* rgba, bool, bool) override {
        textures[slot] = {
            width, height,
            std::vector<uint8_t>(rgba, rgba + static_cast<size_t>(width) * height * 4)};
    }
    // Deleting a slot drops its pixels, so only the slots still held at the end are written.
    void Delete(int slot) override { textures.erase(slot); }

private:
    int maximum_;
};

// Keeps every message the loading would have shown.
class RecordingPrompter : public NonInteractivePrompter {
public:
    // The callback given to the base does nothing; ShowMessage is overridden to keep each text in
    // order.
    RecordingPrompter() : NonInteractivePrompter([](const std::string&) {}) {}
    std::vector<std::string> messages;
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
};

// Maps a name or a hex value to a key colour, with -1 for use-alpha. Hex needs "0x" and one to six
// digits, so "0x00FF00" gives 65280; "0x" alone, seven digits or a trailing non-hex character give
// nullopt.
std::optional<int32_t> ParseKey(const std::string& text) {
    static const std::map<std::string, int32_t> kNames{{"use-alpha", -1},
                                                       {"blue", 0xFF0000},
                                                       {"green", 0x00FF00},
                                                       {"black", 0},
                                                       {"white", 0xFFFFFF}};
    if (const auto named = kNames.find(text); named != kNames.end())
        return named->second;
    if (text.size() > 2 && text.rfind("0x", 0) == 0 && text.size() <= 8) {
        char* end = nullptr;
        const long value = std::strtol(text.c_str() + 2, &end, 16);
        if (*end == '\0')
            return static_cast<int32_t>(value);
    }
    return std::nullopt;
}

// The texture as a PNG, its row 0 at the bottom so that it looks like the picture.
bool WriteTexturePng(const std::string& path, const RecordingUploader::Texture& texture) {
    QImage image(texture.width, texture.height, QImage::Format_RGBA8888);
    const size_t rowBytes = static_cast<size_t>(texture.width) * 4;
    for (int y = 0; y < texture.height; ++y)
        std::memcpy(image.scanLine(texture.height - 1 - y),
                    texture.rgba.data() + static_cast<size_t>(y) * rowBytes, rowBytes);
    return WritePngFile(path, image);
}

} // namespace

int RunTexture(const std::vector<std::string>& args) {
    Arguments arguments;
    int exitCode = 0;
    if (!ParseVerb("texture", kHelp, args, {"o", "key", "max-texture"},
                   {"panel", "feather", "no-feather", "skylight"}, arguments, exitCode))
        return exitCode;
    if (arguments.Operands().size() != 1 || !arguments.Has("o"))
        return Fail("texture: give one PICTURE and -o OUT.png; see --help");
    const std::string picture = arguments.Operands()[0];
    const std::string out = *arguments.Value("o");
    // Without --key, use-alpha applies.
    const auto key = ParseKey(arguments.Value("key").value_or("use-alpha"));
    if (!key)
        return Fail("texture: --key takes use-alpha, blue, green, black, white or 0xBBGGRR");
    // The default is 16384; a value that is not a number, or is under 64, is refused.
    const auto maximum = ParseInt(arguments.Value("max-texture").value_or("16384"));
    if (!maximum || *maximum < 64)
        return Fail("texture: --max-texture needs a size of 64 or more");

    ProfileStore profile(ProfilePath(arguments));
    RecordingPrompter prompter;
    CDoc doc(profile, prompter);
    // Only an explicit flag overrides FeatherActors; if both flags are given, --feather wins
    // because Has("feather") is true.
    if (arguments.Has("feather") || arguments.Has("no-feather"))
        doc.FeatherActors = arguments.Has("feather");
    // --skylight sets RostrumMode, which decides the tile output below.
    doc.RostrumMode = arguments.Has("skylight");
    RecordingUploader uploader(*maximum);
    PictureLoader loader(doc, uploader);
    // The loader is attached and the show reset before any load; the actor path below then adds to
    // doc.Scene(0).
    loader.AttachToDocument();
    doc.ResetShow(true);

    nlohmann::json result;
    bool loaded = false;
    // A panel loads from a bare Panel that holds only its picture and key; only its TextureRef is
    // reported.
    if (arguments.Has("panel")) {
        Panel panel;
        panel.PicturePath = picture;
        panel.KeyColor = *key;
        loaded = loader.LoadPanelPicture(panel);
        result = {{"textureRef", panel.TextureRef}};
    } else {
        auto owned = MakeElement(ElementKind::Actor, 0, 300, "actor");
        Element& actor = *owned;
        // The actor is given one key frame at frame 0 with Width 100 before loading.
        KeyFrame first;
        first[Width] = 100;
        actor.AddKey(first, 0);
        actor.SetFilePath(picture);
        actor.KeyColor = *key;
        // The scene takes ownership of the element; actor still refers to the same element after
        // the move.
        doc.Scene(0)->AddChild(std::move(owned), false);
        loaded = loader.LoadActorPicture(actor, true);
        // A movie outside Skylight mode also needs its first frame prepared: the actor is
        // evaluated at frame 0, and PrepareMovieFrame must return 0 or more with at least one
        // texture uploaded.
        if (loaded && IsMoviePath(picture) && !doc.RostrumMode) {
            EvaluateElement(actor, 0);
            loaded =
                loader.PrepareMovieFrame(actor, actor.State) >= 0 && !uploader.textures.empty();
        }
        result = {{"aspect", actor.Aspect},
                  {"imageWidth", actor.ImageWidth},
                  {"textureRef", actor.TextureRef}};
    }
    // A load that reports success but uploads nothing also fails; the last prompter message
    // explains it, or a fixed text when there is none.
    if (!loaded || uploader.textures.empty()) {
        const std::string message =
            prompter.messages.empty() ? "Error loading graphics file" : prompter.messages.back();
        return Fail(picture + ": " + message);
    }
    // On success, every message, not just the last one, is returned as warnings.
    result["warnings"] = prompter.messages;

    if (doc.RostrumMode) {
        nlohmann::json tiles = nlohmann::json::array();
        // A trailing ".png" is cut from OUT to make the tile stem, so "out.png" gives "out-0.png",
        // "out-1.png" and so on; "OUT.PNG" keeps its full text and gives "OUT.PNG-0.png".
        const std::string stem = out.size() > 4 && out.substr(out.size() - 4) == ".png"
                                     ? out.substr(0, out.size() - 4)
                                     : out;
        int n = 0;
        // Tiles are numbered from 0 in slot order, not by slot number, and each file's slot is
        // recorded beside it.
        for (const auto& [slot, texture] : uploader.textures) {
            const std::string file = stem + "-" + std::to_string(n++) + ".png";
            if (!WriteTexturePng(file, texture))
                return Fail(file + ": Couldn't write file");
            tiles.push_back({{"file", file},
                             {"slot", slot},
                             {"width", texture.width},
                             {"height", texture.height}});
        }
        result["tiles"] = tiles;
        // The reported width and height are those of the lowest slot's tile.
        result["width"] = uploader.textures.begin()->second.width;
        result["height"] = uploader.textures.begin()->second.height;
    } else {
        // Outside Skylight mode, only the texture in the highest slot is written.
        const auto& texture = uploader.textures.rbegin()->second;
        if (!WriteTexturePng(out, texture))
            return Fail(out + ": Couldn't write file");
        result["width"] = texture.width;
        result["height"] = texture.height;
    }
    // Printed with an indent of 2, and only after every PNG has been written.
    std::cout << result.dump(2) << "\n";
    return 0;
}
