#include "model/show_json.h"

#include "model/doc.h"
#include "model/text.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>

using nlohmann::json;

namespace {

constexpr const char* kFormat = "kestrel-show";
constexpr int kVersion = 1;
// Deeper nesting than scene, element and a few levels below is not a show.
constexpr int kMaxDepth = 16;
constexpr size_t kMaxCaptionBytes = 4096;

// A float written with nine significant digits reads back as the same float32.
json FloatValue(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return std::strtod(text, nullptr);
}

json ChannelsValue(const KeyFrame& key) {
    json channels = json::array();
    for (float value : key.Channels)
        channels.push_back(FloatValue(value));
    return channels;
}

json PanelValue(const Panel& panel) {
    auto corners = [](const float(&values)[4]) {
        json list = json::array();
        for (float v : values)
            list.push_back(FloatValue(v));
        return list;
    };
    return {{"color", panel.Color},           {"x", corners(panel.X)},
            {"y", corners(panel.Y)},          {"z", corners(panel.Z)},
            {"selected", panel.Selected},     {"picture", panel.PicturePath},
            {"textureRef", panel.TextureRef}, {"keyColor", panel.KeyColor}};
}

json ElementValue(const Element& element) {
    json keys = json::array();
    for (const KeyFrame& key : element.Keys())
        keys.push_back({{"frame", key.Frame},
                        {"hold", key.Hold},
                        {"hidden", key.Hidden},
                        {"channels", ChannelsValue(key)}});
    const uint8_t speed = element.SpeedUp();
    json value = {{"kind", KindName(element.Kind())},
                  {"label", element.Label()},
                  {"file", element.FilePath()},
                  {"start", element.StartFrame},
                  {"end", element.EndFrame},
                  {"flags", element.Flags},
                  {"reserved", element.Reserved},
                  {"speedUp", speed & 0x0F},
                  {"straightPath", (speed & kStraightPathBit) != 0},
                  {"keyColor", element.KeyColor},
                  {"keys", keys}};
    if (element.ChildCount() > 0) {
        json children = json::array();
        for (int i = 0; i < element.ChildCount(); ++i)
            children.push_back(ElementValue(*element.GetChild(i)));
        value["children"] = children;
    }
    if (const Set* set = element.GetSet(); set && (set->PanelCount() > 0 || !set->Name().empty())) {
        json panels = json::array();
        for (const Panel& panel : set->Panels)
            panels.push_back(PanelValue(panel));
        value["set"] = {{"name", set->Name()}, {"panels", panels}};
    }
    return value;
}

// ---- reading

// A refusal that names the field at fault.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Reader {
public:
    explicit Reader(const CDoc& doc) : doc_(doc) {}

    void Read(const json& root, LoadedShow& show) {
        if (!root.is_object())
            throw FieldError("the show: expected an object");
        if (root.contains("format") && root["format"] != kFormat)
            throw FieldError(std::string("format: expected \"") + kFormat + "\"");
        if (root.contains("version") &&
            !(root["version"].is_number_integer() && root["version"] == kVersion))
            throw FieldError("version: expected " + std::to_string(kVersion));
        if (root.contains("captions")) {
            const json& captions = Array(root["captions"], "captions");
            for (size_t i = 0; i < captions.size(); ++i) {
                const std::string at = Index("captions", i);
                std::string caption = Text(captions[i], at, kMaxCaptionBytes);
                // The show file keeps one caption a line.
                if (caption.find_first_of("\r\n") != std::string::npos)
                    throw FieldError(at + ": a caption is a single line");
                show.Captions.push_back(std::move(caption));
            }
        }
        if (root.contains("scenes")) {
            const json& scenes = Array(root["scenes"], "scenes");
            if (scenes.size() > static_cast<size_t>(Element::kMaxChildren))
                throw FieldError("scenes: more than 32767 scenes");
            for (size_t i = 0; i < scenes.size(); ++i) {
                const std::string where = Index("scenes", i);
                auto scene = ReadElement(scenes[i], where, 1);
                if (scene->Kind() != ElementKind::Scene)
                    throw FieldError(where + ".kind: expected \"Scene\"");
                show.Scenes.push_back(std::move(scene));
            }
        }
    }

private:
    std::unique_ptr<Element> ReadElement(const json& value, const std::string& where, int depth) {
        if (depth > kMaxDepth)
            throw FieldError(where + ": elements nested too deeply");
        if (!value.is_object())
            throw FieldError(where + ": expected an object");
        if (!value.contains("kind"))
            throw FieldError(where + ".kind: missing");
        auto element = std::make_unique<Element>();
        element->SetKind(Kind(value["kind"], where + ".kind"));
        element->SetLabel(OptionalText(value, "label", where));
        element->SetFilePath(OptionalText(value, "file", where, kMaxPathBytes));
        element->StartFrame = OptionalInt<int32_t>(value, "start", where, 0);
        element->EndFrame = OptionalInt<int32_t>(value, "end", where, 0);
        // Only Selected and Movable mean anything.
        element->Flags = OptionalInt<uint16_t>(value, "flags", where, Element::MovableFlag) &
                         (Element::SelectedFlag | Element::MovableFlag);
        element->Reserved = OptionalInt<int32_t>(value, "reserved", where, 0);
        element->KeyColor = OptionalInt<int32_t>(value, "keyColor", where, -1);
        uint8_t speed = OptionalInt<uint8_t>(value, "speedUp", where, 0);
        if (speed > 15)
            throw FieldError(where + ".speedUp: expected 0 to 15");
        if (value.contains("straightPath")) {
            if (!value["straightPath"].is_boolean())
                throw FieldError(where + ".straightPath: expected true or false");
            if (value["straightPath"].get<bool>())
                speed |= kStraightPathBit;
        }
        element->SetSpeedUp(speed);
        if (value.contains("keys"))
            ReadKeys(*element, value["keys"], where + ".keys");
        if (value.contains("children")) {
            const json& children = Array(value["children"], where + ".children");
            if (children.size() > static_cast<size_t>(Element::kMaxChildren))
                throw FieldError(where + ".children: more than 32767 children");
            for (size_t i = 0; i < children.size(); ++i) {
                const std::string at = Index(where + ".children", i);
                auto child = ReadElement(children[i], at, depth + 1);
                if (child->Kind() == ElementKind::Scene)
                    throw FieldError(at + ".kind: a scene cannot hold a scene");
                element->AddChild(std::move(child), false);
            }
        }
        if (value.contains("set")) {
            if (element->Kind() != ElementKind::Scene)
                throw FieldError(where + ".set: only a scene has a set");
            element->SetSet(ReadSet(value["set"], where + ".set"));
            // An inline set is on no disk yet: saving the show writes it.
            element->GetSet()->Modified = true;
        }
        if (element->Kind() == ElementKind::Scene && !doc_.EnsureCameras(*element))
            throw FieldError(where + ".children: no room for the scene's four cameras");
        return element;
    }

    void ReadKeys(Element& element, const json& value, const std::string& where) {
        const json& list = Array(value, where);
        if (list.size() > static_cast<size_t>(Element::kMaxKeys))
            throw FieldError(where + ": more than 585 keys");
        std::vector<KeyFrame> keys;
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = Index(where, i);
            const json& item = list[i];
            if (!item.is_object())
                throw FieldError(at + ": expected an object");
            KeyFrame key;
            key.Frame = OptionalInt<int32_t>(item, "frame", at, 0);
            key.Hold = OptionalInt<int16_t>(item, "hold", at, 0);
            key.Hidden = OptionalInt<int16_t>(item, "hidden", at, 0);
            if (item.contains("channels"))
                Floats(item["channels"], at + ".channels", key.Channels, kChannelCount);
            keys.push_back(key);
        }
        element.ReplaceKeys(std::move(keys));
        element.NormalizeKeys();
    }

    std::unique_ptr<Set> ReadSet(const json& value, const std::string& where) {
        if (!value.is_object())
            throw FieldError(where + ": expected an object");
        auto set = std::make_unique<Set>();
        set->SetName(OptionalText(value, "name", where, kMaxPathBytes));
        if (value.contains("panels")) {
            const json& panels = Array(value["panels"], where + ".panels");
            for (size_t i = 0; i < panels.size(); ++i) {
                const std::string at = Index(where + ".panels", i);
                const json& item = panels[i];
                if (!item.is_object())
                    throw FieldError(at + ": expected an object");
                Panel panel;
                panel.Color = OptionalInt<int32_t>(item, "color", at, 255);
                for (auto [name, corners] :
                     {std::pair{"x", panel.X}, std::pair{"y", panel.Y}, std::pair{"z", panel.Z}})
                    if (item.contains(name))
                        Floats(item[name], at + "." + name, corners, 4);
                panel.Selected = OptionalInt<uint8_t>(item, "selected", at, 0);
                panel.PicturePath = OptionalText(item, "picture", at, kMaxPathBytes);
                panel.TextureRef = OptionalInt<int16_t>(item, "textureRef", at, -1);
                panel.KeyColor = OptionalInt<int32_t>(item, "keyColor", at, -1);
                set->AppendPanel(panel);
            }
        }
        return set;
    }

    static ElementKind Kind(const json& value, const std::string& where) {
        std::optional<ElementKind> kind;
        if (value.is_string())
            kind = KindFromName(value.get<std::string>());
        else if (value.is_number_integer())
            kind = KindFromNumber(value.get<long long>());
        if (!kind)
            throw FieldError(where +
                             ": expected Movie, Sound, Actor, Scene, Script or Camera (or 0-6)");
        return *kind;
    }

    static const json& Array(const json& value, const std::string& where) {
        if (!value.is_array())
            throw FieldError(where + ": expected an array");
        return value;
    }

    static std::string Index(const std::string& where, size_t i) {
        return where + "[" + std::to_string(i) + "]";
    }

    static std::string Text(const json& value, const std::string& where, size_t maxBytes) {
        if (!value.is_string())
            throw FieldError(where + ": expected a string");
        return CutText(value.get<std::string>(), maxBytes);
    }

    static std::string OptionalText(const json& object, const char* name, const std::string& where,
                                    size_t maxBytes = kMaxNameBytes) {
        if (!object.contains(name))
            return {};
        return Text(object[name], where + "." + name, maxBytes);
    }

    template <typename Int>
    static Int OptionalInt(const json& object, const char* name, const std::string& where,
                           Int fallback) {
        if (!object.contains(name))
            return fallback;
        const json& value = object[name];
        const std::string at = where + "." + name;
        if (!value.is_number_integer())
            throw FieldError(at + ": expected a whole number");
        const bool fits = value.is_number_unsigned()
                              ? value.get<unsigned long long>() <=
                                    static_cast<unsigned long long>(std::numeric_limits<Int>::max())
                              : value.get<long long>() >= std::numeric_limits<Int>::min() &&
                                    value.get<long long>() <= std::numeric_limits<Int>::max();
        if (!fits)
            throw FieldError(at + ": " + value.dump() + " is out of range");
        return static_cast<Int>(value.get<long long>());
    }

    static void Floats(const json& value, const std::string& where, float* out, size_t count) {
        if (!value.is_array() || value.size() != count)
            throw FieldError(where + ": expected " + std::to_string(count) + " numbers");
        for (size_t i = 0; i < count; ++i) {
            if (!value[i].is_number())
                throw FieldError(Index(where, i) + ": expected a number");
            const double number = value[i].get<double>();
            if (std::fabs(number) > std::numeric_limits<float>::max())
                throw FieldError(Index(where, i) + ": " + value[i].dump() + " is out of range");
            out[i] = static_cast<float>(number);
        }
    }

    const CDoc& doc_;
};

} // namespace

std::string WriteShowJson(const CDoc& doc) {
    json scenes = json::array();
    for (int i = 0; i < doc.SceneCount(); ++i)
        scenes.push_back(ElementValue(*doc.Scene(i)));
    const json show = {
        {"format", kFormat}, {"version", kVersion}, {"captions", doc.Captions}, {"scenes", scenes}};
    return show.dump(2) + "\n";
}

bool ReadShowJson(std::string_view text, const CDoc& doc, LoadedShow& show, std::string& error) {
    LoadedShow result;
    try {
        const json root = json::parse(text);
        Reader(doc).Read(root, result);
    } catch (const json::parse_error& e) {
        error = std::string("not a JSON show: ") + e.what();
        return false;
    } catch (const FieldError& e) {
        error = e.what();
        return false;
    } catch (const json::exception& e) {
        error = e.what();
        return false;
    }
    show = std::move(result);
    return true;
}

std::string WriteFrameStatesJson(CDoc& doc) {
    json states = json::array();
    Element* scene = doc.FindSceneAt(doc.CurrentFrame);
    auto stateOf = [](const Element& element) {
        return json{{"label", element.Label()},
                    {"kind", KindName(element.Kind())},
                    {"hidden", element.State.Hidden},
                    {"hold", element.State.Hold},
                    {"channels", ChannelsValue(element.State)}};
    };
    if (scene) {
        states.push_back(stateOf(*scene));
        for (int i = 0; i < scene->ChildCount(); ++i)
            states.push_back(stateOf(*scene->GetChild(i)));
    }
    const json result = {{"frame", doc.CurrentFrame},
                         {"scene", scene ? json(scene->Label()) : json(nullptr)},
                         {"stageCamera", ChannelsValue(doc.Camera.Key)},
                         {"states", states}};
    return result.dump(2) + "\n";
}
