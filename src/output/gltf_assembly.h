#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A glTF 2.0 document being put together: its JSON and the one binary buffer that every
// accessor (and, in a .glb, every picture) lives in. Finished as a .glb container or as JSON
// text naming the buffer's file.
class GltfAssembly {
public:
    GltfAssembly();

    nlohmann::json& Json() { return json_; }
    // Appends `item` to the top-level array `name` and gives its index.
    int Append(const char* name, nlohmann::json item);
    // An accessor of floats, `components` to an element (1 SCALAR to 4 VEC4), on a buffer view of
    // its own; `target` is the view's GL target (0 for none: animation data). glTF asks vertex
    // positions and animation times for their bounds; they are written for every float accessor.
    int AddFloats(const std::vector<float>& values, int components, int target = 0);
    // The same for animation times: equal times share one accessor.
    int AddTimes(const std::vector<float>& times);
    int AddIndices(const std::vector<uint16_t>& indices);
    // Bytes kept in the buffer (a picture in a .glb); its buffer view.
    int AddBytes(const std::string& bytes);
    // Names an extension as used (not required: a reader without it still shows the show).
    void UseExtension(const std::string& name);

    // The .glb container: the JSON chunk and the buffer chunk.
    std::string Glb();
    // The JSON text of a .gltf whose buffer is the file at `bufferUri`.
    std::string Text(const std::string& bufferUri);
    const std::string& Buffer() const { return buffer_; }

private:
    int AddView(const void* data, size_t bytes, int target);
    void DeclareBuffer(const nlohmann::json& uri);

    nlohmann::json json_;
    std::string buffer_;
    std::map<std::vector<float>, int> times_;
};
