#pragma once

#include <cstdint>
#include <optional>
#include <string>

class Element;
struct FrameState;
struct Panel;

// What the document asks of the parts of the program that handle each medium, which sit above
// it: one small interface a medium, each attached to the document on its own. Until a part is
// attached (and in tools that need none) its calls do nothing and report "unknown".

// Actor and panel pictures as textures.
class PictureHooks {
public:
    virtual ~PictureHooks() = default;
    // Loads an actor's picture (a still or a movie) into its texture; false when it cannot.
    virtual bool LoadActorPicture(Element& /*actor*/, bool /*sizeWarnings*/) { return false; }
    // Loads a panel's picture into its texture, or gives it none.
    virtual bool LoadPanelPicture(Panel& /*panel*/) { return false; }
    // Releases every texture.
    virtual void DeleteTextures() {}
};

// Lengths are in show frames at a frame rate (frames per second x 100).
class MovieHooks {
public:
    virtual ~MovieHooks() = default;
    virtual std::optional<int32_t> MovieLength(const std::string& /*path*/, int32_t /*rate*/) {
        return std::nullopt;
    }
    // Readies the movie frames a frame of the show shows, before it is drawn.
    virtual void PrepareMovieFrames(const FrameState& /*frame*/) {}
};

class SoundHooks {
public:
    virtual ~SoundHooks() = default;
    virtual std::optional<int32_t> SoundLength(const std::string& /*path*/, int32_t /*rate*/) {
        return std::nullopt;
    }
};

// The script window.
class ScriptHooks {
public:
    virtual ~ScriptHooks() = default;
    // Loads a scene's script and shows the window.
    virtual void LoadScript(const std::string& /*path*/) {}
    // Whether the window's text changed, where it came from, and saving it.
    virtual bool ScriptChanged() { return false; }
    virtual std::string ScriptPath() { return {}; }
    // False when the script was not saved (its file chooser cancelled, or the write failed).
    virtual bool SaveScript() { return true; }
};

// One medium's hooks as the document holds them: the attached part, or one that does nothing.
template <class Hooks> class AttachedHooks {
public:
    void Attach(Hooks* hooks) { hooks_ = hooks; }
    Hooks* operator->() const { return hooks_ ? hooks_ : &none_; }

private:
    Hooks* hooks_ = nullptr;
    mutable Hooks none_;
};
