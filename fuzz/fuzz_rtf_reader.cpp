#include "script/rtf_reader.h"
#include "script/rtf_writer.h"

#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// The RTF reader over any bytes; whatever it reads, the writer must write as RTF it reads again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QTextDocument document;
    RtfError error;
    if (!ReadRtf(std::string_view(reinterpret_cast<const char*>(data), size), document, error))
        return 0;
    QTextDocument again;
    if (!ReadRtf(WriteRtf(document), again, error))
        std::abort();
    return 0;
}
