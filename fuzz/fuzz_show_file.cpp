/*
 * Decodes any bytes as a show file into the one shared fuzz document; whatever decodes replaces
 * the show, is moved to frame 0, and is then encoded both as a show file and as JSON.
 */
#include "fuzz_doc.h"
#include "model/show_file.h"
#include "model/show_json.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CDoc& doc = FuzzDoc();
    LoadedShow show;
    bool truncated = false;
    std::string error;
    if (DecodeShowFile({reinterpret_cast<const char*>(data), size}, doc, show, truncated, error)) {
        doc.ReplaceShow(std::move(show));
        doc.GoToFrame(0, false);
        // What was read must write out again, both ways.
        EncodeShowFile(doc.GetRoot(), doc.Captions);
        WriteShowJson(doc);
    }
    return 0;
}
