#pragma once

#include "platform/atomic_file.h"

#include <cstdint>
#include <set>
#include <string>

class CDoc;
class Element;
struct Panel;

// Writes the whole show as a VRML 2.0 world: every set panel as a textured quadrilateral,
// every actor as a card moved and turned by interpolators, and one viewpoint following the
// cameras, all driven by one time sensor over the length of the show that a touch starts.
// Pictures become vNAME.jpg (panels) and vNAME.png (actors, keyed colour transparent) beside
// the world.
class CVrmlWriter {
public:
    explicit CVrmlWriter(CDoc& doc) : doc_(doc) {}

    // False, with Error() set, when the world or a picture for it cannot be written; nothing
    // of it is left behind then, and no file that was there before is touched.
    bool WriteVrml(const std::string& path);
    const std::string& Error() const { return error_; }

    // What a value is: a position, a field of view, a pan or a tilt.
    enum ValueKind { Position = 0, FieldOfView = 1, PanAngle = 2, TiltAngle = 3 };

private:
    void WriteHeader();
    // `name` carries the node type ("PI Position"); `element` null means the cameras of every
    // scene. The first key's value text goes to `first`.
    bool WriteInterpolator(const std::string& name, ValueKind kind, std::string& first,
                           const Element* element);
    void WriteCamera();
    void WriteCameraRoutes();
    bool WriteShape(const Panel& quad, const std::string& def, const std::string& extra,
                    const Element* actor);
    bool WriteActor(const Element& element, int n);
    // Turns a picture path into the url to write, converting the picture beside the world
    // the first time it is needed.
    bool ExportTexture(std::string& path, const Element* actor);
    bool SaveTexture(const std::string& source, const std::string& target, const Element* actor);
    double KeyTime(int64_t frame) const;
    // Appends text, each line end as carriage return and line feed.
    void Put(const std::string& text);

    CDoc& doc_;
    std::string folder_;
    int32_t showLength_ = 0;
    std::string text_;
    // Pictures converted in this world, by source and target file: one picture used by a panel
    // and an actor becomes both files, and a file is made once.
    std::set<std::string> converted_;
    AtomicFiles* files_ = nullptr; // the pictures and the world, written while WriteVrml runs
    std::string error_;
};
