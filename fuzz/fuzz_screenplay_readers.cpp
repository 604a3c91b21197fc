#include "script/fdx_reader.h"
#include "script/fountain_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// What every screenplay a reader gives holds: a scene at least, and paragraphs of text in runs
// that are never empty and never twins of the run before in style.
void CheckRead(const Screenplay& screenplay) {
    if (screenplay.scenes.empty())
        std::abort();
    for (const ScreenplayScene& scene : screenplay.scenes)
        for (const ScreenplayParagraph& paragraph : scene.paragraphs) {
            if (paragraph.runs.empty())
                std::abort();
            for (size_t i = 0; i < paragraph.runs.size(); ++i)
                if (paragraph.runs[i].text.isEmpty() ||
                    (i > 0 && paragraph.runs[i].SameStyle(paragraph.runs[i - 1])))
                    std::abort();
        }
}

} // namespace

// Both screenplay readers over any bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const auto read : {ReadFountain, ReadFdx}) {
        Screenplay screenplay;
        ScreenplayError error;
        if (read(bytes, screenplay, error))
            CheckRead(screenplay);
    }
    return 0;
}
