/*
 * Collects a glTF document's JSON and its single binary buffer, then finishes them as a .glb or as
 * JSON text. AddFloats, AddIndices and AddBytes each append 4-byte-aligned bytes to the buffer and
 * record a buffer view at their offset. The first two also add an accessor over that view, and
 * each returns the index other JSON refers to. Glb or Text comes last, because they declare the
 * buffer at its final size.
 */
#include "output/gltf_assembly.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr int kFloat = 5126;
constexpr int kUnsignedShort = 5123;
constexpr int kElementArrayBuffer = 34963;

const char* TypeOf(int components) {
    static const char* const kTypes[] = {"SCALAR", "VEC2", "VEC3", "VEC4"};
    // Components 1 to 4 index the table: 3 gives VEC3.
    return kTypes[components - 1];
}

void PadTo4(std::string& bytes, char with) {
    // The buffer is padded with zero bytes and the JSON chunk with spaces, as the binary container
    // requires.
    while (bytes.size() % 4 != 0)
        bytes += with;
}

void PutUint32(std::string& out, uint32_t value) {
    // Least significant byte first: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string Dump(const nlohmann::json& json) {
    // Labels that are not valid UTF-8 keep their other letters rather than failing the export.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

GltfAssembly::GltfAssembly() {
    json_["asset"] = {{"version", "2.0"}, {"generator", "Kestrel"}};
}

int GltfAssembly::Append(const char* name, nlohmann::json item) {
    // The first append under a name creates its array.
    nlohmann::json& array = json_[name];
    array.push_back(std::move(item));
    return static_cast<int>(array.size()) - 1;
}

int GltfAssembly::AddView(const void* data, size_t bytes, int target) {
    // Padding before each view keeps every byteOffset a multiple of 4: after 6 bytes, the next
    // view starts at 8.
    PadTo4(buffer_, '\0');
    nlohmann::json view = {{"buffer", 0}, {"byteOffset", buffer_.size()}, {"byteLength", bytes}};
    if (target != 0)
        view["target"] = target;
    buffer_.append(static_cast<const char*>(data), bytes);
    return Append("bufferViews", std::move(view));
}

int GltfAssembly::AddFloats(const std::vector<float>& values, int components, int target) {
    const size_t count = values.size() / static_cast<size_t>(components);
    std::vector<float> low(static_cast<size_t>(components), std::numeric_limits<float>::max());
    std::vector<float> high(static_cast<size_t>(components), std::numeric_limits<float>::lowest());
    // Bounds are taken per component across elements: {1,5,2, 3,0,4} as VEC3 gives count 2, min
    // {1,0,2} and max {3,5,4}.
    for (size_t i = 0; i < values.size(); ++i) {
        const size_t c = i % static_cast<size_t>(components);
        low[c] = std::min(low[c], values[i]);
        high[c] = std::max(high[c], values[i]);
    }
    const int view = AddView(values.data(), values.size() * sizeof(float), target);
    return Append("accessors", {{"bufferView", view},
                                {"componentType", kFloat},
                                {"count", count},
                                {"type", TypeOf(components)},
                                {"min", low},
                                {"max", high}});
}

int GltfAssembly::AddTimes(const std::vector<float>& times) {
    const auto known = times_.find(times);
    // Keyed by the whole vector, so only exactly equal times reuse an accessor.
    if (known != times_.end())
        return known->second;
    const int accessor = AddFloats(times, 1);
    times_.emplace(times, accessor);
    return accessor;
}

int GltfAssembly::AddIndices(const std::vector<uint16_t>& indices) {
    const int view =
        AddView(indices.data(), indices.size() * sizeof(uint16_t), kElementArrayBuffer);
    return Append("accessors", {{"bufferView", view},
                                {"componentType", kUnsignedShort},
                                {"count", indices.size()},
                                {"type", "SCALAR"}});
}

int GltfAssembly::AddBytes(const std::string& bytes) {
    return AddView(bytes.data(), bytes.size(), 0);
}

void GltfAssembly::UseExtension(const std::string& name) {
    nlohmann::json& used = json_["extensionsUsed"];
    if (std::find(used.begin(), used.end(), name) == used.end())
        used.push_back(name);
}

void GltfAssembly::DeclareBuffer(const nlohmann::json& uri) {
    // A document with nothing in its buffer has no buffer at all: glTF allows none empty.
    if (buffer_.empty())
        return;
    PadTo4(buffer_, '\0');
    nlohmann::json buffer = {{"byteLength", buffer_.size()}};
    if (!uri.is_null())
        buffer["uri"] = uri;
    // The buffers array is replaced, not appended to, so it holds one entry sized to the buffer at
    // the latest finish.
    json_["buffers"] = nlohmann::json::array({buffer});
}

std::string GltfAssembly::Glb() {
    DeclareBuffer(nullptr);
    std::string text = Dump(json_);
    PadTo4(text, ' ');
    const bool withBuffer = !buffer_.empty();
    // A 12-byte header plus an 8-byte header per chunk: JSON of 100 bytes and a 40-byte buffer
    // make 12 + 8 + 100 + 8 + 40 = 168.
    const size_t length = 12 + 8 + text.size() + (withBuffer ? 8 + buffer_.size() : 0);
    std::string glb;
    glb.reserve(length);
    glb += "glTF";
    PutUint32(glb, 2);
    PutUint32(glb, static_cast<uint32_t>(length));
    PutUint32(glb, static_cast<uint32_t>(text.size()));
    glb += "JSON";
    glb += text;
    if (withBuffer) {
        PutUint32(glb, static_cast<uint32_t>(buffer_.size()));
        // The chunk type is four bytes, its trailing zero included.
        glb.append("BIN\0", 4);
        glb += buffer_;
    }
    return glb;
}

std::string GltfAssembly::Text(const std::string& bufferUri) {
    DeclareBuffer(bufferUri);
    return Dump(json_);
}
