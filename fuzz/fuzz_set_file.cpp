#include "model/set_file.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<Panel> panels;
    if (DecodeSetFile({reinterpret_cast<const char*>(data), size}, panels)) {
        Set set;
        for (const Panel& panel : panels)
            set.AppendPanel(panel);
        EncodeSetFile(set);
    }
    return 0;
}
