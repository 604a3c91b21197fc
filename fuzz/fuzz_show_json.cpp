/*
 * Reads any bytes as show JSON into the shared fuzz document, then checks the round trip: the JSON
 * it writes must read back, and writing that read-back show must give exactly the same text, or
 * the run traps.
 */
#include "fuzz_doc.h"
#include "model/show_file.h"
#include "model/show_json.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CDoc& doc = FuzzDoc();
    LoadedShow show;
    std::string error;
    if (ReadShowJson({reinterpret_cast<const char*>(data), size}, doc, show, error)) {
        doc.ReplaceShow(std::move(show));
        doc.GoToFrame(0, false);
        EncodeShowFile(doc.GetRoot(), doc.Captions);
        // What the writer writes, the reader reads back to the same show.
        const std::string written = WriteShowJson(doc);
        LoadedShow again;
        if (!ReadShowJson(written, doc, again, error))
            __builtin_trap();
        doc.ReplaceShow(std::move(again));
        if (WriteShowJson(doc) != written)
            __builtin_trap();
    }
    return 0;
}
