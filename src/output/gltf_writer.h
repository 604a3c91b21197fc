#pragma once

#include "output/gltf_assembly.h"
#include "output/gltf_track.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class AtomicFiles;
class CDoc;
class Element;
struct Panel;

// Writes a range of the show as a glTF 2.0 scene that 3-D tools and game engines open as the
// monitor shows it: every set panel as a textured (or coloured) quadrilateral, every actor as
// its card with the monitor's own texture, and one camera following the monitor's view, moved
// by one animation at the show's frame rate. Positions are sampled once a frame from the
// monitor's own geometry, so holds, eases and paths come out exactly, whatever made them.
//
// A path ending in .glb gets one binary file with the pictures inside; any other gets the JSON
// text, its buffer as NAME.bin and the pictures as NAME-N.png beside it.
class CGltfWriter {
public:
    explicit CGltfWriter(CDoc& doc) : doc_(doc) {}

    // Writes show frames start up to (not including) end. False, with Error() set, when a file
    // cannot be written; then nothing is left behind and no file that was there is touched. A
    // picture that cannot be read is named through the prompter, and its card keeps its colour.
    bool WriteGltf(const std::string& path, int32_t start, int32_t end);
    const std::string& Error() const { return error_; }

    // Where "N Percent Done" goes while the frames are sampled.
    std::function<void(const std::string&)> ShowStatus;

private:
    // A scene present in the range: shown (scale 1) only while the show is in it.
    struct SceneTrack {
        const Element* scene;
        int number; // in the show, from 1
        GltfTrack scale{3, true};
    };
    // An actor's card: placed, turned and sized each frame; scale 0 while it is not seen.
    struct ActorTrack {
        const Element* actor;
        const Element* scene;
        int child; // its index among the scene's children
        GltfTrack translation{3, false}, rotation{4, false}, scale{3, true};
    };
    struct CameraTrack {
        GltfTrack translation{3, false}, rotation{4, false}, fieldOfView{1, false};
    };

    void CollectTracks(int32_t start, int32_t end);
    void SampleFrames(int32_t start, int32_t end);
    void SampleFrame(int32_t frame, float time);
    void HoldCamera(float time);
    void Status(int percent);

    // What many meshes share, made when first needed.
    int Shared(int& accessor, const std::function<int()>& make);
    int CardPositions();
    int CardUvs();
    int PanelUvs();
    int QuadIndices();
    int Sampler();

    int WriteSceneNode(const SceneTrack& scene);
    int WritePanel(const Panel& panel, const std::string& name);
    int WriteActor(const ActorTrack& track);
    int WriteCamera();
    void WriteAnimation();
    void AddChannel(const GltfTrack& track, nlohmann::json target);
    // The node's static transform for each track that never changes.
    void PlaceNode(nlohmann::json& node, const GltfTrack* translation, const GltfTrack* rotation,
                   const GltfTrack* scale) const;

    int Material(const std::string& name, const std::string& picture, int32_t keyColor, bool actor,
                 int32_t colour);
    // The texture of a picture as the monitor makes it, or -1 when it cannot be read.
    int Texture(const std::string& picture, int32_t keyColor, bool actor);
    int Image(const std::string& png);

    CDoc& doc_;
    double metres_ = 1; // metres in one scene unit
    double framesPerSecond_ = 30;
    GltfAssembly gltf_;
    bool binary_ = true;
    std::string path_;
    AtomicFiles* files_ = nullptr;
    std::vector<SceneTrack> scenes_;
    std::vector<ActorTrack> actors_;
    CameraTrack camera_;
    const Element* lastScene_ = nullptr; // the scene of the last frame sampled that had one
    int cardPositions_ = -1, cardUvs_ = -1, panelUvs_ = -1, quadIndices_ = -1, sampler_ = -1;
    std::map<std::string, int> textures_; // by picture, key and use
    std::vector<std::pair<const GltfTrack*, nlohmann::json>> channels_;
    int lastPercent_ = -1;
    std::string error_;
};
