#include "model/set_file.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<Panel> panels;
    std::string damage;
    if (DecodeSetFile({reinterpret_cast<const char*>(data), size}, panels, damage)) {
        Set set;
        for (const Panel& panel : panels)
            set.AppendPanel(panel);
        // What was read writes out as a set file that reads back.
        std::vector<Panel> again;
        if (!DecodeSetFile(EncodeSetFile(set), again, damage) || again.size() != panels.size())
            __builtin_trap();
    }
    return 0;
}
