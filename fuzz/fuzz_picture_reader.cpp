#include "imaging/picture.h"
#include "platform/prompter.h"

#include <cstddef>
#include <cstdint>

// The program's own bitmap and Targa reader, then every operation a loaded picture meets.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static NonInteractivePrompter prompter([](const std::string&) {});
    if (size < 1)
        return 0;
    CPicture picture;
    const int roundTo = data[0] % 4 == 0 ? 0 : (data[0] % 4 == 1 ? 2 : 512);
    if (!picture.Read({reinterpret_cast<const char*>(data) + 1, size - 1}, roundTo, prompter))
        return 0;
    CPicture other;
    picture.CopyRect(other, -5, -5, 64, 64);
    picture.ConvertTo8Bit(other, data[0] & 8);
    picture.Write(CPicture::Bitmap);
    picture.Write(CPicture::Targa);
    return 0;
}
