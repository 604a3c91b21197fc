#include "playback/wave_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

// The RIFF/WAVE walk over any bytes, from the start and from a frame inside the sound.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    for (int32_t startFrame : {0, 150}) {
        std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
        if (!file)
            return 0;
        WaveFormat format;
        WaveData sound;
        if (WalkWaveFile(file, startFrame, 2997, format, sound) == WaveWalk::Ready)
            WaveLengthInFrames(sound.Bytes, format, 2997);
        std::fclose(file);
    }
    return 0;
}
