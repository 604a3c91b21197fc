#include "model/element.h"
#include "script/scene_exchange.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// The clipboard text of a scheduling program, applied to a scene and sent back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Element scene;
    scene.StartFrame = 300;
    scene.EndFrame = 600;
    ApplySceneImport(scene, ParseSceneImport(text), 2997);
    SceneExportText(scene.Label(), scene.EndFrame - scene.StartFrame, 2997, "/usr/bin/kestrel",
                    ExportedScriptPath(text));
    return 0;
}
