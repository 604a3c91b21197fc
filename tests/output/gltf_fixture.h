#pragma once

#include "output_fixture.h"

#include <cstdint>
#include <cstring>

// What the glTF tests share: exporting through kestrel-cli, with the Khronos validator run on
// every file written, and reading the scene's JSON back.
class GltfTest : public OutputTest {
protected:
    // kestrel-cli movie SHOW -o OUT (plus options), which must succeed and write a file the
    // validator passes with no errors and no warnings; the scene's JSON.
    nlohmann::json Export(const std::string& show, const std::string& name,
                          const std::vector<std::string>& options = {}) {
        const std::string out = (dir / name).string();
        Movie(show, out, options);
        Validate(out);
        return SceneJson(out);
    }
    static void Validate(const std::string& file) {
        const auto check = RunCommand(NODE, {GLTF_VALIDATE, file});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    }
    // The JSON of a .gltf, or of a .glb's first chunk.
    static nlohmann::json SceneJson(const std::string& file) {
        const std::string bytes = ReadText(file);
        if (bytes.rfind("glTF", 0) != 0)
            return nlohmann::json::parse(bytes);
        uint32_t length = 0;
        std::memcpy(&length, bytes.data() + 12, 4);
        return nlohmann::json::parse(bytes.substr(20, length));
    }
    static const nlohmann::json* Named(const nlohmann::json& gltf, const char* array,
                                       const std::string& name) {
        if (!gltf.contains(array))
            return nullptr;
        for (const auto& item : gltf[array])
            if (item.value("name", "") == name)
                return &item;
        return nullptr;
    }
    static std::vector<std::string> Names(const nlohmann::json& gltf, const char* array) {
        std::vector<std::string> names;
        for (const auto& item : gltf.value(array, nlohmann::json::array()))
            names.push_back(item.value("name", ""));
        return names;
    }
};
