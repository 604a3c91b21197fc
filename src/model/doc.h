#pragma once

#include "model/element.h"
#include "model/loaded_show.h"
#include "model/stage_camera.h"

#include <cstdint>
#include <string>
#include <vector>

class DocObserver;
class ProfileStore;

// The one open show: its tree of elements under Root, its captions, the settings that shape it,
// and the show-wide current frame. Views observe it through DocObserver.
class CDoc {
public:
    explicit CDoc(ProfileStore& profile);
    ~CDoc();
    CDoc(const CDoc&) = delete;
    CDoc& operator=(const CDoc&) = delete;

    ProfileStore& Profile() const { return profile_; }
    void AddObserver(DocObserver* observer);
    void RemoveObserver(DocObserver* observer);

    // ---- the show
    std::string ShowPath;
    bool Modified = false;
    std::string ProgramPath;
    std::string PictureFilter;
    Element* CurrentScene = nullptr;
    std::string ProjectFolder;
    std::vector<std::string> Captions;

    // ---- settings read from the profile at start-up
    bool ScaleKeys = true;
    bool MipMapped = false;
    bool Filtering = true;
    bool FeatherActors = true;
    bool ColorKeying = true;
    float AspectRatio = 0.75f;
    float ReticleRatio = 0.75f;
    int32_t DefaultKeyColor = 0xFF0000;
    int32_t StageUnits = 0;
    int32_t CurrentCamera = 0;
    int32_t Cameras = 1;
    int32_t VTRPort = 0;

    // ---- show-wide values beside the document
    int32_t FrameRate = 3000; // frames per second x 100
    bool RostrumMode = false;
    int32_t CurrentFrame = 0;
    StageCamera Camera;

    // ---- queries
    Element& GetRoot() { return root_; }
    const Element& GetRoot() const { return root_; }
    int SceneCount() const { return root_.ChildCount(); }
    Element* Scene(int index) const { return root_.GetChild(index); }
    Element* FindSceneAt(int32_t frame);
    Element* FindSelectedAt(int32_t frame);
    Element* FindKindAt(ElementKind kind, int32_t frame, Element* scene = nullptr);
    int CountSelected() const;
    Element* FirstSelected() const;
    Element* CameraOf(Element* element) const;
    int32_t KeyFrameNear(int32_t frame, bool earlier) const;

    // ---- frame and views
    void GoToFrame(int32_t frame, bool redraw);
    void RedrawViews();
    void SetShowTitle(const std::string& path = {});

    // ---- building a show
    void ResetShow(bool makeScene);
    Element* NewScene(int32_t length);
    // A camera of the scene over [start, end), with a new scene's first key.
    Element* AddCamera(Element& scene, int32_t start, int32_t end,
                       const std::string& label = "Camera");
    // Gives a scene its four cameras as children 0-3: cameras found later among its children
    // move up, and new ones fill the rest. False when the scene has no room for them.
    bool EnsureCameras(Element& scene) const;
    // Puts a show that was read from a file in place of the open one.
    void ReplaceShow(LoadedShow&& show);
    // The first key of a new scene and of every new camera.
    KeyFrame NewCameraKey() const;

private:
    void ReadSettings();
    std::unique_ptr<Element> MakeCamera(int32_t start, int32_t end, const std::string& label) const;

    ProfileStore& profile_;
    Element root_;
    std::vector<DocObserver*> observers_;
};

// The window title for a show path: "Lanternfly", then " - " and the path cut at its first "."
// in upper case.
std::string ShowTitle(const std::string& path);

// The file-dialog filter of "Add Actor".
extern const char* const kPictureFilter;
