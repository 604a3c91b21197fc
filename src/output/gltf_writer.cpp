#include "output/gltf_writer.h"

#include "imaging/image_library.h"
#include "imaging/picture.h"
#include "imaging/textures.h"
#include "model/doc.h"
#include "model/file_types.h"
#include "model/frame_state.h"
#include "model/motion.h"
#include "model/text.h"
#include "monitor/monitor_geometry.h"
#include "output/export_picture.h"
#include "platform/atomic_file.h"
#include "platform/prompter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>

namespace {

using nlohmann::json;
using Quaternion = std::array<float, 4>; // x, y, z, w

// glTF counts in metres. One scene unit is 200 stage units, and stage units are inches or
// centimetres as the show says: 5.08 or 2 metres.
double MetresPerSceneUnit(int32_t stageUnits) {
    return stageUnits == 1 ? 200 * 0.01 : 200 * 0.0254;
}

constexpr double kRadiansPerDegree = std::numbers::pi / 180;
// The largest texture the monitor's software renderer takes; pictures are read no larger.
constexpr int kMaxTextureSide = 16384;

constexpr int kLinear = 9729, kNearest = 9728;
constexpr int kLinearMipmapNearest = 9985, kNearestMipmapNearest = 9984;
constexpr int kClampToEdge = 33071;
constexpr int kArrayBuffer = 34962;

// How long before a cut, in frames, the view before it is held.
constexpr double kCutLead = 0.125;

// A .glb counts its length in 32 bits; room is left for its JSON.
constexpr size_t kMaxGlbBuffer = 0xF0000000u;

constexpr const char* kUnlit = "KHR_materials_unlit";
constexpr const char* kAnimationPointer = "KHR_animation_pointer";

// A turn about the vertical by `angle` radians.
Quaternion AboutY(double angle) {
    return {0, static_cast<float>(std::sin(angle / 2)), 0, static_cast<float>(std::cos(angle / 2))};
}

// The monitor's camera: turned by pan, then tilted (its view matrix turns the world the other
// way, tilt outermost).
Quaternion CameraTurn(const CameraPlacement& camera) {
    const double s1 = std::sin(-camera.pan * kRadiansPerDegree / 2);
    const double c1 = std::cos(-camera.pan * kRadiansPerDegree / 2);
    const double s2 = std::sin(camera.tilt * kRadiansPerDegree / 2);
    const double c2 = std::cos(camera.tilt * kRadiansPerDegree / 2);
    return {static_cast<float>(c1 * s2), static_cast<float>(s1 * c2), static_cast<float>(-s1 * s2),
            static_cast<float>(c1 * c2)};
}

// A turn next to the track's last one: q and -q are the same turn, and interpolating between
// neighbours then goes the short way.
Quaternion NextTo(const GltfTrack& track, Quaternion q) {
    if (track.Empty())
        return q;
    const float* last = track.Last();
    if (last[0] * q[0] + last[1] * q[1] + last[2] * q[2] + last[3] * q[3] < 0)
        for (float& value : q)
            value = -value;
    return q;
}

// A COLORREF (0x00BBGGRR) as glTF's linear base colour.
json LinearColour(int32_t colour) {
    auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return {channel(colour & 0xFF), channel((colour >> 8) & 0xFF), channel((colour >> 16) & 0xFF),
            1.0};
}

// Bytes of a file name as a URI: letters, digits and -._~ stay, the rest is percent-encoded.
std::string UriOf(const std::string& name) {
    std::string uri;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 && byte < 0x80)
            uri += c;
        else if (c == '-' || c == '.' || c == '_' || c == '~')
            uri += c;
        else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            uri += escaped;
        }
    }
    return uri;
}

// A card hidden over the whole range: its scale stays 0, and it is not written.
bool NeverSeen(const GltfTrack& scale) {
    return !scale.Changes() && !scale.Values().empty() && scale.Values().back() == 0;
}

bool EndsWithGlb(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".glb";
}

} // namespace

bool CGltfWriter::WriteGltf(const std::string& path, int32_t start, int32_t end) {
    gltf_ = GltfAssembly();
    scenes_.clear();
    actors_.clear();
    camera_ = CameraTrack();
    textures_.clear();
    channels_.clear();
    cardPositions_ = cardUvs_ = panelUvs_ = quadIndices_ = sampler_ = -1;
    error_.clear();
    lastPercent_ = -1;
    lastScene_ = nullptr;
    path_ = path;
    binary_ = EndsWithGlb(path);
    metres_ = MetresPerSceneUnit(doc_.StageUnits);
    framesPerSecond_ = std::max(doc_.FrameRate, 1) / 100.0;
    if (doc_.RostrumMode) {
        // Skylight pictures lie in tiles on the floor; the cards written here stand upright.
        error_ = "Skylight Mode is on: glTF export draws the stage as the monitor does without "
                 "it; turn it off to export";
        return false;
    }
    AtomicFiles files;
    files_ = &files;

    CollectTracks(start, end);
    SampleFrames(start, end);
    json roots = json::array();
    for (const SceneTrack& scene : scenes_)
        roots.push_back(WriteSceneNode(scene));
    roots.push_back(WriteCamera());
    WriteAnimation();
    gltf_.Append("scenes", {{"name", FileTitle(path)}, {"nodes", roots}});
    gltf_.Json()["scene"] = 0;

    std::string reason;
    bool ok = error_.empty();
    if (ok && binary_ && gltf_.Buffer().size() > kMaxGlbBuffer) {
        error_ = "the scene is too large for one .glb file; write a .gltf";
        ok = false;
    } else if (ok && binary_) {
        ok = files.Add(path, gltf_.Glb(), reason);
    } else if (ok) {
        const std::string bin = std::filesystem::path(path).stem().string() + ".bin";
        const std::string text = gltf_.Text(UriOf(bin));
        ok = (gltf_.Buffer().empty() || files.Add(FolderOf(path) + bin, gltf_.Buffer(), reason)) &&
             files.Add(path, text, reason);
    }
    // The scene, its buffer and its pictures take their names together, once all are complete.
    ok = ok && files.Commit(reason);
    if (!ok && error_.empty())
        error_ = "Couldn't write file (" + reason + ")";
    files_ = nullptr;
    Status(-1);
    return ok;
}

void CGltfWriter::CollectTracks(int32_t start, int32_t end) {
    for (int s = 0; s < doc_.SceneCount(); ++s) {
        const Element* scene = doc_.Scene(s);
        // A scene the range does not reach would never be seen.
        if (scene->EndFrame <= start || scene->StartFrame >= end)
            continue;
        scenes_.push_back({scene, s + 1});
        for (int c = 0; c < scene->ChildCount(); ++c)
            if (scene->GetChild(c)->Kind() == ElementKind::Actor)
                actors_.push_back({scene->GetChild(c), scene, c});
    }
}

void CGltfWriter::SampleFrames(int32_t start, int32_t end) {
    for (int32_t frame = start; frame < end; ++frame) {
        SampleFrame(frame, static_cast<float>((frame - start) / framesPerSecond_));
        Status(static_cast<int>(100.0 * (frame - start) / (end - start)));
    }
    for (SceneTrack& scene : scenes_)
        scene.scale.Finish();
    for (ActorTrack& actor : actors_) {
        actor.translation.Finish();
        actor.rotation.Finish();
        actor.scale.Finish();
    }
    camera_.translation.Finish();
    camera_.rotation.Finish();
    camera_.fieldOfView.Finish();
}

void CGltfWriter::SampleFrame(int32_t frame, float time) {
    const FrameState state = EvaluateFrame(doc_, frame);
    const auto m = static_cast<float>(metres_);
    for (SceneTrack& scene : scenes_) {
        const float shown = state.Scene == scene.scene ? 1.0f : 0.0f;
        scene.scale.Add(time, std::array{shown, shown, shown});
    }
    for (ActorTrack& track : actors_) {
        // Outside its scene a card keeps the place it had at the scene's nearer end, unseen.
        const bool inScene = state.Scene == track.scene;
        const KeyFrame pose =
            inScene ? state.ChildStates[static_cast<size_t>(track.child)]
                    : EvaluatedState(*track.actor, std::clamp(frame, track.scene->StartFrame,
                                                              track.scene->EndFrame - 1));
        const CardPlacement card = ActorCard(pose);
        const float seen = inScene && pose.Hidden != -1 ? 1.0f : 0.0f;
        track.translation.Add(time, std::array{static_cast<float>(card.x) * m,
                                               static_cast<float>(card.y) * m,
                                               static_cast<float>(card.z) * m});
        // The card's width runs along (cos a, 0, sin a): a turn of -a about the vertical.
        track.rotation.Add(time, NextTo(track.rotation, AboutY(-card.angle)));
        track.scale.Add(time, std::array{static_cast<float>(card.width) * m * seen,
                                         static_cast<float>(card.height) * m * seen, seen});
    }
    // Between scenes the monitor keeps its last picture: so does the camera.
    if (!state.Scene && !camera_.translation.Empty()) {
        HoldCamera(time);
        return;
    }
    // At a cut the view jumps: the last one holds until just before it, so that a player
    // showing times between frames never sweeps the camera across the stage.
    if (state.Scene != lastScene_ && lastScene_ && !camera_.translation.Empty())
        HoldCamera(time - static_cast<float>(kCutLead / framesPerSecond_));
    lastScene_ = state.Scene;
    const CameraPlacement camera = MonitorCamera(state.Camera);
    camera_.translation.Add(time, std::array{static_cast<float>(camera.x * metres_),
                                             static_cast<float>(camera.y * metres_),
                                             static_cast<float>(camera.z * metres_)});
    camera_.rotation.Add(time, NextTo(camera_.rotation, CameraTurn(camera)));
    camera_.fieldOfView.Add(time,
                            std::array{static_cast<float>(camera.fieldOfView * kRadiansPerDegree)});
}

void CGltfWriter::HoldCamera(float time) {
    camera_.translation.Hold(time);
    camera_.rotation.Hold(time);
    camera_.fieldOfView.Hold(time);
}

void CGltfWriter::Status(int percent) {
    if (!ShowStatus || percent == lastPercent_)
        return;
    lastPercent_ = percent;
    ShowStatus(percent < 0 ? std::string() : std::to_string(percent) + " Percent Done");
}

int CGltfWriter::Shared(int& accessor, const std::function<int()>& make) {
    if (accessor < 0)
        accessor = make();
    return accessor;
}

int CGltfWriter::CardPositions() {
    // A card one unit wide and high standing on its origin; its node gives it its size.
    return Shared(cardPositions_, [this] {
        return gltf_.AddFloats({-0.5f, 1, 0, 0.5f, 1, 0, 0.5f, 0, 0, -0.5f, 0, 0}, 3, kArrayBuffer);
    });
}

// The monitor's texture coordinates (glTF counts rows from the top of the picture).
int CGltfWriter::CardUvs() {
    return Shared(cardUvs_, [this] {
        return gltf_.AddFloats({0.01f, 0.02f, 0.98f, 0.02f, 0.98f, 0.99f, 0.01f, 0.99f}, 2,
                               kArrayBuffer);
    });
}

int CGltfWriter::PanelUvs() {
    return Shared(panelUvs_, [this] {
        return gltf_.AddFloats({0.01f, 0.01f, 0.99f, 0.01f, 0.99f, 1.0f, 0.01f, 0.99f}, 2,
                               kArrayBuffer);
    });
}

int CGltfWriter::QuadIndices() {
    return Shared(quadIndices_, [this] { return gltf_.AddIndices({0, 1, 2, 0, 2, 3}); });
}

int CGltfWriter::Sampler() {
    return Shared(sampler_, [this] {
        const int magnify = doc_.Filtering ? kLinear : kNearest;
        int minify = magnify;
        if (doc_.MipMapped)
            minify = doc_.Filtering ? kLinearMipmapNearest : kNearestMipmapNearest;
        return gltf_.Append("samplers", {{"magFilter", magnify},
                                         {"minFilter", minify},
                                         {"wrapS", kClampToEdge},
                                         {"wrapT", kClampToEdge}});
    });
}

int CGltfWriter::WriteSceneNode(const SceneTrack& track) {
    const Element& scene = *track.scene;
    json children = json::array();
    if (const Set* set = scene.GetSet())
        for (size_t p = 0; p < set->Panels.size(); ++p)
            children.push_back(WritePanel(set->Panels[p], "Panel " + std::to_string(p + 1)));
    for (const ActorTrack& actor : actors_)
        if (actor.scene == &scene && !NeverSeen(actor.scale))
            children.push_back(WriteActor(actor));
    json node = {
        {"name", scene.Label().empty() ? "Scene " + std::to_string(track.number) : scene.Label()}};
    if (!children.empty())
        node["children"] = children;
    PlaceNode(node, nullptr, nullptr, &track.scale);
    const int index = gltf_.Append("nodes", std::move(node));
    if (track.scale.Changes())
        AddChannel(track.scale, {{"node", index}, {"path", "scale"}});
    return index;
}

int CGltfWriter::WritePanel(const Panel& panel, const std::string& name) {
    std::vector<float> corners;
    for (int i = 0; i < 4; ++i)
        for (const float value : {panel.X[i], panel.Y[i], panel.Z[i]})
            corners.push_back(static_cast<float>(value * metres_));
    const int positions = gltf_.AddFloats(corners, 3, kArrayBuffer);
    const int material = Material(name, panel.PicturePath, panel.KeyColor, false, panel.Color);
    const int mesh = gltf_.Append(
        "meshes", {{"name", name},
                   {"primitives",
                    {{{"attributes", {{"POSITION", positions}, {"TEXCOORD_0", PanelUvs()}}},
                      {"indices", QuadIndices()},
                      {"material", material}}}}});
    return gltf_.Append("nodes", {{"name", name}, {"mesh", mesh}});
}

int CGltfWriter::WriteActor(const ActorTrack& track) {
    const Element& actor = *track.actor;
    const std::string name = actor.Label().empty() ? FileTitle(actor.FilePath()) : actor.Label();
    // A card whose picture cannot be read stands white, as on the monitor.
    const int material = Material(name, actor.FilePath(), actor.KeyColor, true, 0xFFFFFF);
    const int mesh = gltf_.Append(
        "meshes", {{"name", name},
                   {"primitives",
                    {{{"attributes", {{"POSITION", CardPositions()}, {"TEXCOORD_0", CardUvs()}}},
                      {"indices", QuadIndices()},
                      {"material", material}}}}});
    json node = {{"name", name}, {"mesh", mesh}};
    PlaceNode(node, &track.translation, &track.rotation, &track.scale);
    const int index = gltf_.Append("nodes", std::move(node));
    if (track.translation.Changes())
        AddChannel(track.translation, {{"node", index}, {"path", "translation"}});
    if (track.rotation.Changes())
        AddChannel(track.rotation, {{"node", index}, {"path", "rotation"}});
    if (track.scale.Changes())
        AddChannel(track.scale, {{"node", index}, {"path", "scale"}});
    return index;
}

void CGltfWriter::PlaceNode(json& node, const GltfTrack* translation, const GltfTrack* rotation,
                            const GltfTrack* scale) const {
    auto first = [](const GltfTrack& track) {
        return std::vector<float>(track.Values().begin(),
                                  track.Values().begin() + track.Components());
    };
    // An animated property starts where its animation does; a still one is set here.
    if (translation && !translation->Values().empty())
        node["translation"] = first(*translation);
    if (rotation && !rotation->Values().empty())
        node["rotation"] = first(*rotation);
    if (scale && !scale->Values().empty())
        node["scale"] = first(*scale);
}

int CGltfWriter::WriteCamera() {
    // The first frame's view; with no frame at all, the stage camera's.
    if (camera_.translation.Empty()) {
        const CameraPlacement camera = MonitorCamera(doc_.Camera.Key);
        camera_.translation.Add(0.0f, std::array{static_cast<float>(camera.x * metres_),
                                                 static_cast<float>(camera.y * metres_),
                                                 static_cast<float>(camera.z * metres_)});
        camera_.rotation.Add(0.0f, CameraTurn(camera));
        camera_.fieldOfView.Add(
            0.0f, std::array{static_cast<float>(camera.fieldOfView * kRadiansPerDegree)});
    }
    // glTF needs a field of view above 0; a camera zoomed to nothing sees a sliver.
    const float fieldOfView = std::max(camera_.fieldOfView.Values().front(), 1e-4f);
    const int camera =
        gltf_.Append("cameras", {{"name", "Camera"},
                                 {"type", "perspective"},
                                 {"perspective",
                                  {{"yfov", fieldOfView},
                                   {"aspectRatio", 1.0 / std::max(double{doc_.AspectRatio}, 1e-3)},
                                   {"znear", kNearPlane * metres_},
                                   {"zfar", kFarPlane * metres_}}}});
    json node = {{"name", "Camera"}, {"camera", camera}};
    PlaceNode(node, &camera_.translation, &camera_.rotation, nullptr);
    const int index = gltf_.Append("nodes", std::move(node));
    if (camera_.translation.Changes())
        AddChannel(camera_.translation, {{"node", index}, {"path", "translation"}});
    if (camera_.rotation.Changes())
        AddChannel(camera_.rotation, {{"node", index}, {"path", "rotation"}});
    if (camera_.fieldOfView.Changes()) {
        // Only a reader that knows the pointer zooms; the others keep the first frame's view.
        gltf_.UseExtension(kAnimationPointer);
        AddChannel(
            camera_.fieldOfView,
            {{"path", "pointer"},
             {"extensions",
              {{kAnimationPointer,
                {{"pointer", "/cameras/" + std::to_string(camera) + "/perspective/yfov"}}}}}});
    }
    return index;
}

void CGltfWriter::AddChannel(const GltfTrack& track, json target) {
    channels_.emplace_back(&track, std::move(target));
}

void CGltfWriter::WriteAnimation() {
    if (channels_.empty())
        return;
    json samplers = json::array(), channels = json::array();
    for (const auto& [track, target] : channels_) {
        const int input = gltf_.AddTimes(track->Times());
        const int output = gltf_.AddFloats(track->Values(), track->Components());
        channels.push_back({{"sampler", samplers.size()}, {"target", target}});
        samplers.push_back({{"input", input},
                            {"output", output},
                            {"interpolation", track->Stepped() ? "STEP" : "LINEAR"}});
    }
    gltf_.Append(
        "animations",
        {{"name", FileTitle(doc_.ShowPath)}, {"samplers", samplers}, {"channels", channels}});
}

int CGltfWriter::Material(const std::string& name, const std::string& picture, int32_t keyColor,
                          bool actor, int32_t colour) {
    json pbr = {{"metallicFactor", 0.0}, {"roughnessFactor", 1.0}};
    json material = {{"name", name}, {"doubleSided", true}};
    const int texture = picture.empty() ? -1 : Texture(picture, keyColor, actor);
    if (texture >= 0) {
        pbr["baseColorTexture"] = {{"index", texture}};
        // Keyed pixels are not drawn; feathered edges are blended, as the monitor does for cards.
        if (actor && doc_.FeatherActors) {
            material["alphaMode"] = "BLEND";
        } else if (doc_.ColorKeying) {
            material["alphaMode"] = "MASK";
            material["alphaCutoff"] = 0.1;
        }
    } else {
        pbr["baseColorFactor"] = LinearColour(colour);
    }
    material["pbrMetallicRoughness"] = pbr;
    // The monitor draws without light: so should whoever reads this.
    material["extensions"] = {{kUnlit, json::object()}};
    gltf_.UseExtension(kUnlit);
    return gltf_.Append("materials", std::move(material));
}

int CGltfWriter::Texture(const std::string& picture, int32_t keyColor, bool actor) {
    const std::string key = picture + '\n' + std::to_string(keyColor) + (actor ? "a" : "p");
    if (const auto known = textures_.find(key); known != textures_.end())
        return known->second;
    int& texture = textures_[key] = -1;
    CPicture read;
    const bool movie = actor && IsMoviePath(picture);
    if (!ReadExportPicture(picture, movie, false, read, doc_.Prompts())) {
        doc_.Prompts().ShowMessage(picture + ": the picture cannot be read; its " +
                                   (actor ? "card" : "panel") + " keeps its colour");
        return texture;
    }
    // Cards round their pictures down to powers of two, panels up, as the monitor's textures.
    const PreparedTexture prepared =
        PrepareTexture(read, !actor, kMaxTextureSide, keyColor, doc_.FeatherActors);
    const auto rows = TopRowFirst(prepared.rgba.data(), prepared.width, prepared.height, 4);
    const auto png = EncodePngRgba(rows.data(), prepared.width, prepared.height);
    if (!png) {
        error_ = picture + ": the picture cannot be encoded";
        return texture;
    }
    texture = gltf_.Append("textures", {{"sampler", Sampler()}, {"source", Image(*png)}});
    return texture;
}

int CGltfWriter::Image(const std::string& png) {
    const int count = static_cast<int>(gltf_.Json().value("images", json::array()).size());
    if (binary_)
        return gltf_.Append("images",
                            {{"bufferView", gltf_.AddBytes(png)}, {"mimeType", "image/png"}});
    const std::string name =
        std::filesystem::path(path_).stem().string() + "-" + std::to_string(count + 1) + ".png";
    std::string reason;
    if (!files_->Add(FolderOf(path_) + name, png, reason))
        error_ = FolderOf(path_) + name + ": Couldn't write file (" + reason + ")";
    return gltf_.Append("images", {{"uri", UriOf(name)}});
}
