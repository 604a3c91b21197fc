/*
 * Writes the show as a VRML 2.0 world by appending text to text_ in a fixed order. First comes the
 * header with its time sensor, then the camera's interpolators and viewpoint, then every scene's
 * set panels as textured quadrilaterals, then each actor as a card with its own interpolators and
 * routes, and last the camera routes. Each picture a shape uses is converted into a JPEG or PNG
 * beside the world. These pictures and the world's text are staged in one AtomicFiles that files_
 * points to only while WriteVrml runs, and nothing is committed unless every step succeeds. Key
 * frames become fractions of the show's length, which the single time sensor drives.
 */
#include "output/vrml_writer.h"

#include "imaging/image_library.h"
#include "imaging/picture.h"
#include "imaging/picture_loader.h"
#include "imaging/textures.h"
#include "model/doc.h"
#include "model/file_types.h"
#include "model/show_length.h"
#include "model/text.h"
#include "model/timecode.h"
#include "output/export_picture.h"
#include "platform/atomic_file.h"
#include "platform/prompter.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// Turns degrees into the radians that VRML rotations and fields of view take (about pi / 180).
constexpr double kRadians = 0.0174532;

// A first vsnprintf into no buffer measures the text, and a second prints into a string of that
// length plus the terminator, which is then dropped. The copied va_list is needed because the
// first pass uses up the original. A negative length gives an empty string.
__attribute__((format(printf, 1, 2))) std::string Format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    std::string text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    text.pop_back();
    return text;
}

double SceneX(const KeyFrame& key) {
    // Key units become scene units at 200 to one, with east-west and north-south centred on 2000
    // and up-down not offset. Example: EastWest 2400 and UpDown 300 give x 2.0 and y 1.5.
    return (key[EastWest] - 2000.0) / 200.0;
}
double SceneY(const KeyFrame& key) {
    return key[UpDown] / 200.0;
}
double SceneZ(const KeyFrame& key) {
    return (key[NorthSouth] - 2000.0) / 200.0;
}

// The value the viewpoint and the cards start from when there is no key to take it from.
std::string DefaultValue(CVrmlWriter::ValueKind kind) {
    // The defaults have the shape of a first key's value, with no leading comma, since they stand
    // alone as initial field values.
    switch (kind) {
    case CVrmlWriter::Position:
        return Format(" %f %f %f", 0.0, 0.0, 0.0);
    case CVrmlWriter::FieldOfView:
        return Format(" %f ", 0.785398);
    case CVrmlWriter::PanAngle:
        // Pan turns about the downward y axis and tilt about x, as the interpolated values do.
        return Format(" 0 -1 0 %f", 0.0);
    case CVrmlWriter::TiltAngle:
        break;
    }
    return Format(" 1 0 0 %f", 0.0);
}

// The text of a VRML string: quotes and backslashes are escaped, as the string's syntax asks.
std::string VrmlString(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace

bool CVrmlWriter::WriteVrml(const std::string& path) {
    converted_.clear();
    AtomicFiles files;
    files_ = &files;
    text_.clear();
    error_.clear();
    folder_ = FolderOf(path);
    showLength_ = ShowLength(doc_);
    WriteHeader();
    WriteCamera();
    bool ok = true;
    // Panels come first, from every scene that has a set; the loops stop at the first shape that
    // fails.
    for (int s = 0; ok && s < doc_.SceneCount(); ++s)
        if (const Set* set = doc_.Scene(s)->GetSet())
            for (const Panel& panel : set->Panels)
                ok = ok && WriteShape(panel, "", "", nullptr);
    // n is not reset per scene, so the names API-n, ARI-n and ACT-n stay unique across the whole
    // world.
    int n = 0;
    for (int s = 0; ok && s < doc_.SceneCount(); ++s) {
        const Element* scene = doc_.Scene(s);
        for (int c = 0; ok && c < scene->ChildCount(); ++c) {
            // Every child counts, cameras too, so actors are numbered by their place.
            ++n;
            const Element& child = *scene->GetChild(c);
            if (child.Kind() == ElementKind::Actor)
                ok = WriteActor(child, n);
        }
    }
    // The routes name T, VP and the camera interpolators that WriteCamera defined near the top.
    WriteCameraRoutes();
    // The pictures and the world take their names together, once every one is complete; a
    // failure leaves the folder as it was, other worlds' pictures included.
    std::string reason;
    if (ok && (!files.Add(path, text_, reason) || !files.Commit(reason))) {
        error_ = "Couldn't write file (" + reason + ")";
        ok = false;
    }
    // files_ is cleared before the local AtomicFiles goes out of scope, and converted_ is emptied
    // so the next world converts its pictures afresh.
    files_ = nullptr;
    converted_.clear();
    if (ok)
        doc_.Prompts().Beep(BeepKind::Information);
    return ok;
}

void CVrmlWriter::Put(const std::string& text) {
    for (char c : text) {
        if (c == '\n')
            text_ += '\r';
        text_ += c;
    }
}

double CVrmlWriter::KeyTime(int64_t frame) const {
    // A show of no length keeps every key at the start.
    return static_cast<double>(frame) / std::max(showLength_, 1);
}

void CVrmlWriter::WriteHeader() {
    // Whole seconds, so that the world's timing matches worlds made from the same show before;
    // at least one, which VRML needs.
    const int32_t cycle = std::max(showLength_ / FramesPerSecond(doc_.FrameRate), 1);
    Put("#VRML V2.0 utf8\n\n");
    Put("NavigationInfo {\n");
    Put("\ttype \"NONE\"\n}\n\n");
    Put("DEF TS TimeSensor {\n");
    Put("\tstartTime 1\n");
    Put(Format("\tcycleInterval %f\n", static_cast<double>(cycle)));
    Put("}\n\n");
    Put("DEF TCH TouchSensor {}\n");
    // A touch sets the sensor's start time, so each touch starts the cycle over.
    Put("ROUTE TCH.touchTime TO TS.set_startTime\n\n");
}

bool CVrmlWriter::WriteInterpolator(const std::string& name, ValueKind kind, std::string& first,
                                    const Element* element) {
    std::vector<const Element*> owners;
    // With no element, the cameras of all scenes, in scene order, share one interpolator, each key
    // placed by its camera's start frame.
    if (element) {
        owners.push_back(element);
    } else {
        for (int s = 0; s < doc_.SceneCount(); ++s)
            if (const Element* camera = doc_.CameraOf(doc_.Scene(s)))
                owners.push_back(camera);
    }
    // Example: the name "PI Position" gives DEF PI PositionInterpolator.
    Put(Format("DEF %sInterpolator {\n", name.c_str()));
    Put("\tkey [ ");
    for (const Element* owner : owners) {
        const auto& keys = owner->Keys();
        for (size_t i = 0; i < keys.size(); ++i) {
            // Times are absolute show frames, the owner's start plus the key's frame, summed in 64
            // bits.
            const int64_t at = int64_t{owner->StartFrame} + keys[i].Frame;
            Put(Format("%.4f ", KeyTime(at)));
            // A held key adds a second time, where its hold ends, and its value is written twice
            // below, so key and keyValue keep the same length. Example: a key at 48 held 24 in a
            // 240-frame show gives 0.2000 0.3000.
            if (keys[i].Hold > 0) {
                Put(Format("%.4f ", KeyTime(at + keys[i].Hold)));
            } else if (keys[i].Hold < 0) {
                // Every negative hold is "All": held until the next key.
                const int64_t next =
                    i + 1 < keys.size() ? int64_t{owner->StartFrame} + keys[i + 1].Frame : at;
                // A negative hold on the last key repeats its own time.
                Put(Format("%.4f ", KeyTime(next)));
            }
        }
    }
    Put(" ]\n\tkeyValue [");
    first.clear();
    bool isFirst = true;
    for (const Element* owner : owners) {
        for (const KeyFrame& key : owner->Keys()) {
            const char* comma = isFirst ? "" : ",";
            std::string value;
            switch (kind) {
            case Position:
                value = Format("%s %f %f %f", comma, SceneX(key), SceneY(key), SceneZ(key));
                break;
            case FieldOfView:
                // The field of view is the key's width times the document's aspect ratio, in
                // radians; its values carry no comma.
                value = Format(" %f ", doc_.AspectRatio * key[Width] * kRadians);
                break;
            case PanAngle:
                value = Format("%s 0 -1 0 %f", comma, key[Pan] * kRadians);
                break;
            case TiltAngle:
                value = Format("%s 1 0 0 %f", comma, key[Tilt] * kRadians);
                break;
            }
            // The first value, which has no comma, also becomes the initial field value the caller
            // writes.
            if (isFirst)
                first = value;
            Put(value);
            // This second copy pairs with the second time written for a nonzero hold.
            if (key.Hold != 0)
                Put(value);
            isFirst = false;
        }
    }
    // With no keys the interpolator is empty, and the defaults start the viewpoint or card.
    if (isFirst)
        first = DefaultValue(kind);
    Put(" ]\n\t}\n");
    return true;
}

void CVrmlWriter::WriteCamera() {
    std::string position, pan, tilt, fieldOfView;
    // Only the first values are used here; the interpolators drive the rest through
    // WriteCameraRoutes.
    WriteInterpolator("PI Position", Position, position, nullptr);
    WriteInterpolator("RI Orientation", PanAngle, pan, nullptr);
    WriteInterpolator("TI Orientation", TiltAngle, tilt, nullptr);
    WriteInterpolator("SI Scalar", FieldOfView, fieldOfView, nullptr);
    // The camera turns (pans) about its own position through T and tilts inside it.
    Put("DEF T Transform {\n");
    // The same position as T's center and as the viewpoint's position makes T's pan pivot about
    // the camera.
    Put("\tcenter " + position + "\n");
    Put("\trotation " + pan + "\n");
    Put("\tchildren [\n");
    Put("\t\tDEF VP Viewpoint {\n");
    Put("\t\t\tposition " + position + "\n");
    Put("\t\t\tfieldOfView " + fieldOfView + "\n");
    Put("\t\t\torientation " + tilt + "\n");
    Put("\t\t\t}\n");
    Put("\t\t]\n}\n\n");
}

void CVrmlWriter::WriteCameraRoutes() {
    Put("ROUTE TS.fraction_changed TO PI.set_fraction\n");
    Put("ROUTE TS.fraction_changed TO SI.set_fraction\n");
    Put("ROUTE TS.fraction_changed TO RI.set_fraction\n");
    Put("ROUTE TS.fraction_changed TO TI.set_fraction\n");
    Put("ROUTE PI.value_changed TO VP.position\n");
    Put("ROUTE PI.value_changed TO T.center\n");
    Put("ROUTE SI.value_changed TO VP.fieldOfView\n");
    Put("ROUTE TI.value_changed TO VP.orientation\n");
    Put("ROUTE RI.value_changed TO T.rotation\n");
}

bool CVrmlWriter::WriteShape(const Panel& quad, const std::string& def, const std::string& extra,
                             const Element* actor) {
    Put(def.empty() ? "Transform {\n" : def + " Transform {\n");
    // extra carries fields such as an actor's translation and rotation, placed before children.
    Put(extra);
    Put("\tchildren [ Shape {\n");
    Put("\t\tgeometry IndexedFaceSet {\n");
    // solid FALSE draws both faces, so a panel shows from either side.
    Put("\t\t\tsolid FALSE\n");
    Put(Format("\t\t\tcoord Coordinate { point [ %f %f %f, %f %f %f, %f %f %f, %f %f %f ] }\n",
               double{quad.X[0]}, double{quad.Y[0]}, double{quad.Z[0]}, double{quad.X[1]},
               double{quad.Y[1]}, double{quad.Z[1]}, double{quad.X[2]}, double{quad.Y[2]},
               double{quad.Z[2]}, double{quad.X[3]}, double{quad.Y[3]}, double{quad.Z[3]}));
    Put("\t\t\tcoordIndex [ 0 1 2 3 ]\n");
    // Each corner takes a texture corner inset by 0.02 from the picture's edges.
    Put("\t\t\ttexCoord TextureCoordinate { point [ .02 .98, .98 .98, .98 .02, .02 .02 ] }\n");
    Put("\t\t\ttexCoordIndex [ 0 1 2 3 ]\n");
    Put("\t\t\t}\n");
    std::string url = quad.PicturePath;
    // A failed conversion stops the shape halfway; that text is never written, because WriteVrml
    // then commits nothing.
    if (!ExportTexture(url, actor))
        return false;
    Put("\t\tappearance Appearance {\n");
    Put("\t\t\ttexture ImageTexture {url " + VrmlString(url) + "} \n");
    Put("\t\t\t}\n\t\t} ]\n}\n\n");
    return true;
}

bool CVrmlWriter::WriteActor(const Element& element, int n) {
    if (element.Kind() != ElementKind::Actor)
        return false;
    std::string position, rotation;
    WriteInterpolator(Format("API-%d Position", n), Position, position, &element);
    WriteInterpolator(Format("ARI-%d Orientation", n), PanAngle, rotation, &element);
    // A card of the first key's size, centred on its position with its lower edge there.
    KeyFrame key;
    element.GetKey(0, key);
    // The half width and the full height are at the 200-unit scene scale. Example: Width 400 and
    // Height 300 give x from -1 to 1 and y from 0 to 1.5.
    const float w = key[Width] / 400.0f, h = key[Height] / 200.0f;
    Panel quad;
    quad.PicturePath = element.FilePath();
    const float xs[4] = {-w, w, w, -w};
    const float ys[4] = {h, h, 0, 0};
    for (int i = 0; i < 4; ++i) {
        quad.X[i] = xs[i];
        quad.Y[i] = ys[i];
        quad.Z[i] = 0;
    }
    // The corners stay fixed; through the routes below, the position and pan interpolators move
    // and turn the whole Transform.
    if (!WriteShape(quad, Format("DEF ACT-%d", n),
                    "\ttranslation " + position + "\n\trotation " + rotation + "\n", &element))
        return false;
    Put(Format("ROUTE TS.fraction_changed TO API-%d.set_fraction\n", n));
    Put(Format("ROUTE TS.fraction_changed TO ARI-%d.set_fraction\n", n));
    Put(Format("ROUTE API-%d.value_changed TO ACT-%d.translation\n", n, n));
    Put(Format("ROUTE ARI-%d.value_changed TO ACT-%d.rotation\n\n", n, n));
    return true;
}

bool CVrmlWriter::ExportTexture(std::string& path, const Element* actor) {
    const std::string source = path;
    const std::string name = FileName(source);
    const std::string base = name.substr(0, name.find('.'));
    // Example: /pics/wall.01.bmp gives vwall.jpg for a panel or vwall.png for an actor, a name
    // relative to the world's folder.
    path = "v" + base + (actor ? ".png" : ".jpg");
    if (source.empty())
        return true; // a plain colour panel: the url names no file
    const std::string target = folder_ + path;
    // The key is the source and target together, so a picture used by a panel and an actor makes
    // both files, and a pair already converted is skipped.
    if (!converted_.insert(source + '\n' + target).second)
        return true;
    return SaveTexture(source, target, actor);
}

bool CVrmlWriter::SaveTexture(const std::string& source, const std::string& target,
                              const Element* actor) {
    CPicture picture;
    // The second argument is true only for an actor whose source is a movie path.
    if (!ReadExportPicture(source, actor && IsMoviePath(source), true, picture, doc_.Prompts()))
        return true; // the url stays; the browser shows the card untextured
    // Panels keep every pixel; an actor's key colour becomes transparent.
    const int w = picture.Width(), h = picture.Height();
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    // -1 when there is no actor, so no colour is keyed out.
    ConvertToRGBA(picture, w, h, rgba.data(), actor ? actor->KeyColor : -1);
    rgba = TopRowFirst(rgba.data(), w, h, 4);
    std::optional<std::string> encoded;
    if (actor) {
        encoded = EncodePngRgba(rgba.data(), w, h);
    } else {
        std::vector<uint8_t> rgb;
        rgb.reserve(static_cast<size_t>(w) * h * 3);
        for (size_t i = 0; i < rgba.size(); i += 4)
            rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
        encoded = EncodeJpegRgb(rgb.data(), w, h);
    }
    std::string reason = "the picture cannot be encoded";
    // An encoding failure keeps the default reason, and Add may set its own. The file is only
    // staged here and is written when WriteVrml commits.
    if (!encoded || !files_->Add(target, *encoded, reason)) {
        error_ = target + ": Couldn't write file (" + reason + ")";
        return false;
    }
    return true;
}
