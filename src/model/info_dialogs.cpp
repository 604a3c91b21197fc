/*
 * Moves values between the information dialogs' text fields and the model. Each "From" function
 * turns an element, panel or key into field strings, and the matching "Apply" function reads the
 * edited strings back and writes the object, reporting through InfoChanges whether the picture or
 * key colour changed. Frames are shown as timecodes at the document's frame rate, numbers are
 * rounded half up, and unreadable text reads as 0.
 */
#include "model/info_dialogs.h"

#include "model/doc.h"
#include "model/numeric.h"
#include "model/timecode.h"
#include "model/world_units.h"
#include "platform/profile_store.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// Key colours are COLORREF values, stored as 0x00BBGGRR, so 0xFF0000 is blue; -1 means the
// picture's own alpha.
constexpr std::array<std::pair<const char*, int32_t>, 5> kKeyColors{{
    {"Use Alpha", -1},
    {"Blue", 0xFF0000},
    {"Green", 0x00FF00},
    {"Black", 0},
    {"White", 0xFFFFFF},
}};

// The image field shows this text where no path is set; any field containing it reads back as no
// path.
constexpr const char* kUseAlpha = " Use Alpha";

std::string Format(const char* format, double value) {
    char text[64];
    // Text longer than the 64-byte buffer is cut by snprintf.
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Rounds half up by adding 0.5 and truncating, so that a value typed into a dialog and shown
// again reads the same in every version of a show.
int Round(double value) {
    return TruncTo<int>(value + 0.5);
}

// A typed number; text that is not one reads as 0.
double Number(const std::string& text) {
    // Infinity or NaN would reach the model as-is, so those read as 0 too.
    const double value = std::strtod(text.c_str(), nullptr);
    return std::isfinite(value) ? value : 0.0;
}

int WholeNumber(const std::string& text) {
    return TruncTo<int>(Number(text));
}

std::string PathFromImageField(const std::string& text) {
    return text.find(kUseAlpha) != std::string::npos ? std::string() : text;
}

} // namespace

std::string KeyColorName(int32_t keyColor) {
    for (const auto& [name, value] : kKeyColors)
        if (value == keyColor)
            return name;
    // A colour not in the list gives an empty name.
    return {};
}

int32_t KeyColorFromName(const std::string& name, int32_t unlisted) {
    for (const auto& [n, value] : kKeyColors)
        if (name == n)
            return value;
    // A name not in the list, an empty one included, keeps the caller's fallback, usually the
    // current colour.
    return unlisted;
}

// ---- Panel Information

PanelInfoFields PanelInfoFrom(const Panel& panel) {
    PanelInfoFields fields;
    // Y[0] is the top and Y[3] the bottom edge.
    fields.image = panel.PicturePath.empty() ? kUseAlpha : panel.PicturePath;
    fields.color = panel.Color;
    fields.top = std::to_string(Round(WorldUnits::StageUpDown(panel.Y[0])));
    fields.bottom = std::to_string(Round(WorldUnits::StageUpDown(panel.Y[3])));
    fields.keyColor = KeyColorName(panel.KeyColor);
    return fields;
}

InfoChanges ApplyPanelInfo(Panel& panel, const PanelInfoFields& fields) {
    InfoChanges changes;
    const std::string path = PathFromImageField(fields.image);
    // The picture counts as changed when a new one was chosen or when an existing path was
    // cleared.
    changes.picture = fields.pictureChosen || (path.empty() && !panel.PicturePath.empty());
    panel.PicturePath = path;
    panel.Color = fields.color;
    const int32_t keyColor = KeyColorFromName(fields.keyColor, panel.KeyColor);
    changes.keyColor = keyColor != panel.KeyColor;
    panel.KeyColor = keyColor;

    const auto top = static_cast<float>(WorldUnits::SceneY(WholeNumber(fields.top)));
    panel.Y[0] = panel.Y[1] = top;
    // The new top is compared with the old bottom; when they are equal the bottom field is
    // ignored.
    if (panel.Y[0] != panel.Y[3]) {
        const auto bottom = static_cast<float>(WorldUnits::SceneY(WholeNumber(fields.bottom)));
        panel.Y[3] = panel.Y[2] = bottom;
    } else {
        // A flat panel whose top did not change stays flat.
        panel.Y[2] = panel.Y[1] = panel.Y[0];
    }
    return changes;
}

// ---- Actor / Scene Information

namespace {

const char* FileLabel(ElementKind kind) {
    switch (kind) {
    case ElementKind::Scene:
        return "Set File:";
    case ElementKind::Sound:
        return "Sound File:";
    case ElementKind::Movie:
        return "Movie File:";
    case ElementKind::Script:
        return "Script File:";
    default:
        return "Actor Image:";
    }
}

// For a scene, "Speed Ups:" and "Curved Path?" are those of its current camera.
Element& MotionOwner(const CDoc& doc, Element& element) {
    Element* camera = element.Kind() == ElementKind::Scene ? doc.CameraOf(&element) : nullptr;
    return camera ? *camera : element;
}

} // namespace

ElementInfoFields ElementInfoFrom(const CDoc& doc, Element& element) {
    ElementInfoFields fields;
    fields.fileLabel = FileLabel(element.Kind());
    fields.file = element.FilePath();
    fields.label = element.Label();
    fields.start = FormatTimecode(element.StartFrame, doc.FrameRate);
    fields.end = FormatTimecode(element.EndFrame, doc.FrameRate);
    fields.keyColor = KeyColorName(element.KeyColor);
    const uint8_t speed = MotionOwner(doc, element).SpeedUp();
    fields.speedUp = speed & 0x0F;
    // The field asks "Curved Path?", so it is the inverse of StraightPath.
    fields.curved = !(speed & kStraightPathBit);
    if (element.Kind() == ElementKind::Actor) {
        char text[64];
        std::snprintf(text, sizeof text, "%d by %d", element.ImageWidth,
                      Round(element.ImageWidth * double{element.Aspect}));
        fields.imageSize = text;
    }
    return fields;
}

InfoChanges ApplyElementInfo(CDoc& doc, Element& element, const ElementInfoFields& fields) {
    InfoChanges changes;
    const std::string path = PathFromImageField(fields.file);
    changes.picture = path != element.FilePath();
    element.SetFilePath(path);
    element.SetLabel(fields.label);
    // Each timecode is parsed against the field's current value.
    element.StartFrame = ParseTimecode(element.StartFrame, fields.start, doc.FrameRate);
    const bool relativeEnd =
        !fields.end.empty() && (fields.end.front() == '+' || fields.end.front() == '-');
    // An end typed with a leading + or - is parsed against the new start; any other end against
    // the old end.
    element.EndFrame = ParseTimecode(relativeEnd ? element.StartFrame : element.EndFrame,
                                     fields.end, doc.FrameRate);
    const int32_t keyColor = KeyColorFromName(fields.keyColor, element.KeyColor);
    changes.keyColor = keyColor != element.KeyColor;
    element.KeyColor = keyColor;
    // The chosen colour also becomes the default for new elements and is stored in the profile.
    doc.DefaultKeyColor = keyColor;
    doc.Profile().Write(Settings::DefaultKeyColor, keyColor);
    Element& owner = MotionOwner(doc, element);
    // For a scene the speed byte goes to its current camera, not the scene.
    owner.SetSpeedUp(
        static_cast<uint8_t>((fields.speedUp & 0x0F) | (fields.curved ? 0 : kStraightPathBit)));
    return changes;
}

// ---- KeyFrame Information

KeyInfoFields KeyInfoFrom(const KeyFrame& key, bool sceneCamera, int32_t frameRate) {
    KeyInfoFields fields;
    fields.start = FormatTimecode(key.Frame, frameRate);
    fields.hold = key.Hold == -1 ? "All" : FormatTimecode(key.Hold, frameRate);
    fields.eastWest = Format("%.0f", key[EastWest]);
    fields.northSouth = Format("%.0f", key[NorthSouth]);
    fields.upDown = Format("%.0f", key[UpDown]);
    fields.widthLabel = sceneCamera ? "Zoom:" : "Width:";
    fields.width = Format("%.1f", key[Width]);
    fields.pan = Format("%.1f", key[Pan]);
    fields.tilt = Format(sceneCamera ? "%.1f" : "%.0f", key[Tilt]);
    // Opacity is shown as a percentage: a transparency of 0.25 shows 75.
    fields.opacity = std::to_string(Round((1.0 - key[Transparency]) * 100.0));
    fields.action = Format("%.0f", key[ActionFrame]);
    return fields;
}

void ApplyKeyInfo(KeyFrame& key, const KeyInfoFields& fields, int32_t frameRate) {
    key.Frame = ParseTimecode(key.Frame, fields.start, frameRate);
    // A hold field containing "All" anywhere sets -1; anything else is a timecode.
    key.Hold = fields.hold.find("All") != std::string::npos
                   ? int16_t{-1}
                   : TruncTo<int16_t>(ParseTimecode(0, fields.hold, frameRate));
    key[EastWest] = static_cast<float>(Number(fields.eastWest));
    key[NorthSouth] = static_cast<float>(Number(fields.northSouth));
    key[UpDown] = static_cast<float>(Number(fields.upDown));
    // The picture keeps its shape: height follows width.
    const double oldWidth = key[Width];
    // With a width of 10 and height of 5, a new width of 20 gives a height of 10; an old width of
    // 0 gives height 0.
    const double ratio = oldWidth == 0.0 ? 0.0 : key[Height] / oldWidth;
    key[Width] = static_cast<float>(Number(fields.width));
    key[Height] = static_cast<float>(key[Width] * ratio);
    key[Pan] = static_cast<float>(Number(fields.pan));
    key[Tilt] = static_cast<float>(Number(fields.tilt));
    key[Transparency] = static_cast<float>(1.0 - Number(fields.opacity) / 100.0);
    key[ActionFrame] = static_cast<float>(Number(fields.action));
}

// Flips the field between "All" and "0".
std::string ToggleHoldAll(const std::string& hold) {
    return hold.find("All") != std::string::npos ? "0" : "All";
}

std::string KeyListing(int index, const Element& element, const KeyFrame& key) {
    char line[256];
    std::string text = "Num: " + std::to_string(index) + ", Actor: " + element.Label();
    // Lines end with CRLF; Act prints the key's Hidden field.
    std::snprintf(line, sizeof line, "\r\nFrm: %ld, Hold: %d, Act: %d\r\n",
                  static_cast<long>(key.Frame), key.Hold, key.Hidden);
    text += line;
    // Every channel is listed by index, kChannelCount lines in all.
    for (int c = 0; c < kChannelCount; ++c) {
        std::snprintf(line, sizeof line, "Mat%d: %f\r\n", c, static_cast<double>(key[c]));
        text += line;
    }
    return text;
}
