#pragma once

// A show for the timeline's tests, and the information dialogs answered by the test.
#include "model/info_dialog_calls.h"
#include "model/info_dialogs.h"
#include "support/doc_fixture.h"
#include "timeline/time_scale.h"

#include <functional>
#include <string>
#include <vector>

// The information dialogs, answered by the test. Like the program's dialogs, OK stores the
// answered fields into the element or key itself.
class ScriptedDialogs : public InfoDialogs {
public:
    explicit ScriptedDialogs(CDoc& doc) : doc_(doc) {}

    std::function<void(KeyFrame&, KeyFrame&)> onKey = [](KeyFrame&, KeyFrame&) {};
    std::function<bool(ElementInfoFields&)> onElement = [](ElementInfoFields&) { return false; };
    std::vector<std::string> texts;
    int keyDialogs = 0;
    bool lastCameraKey = false;

    std::optional<InfoChanges> ActorInfo(Element& element) override {
        ElementInfoFields fields = ElementInfoFrom(doc_, element);
        if (!onElement(fields))
            return std::nullopt;
        return ApplyElementInfo(doc_, element, fields);
    }
    std::optional<InfoChanges> PanelInfo(Panel&) override { return std::nullopt; }
    bool KeyFrameInfo(Element& element, int index, KeyFrame& clipboard, bool cameraKey,
                      const std::string&) override {
        ++keyDialogs;
        lastCameraKey = cameraKey;
        KeyFrame key;
        element.GetKey(index, key);
        onKey(key, clipboard);
        element.SetKey(index, key);
        return true;
    }
    std::optional<int> ChooseActionFrame(const std::string&, int) override { return std::nullopt; }
    void ShowText(const std::string& text) override { texts.push_back(text); }

private:
    CDoc& doc_;
};

inline std::vector<int32_t> KeyFrames(const Element& element) {
    std::vector<int32_t> frames;
    for (const KeyFrame& key : element.Keys())
        frames.push_back(key.Frame);
    return frames;
}

// The x of a frame at scale 30.
inline int X(int32_t frame) {
    return FrameToX(frame, 30);
}

// One scene of 300 frames (at scale 30 its bar runs from x = 30 to 631) with actors A
// (20-200, keys 0, 60, 120) and B (40-250, keys 0, 100, 200) in the rows from y = 40 and 52.
class TimelineShow : public DocFixture {
protected:
    ScriptedDialogs dialogs{doc};
    Element* scene = nullptr;
    Element* a = nullptr;
    Element* b = nullptr;

    void SetUp() override {
        doc.ResetShow(true);
        scene = doc.Scene(0);
        a = AddActor("A", 20, 200, {0, 60, 120});
        b = AddActor("B", 40, 250, {0, 100, 200});
    }

    Element* AddActor(const std::string& label, int32_t start, int32_t end,
                      std::vector<int32_t> keys) {
        auto actor = MakeElement(ElementKind::Actor, start, end, label);
        for (int32_t frame : keys) {
            KeyFrame key;
            key.Frame = frame;
            actor->AddKey(key, 0);
        }
        Element* raw = actor.get();
        scene->AddChild(std::move(actor), false);
        return raw;
    }
};
