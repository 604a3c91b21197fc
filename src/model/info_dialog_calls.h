#pragma once

#include "model/info_dialogs.h"
#include "model/keyframe.h"

#include <optional>
#include <string>

class Element;
struct Panel;

// The information dialogs as the stage and the timeline open them. They sit below the windows,
// so they call through this interface; the desktop program implements it with Qt dialogs and
// tests with scripted answers.
class InfoDialogs {
public:
    virtual ~InfoDialogs() = default;
    // "Actor / Scene Information" on an element: what changed on OK, nothing on Cancel.
    virtual std::optional<InfoChanges> ActorInfo(Element& element) = 0;
    // "Panel Information" on a panel: what changed on OK, nothing on Cancel.
    virtual std::optional<InfoChanges> PanelInfo(Panel& panel) = 0;
    // "KeyFrame Information" on key `index` of an element (a scene's camera for a scene's
    // keys), with a copy-and-paste store for one key; `cameraKey` when the key is a scene
    // camera's; `moviePath` is where its action frames come from. True on OK.
    virtual bool KeyFrameInfo(Element& element, int index, KeyFrame& clipboard, bool cameraKey,
                              const std::string& moviePath) = 0;
    // "Choose Action Frame" on a movie, from a frame: the chosen frame on OK.
    virtual std::optional<int> ChooseActionFrame(const std::string& moviePath, int frame) = 0;
    // A read-only window showing a text (the timeline's listing of a key).
    virtual void ShowText(const std::string& text) = 0;
};
