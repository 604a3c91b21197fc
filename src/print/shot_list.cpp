/*
 * Builds the shot-list CSV: ShotListCsv writes the header and then one ShotRow per scene. Each row
 * evaluates the scene's first frame once and passes its camera to both Lens and CameraMoves.
 * CameraMoves evaluates every later frame of the scene to find which camera channels moved, so its
 * cost grows with the scene's length. Actors and Captions read the scene's children and the
 * document's captions and join their texts with fixed separators.
 */
#include "print/shot_list.h"

#include "model/doc.h"
#include "model/frame_state.h"
#include "model/timecode.h"
#include "print/csv_record.h"
#include "print/storyboard_captions.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

const std::vector<std::string> kHeader{"Shot",      "Scene",  "Start",  "End",     "Duration",
                                       "Lens (mm)", "Camera", "Actors", "Captions"};

// Half the height of a 36 x 24 mm frame, in millimetres.
constexpr double kHalfFrameHeight = 12;
// A camera channel that moves less than this (stage units or degrees) over a scene stays.
constexpr float kStill = 0.001f;

// The camera's moves by the channels that make them, in the order a shot list names them.
struct Move {
    const char* name;
    std::vector<Channel> channels;
};
const Move kMoves[] = {
    {"pan", {Pan}}, {"tilt", {Tilt}}, {"dolly", {EastWest, UpDown, NorthSouth}}, {"zoom", {Width}}};

std::string Joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : separator) + part;
    return text;
}

// The focal length that gives a vertical field of view of `degrees`; empty when no lens can.
std::string Lens(float degrees) {
    // The negated test also rejects NaN; at 0 or 180 degrees the tangent would be zero or
    // unbounded.
    if (!(degrees > 0 && degrees < 180))
        return {};
    const double half = degrees / 2 * std::numbers::pi / 180;
    // Example: 40 degrees gives a half angle of 20 degrees, tan 0.364, and 12 / 0.364 rounds to 33
    // mm.
    return std::to_string(std::lround(kHalfFrameHeight / std::tan(half)));
}

std::string CameraMoves(const CDoc& doc, const Element& scene, const KeyFrame& first) {
    bool changed[kChannelCount] = {};
    // Starts after the first frame, which is already passed in, and stops before EndFrame, the
    // frame after the scene; a one-frame scene reads no frame and is static.
    for (int32_t frame = scene.StartFrame + 1; frame < scene.EndFrame; ++frame) {
        const KeyFrame camera = EvaluateFrame(doc, frame).Camera;
        for (int channel = 0; channel < kChannelCount; ++channel)
            changed[channel] =
                changed[channel] || std::abs(camera[channel] - first[channel]) > kStill;
    }
    std::vector<std::string> moves;
    for (const Move& move : kMoves)
        if (std::any_of(move.channels.begin(), move.channels.end(),
                        [&](Channel channel) { return changed[channel]; }))
            moves.push_back(move.name);
    // Example: if Pan and NorthSouth changed, this gives "pan + dolly".
    return moves.empty() ? "static" : Joined(moves, " + ");
}

std::string Actors(const Element& scene) {
    std::vector<std::string> labels;
    for (int i = 0; i < scene.ChildCount(); ++i)
        if (const Element* child = scene.GetChild(i); child->Kind() == ElementKind::Actor)
            labels.push_back(child->Label());
    return Joined(labels, "; ");
}

std::string Captions(const CDoc& doc, const Element& scene) {
    std::vector<std::string> texts;
    for (const std::string& caption : doc.Captions) {
        const int32_t frame = CaptionFrame(caption, doc.FrameRate);
        // Captions whose text is empty, holding only a timecode, are left out.
        if (frame >= scene.StartFrame && frame < scene.EndFrame && !CaptionText(caption).empty())
            texts.push_back(CaptionText(caption));
    }
    return Joined(texts, " / ");
}

std::vector<std::string> ShotRow(const CDoc& doc, int index) {
    const Element& scene = *doc.Scene(index);
    const KeyFrame first = EvaluateFrame(doc, scene.StartFrame).Camera;
    return {std::to_string(index + 1),
            scene.Label(),
            FormatTapeTimecode(scene.StartFrame, doc.FrameRate),
            FormatTapeTimecode(scene.EndFrame, doc.FrameRate),
            FormatTapeTimecode(scene.EndFrame - scene.StartFrame, doc.FrameRate),
            Lens(first[Width]),
            CameraMoves(doc, scene, first),
            Actors(scene),
            Captions(doc, scene)};
}

} // namespace

std::string ShotListCsv(const CDoc& doc) {
    std::string csv = CsvRecord(kHeader);
    for (int i = 0; i < doc.SceneCount(); ++i)
        csv += CsvRecord(ShotRow(doc, i));
    return csv;
}
