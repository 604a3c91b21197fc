#include "imaging/image_library.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

// The image library's decoders on outside bytes; the first byte picks the decoder.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const kFormats[] = {"JPEG", "GIF", "BMP", "PNG", "TIFF", "PCX", "WMF"};
    if (size < 1)
        return 0;
    static const std::string path = "/tmp/kestrel-fuzz-image-" + std::to_string(getpid());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);
    DecodeImage(path, kFormats[data[0] % 7]);
    return 0;
}
