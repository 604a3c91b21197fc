#pragma once

#include <cstdint>
#include <optional>
#include <string>

class Element;
struct Panel;

// What the document asks of the picture, sound, movie and script parts of the program, which
// sit above it. Until a part is there (and in tools that need none) these do nothing and
// report "unknown".
class MediaHooks {
public:
    virtual ~MediaHooks() = default;

    // Loads an actor's picture into its texture; false when it cannot be loaded.
    virtual bool LoadActorPicture(Element& /*actor*/, bool /*sizeWarnings*/) { return false; }
    // Loads a panel's picture into its texture, or gives it none.
    virtual bool LoadPanelPicture(Panel& /*panel*/) { return false; }
    // Releases every texture.
    virtual void DeleteTextures() {}
    // Lengths in show frames at a frame rate (frames per second x 100).
    virtual std::optional<int32_t> SoundLength(const std::string& /*path*/, int32_t /*rate*/) {
        return std::nullopt;
    }
    virtual std::optional<int32_t> MovieLength(const std::string& /*path*/, int32_t /*rate*/) {
        return std::nullopt;
    }
    // The script window: load a scene's script and show the window.
    virtual void LoadScript(const std::string& /*path*/) {}
    // Whether the script window's text changed, and saving it; false when there is none.
    virtual bool ScriptChanged() { return false; }
    virtual std::string ScriptPath() { return {}; }
    virtual void SaveScript() {}
};
