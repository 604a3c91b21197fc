#include "playback/wave_file.h"

#include <algorithm>
#include <cstring>
#include <sys/types.h>

namespace {

constexpr size_t kMaxPiece = 1024; // the most read of a chunk at a time

uint16_t U16(const uint8_t* bytes) {
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

uint32_t U32(const uint8_t* bytes) {
    return static_cast<uint32_t>(U16(bytes)) | static_cast<uint32_t>(U16(bytes + 2)) << 16;
}

bool ReadExactly(std::FILE* file, uint8_t* buffer, size_t count) {
    return std::fread(buffer, 1, count, file) == count;
}

bool SkipBytes(std::FILE* file, uint64_t count) {
    uint8_t piece[kMaxPiece];
    while (count > 0) {
        const size_t step = static_cast<size_t>(std::min<uint64_t>(count, kMaxPiece));
        if (!ReadExactly(file, piece, step))
            return false;
        count -= step;
    }
    return true;
}

// The tail every extensible sub-format GUID shares after its 16-bit tag.
constexpr uint8_t kSubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Takes the fields a format body holds; fields past its end keep their values. Bits per sample
// is taken for the tags the player can play (PCM, float and extensible) and left as it was for
// any other.
void TakeFormat(const uint8_t* body, size_t size, WaveFormat& format) {
    if (size >= 2)
        format.FormatTag = U16(body);
    if (size >= 4)
        format.Channels = U16(body + 2);
    if (size >= 8)
        format.SamplesPerSec = U32(body + 4);
    if (size >= 12)
        format.AvgBytesPerSec = U32(body + 8);
    if (size >= 14)
        format.BlockAlign = U16(body + 12);
    const uint16_t tag = format.FormatTag;
    const bool playable = tag == WaveFormat::PcmTag || tag == WaveFormat::FloatTag ||
                          tag == WaveFormat::ExtensibleTag;
    if (playable && size >= 16)
        format.BitsPerSample = U16(body + 14);
    format.SubFormat = 0;
    if (tag == WaveFormat::ExtensibleTag && size >= 40 &&
        std::memcmp(body + 26, kSubFormatTail, sizeof kSubFormatTail) == 0)
        format.SubFormat = U16(body + 24);
}

bool ReadFormatChunk(std::FILE* file, uint32_t size, WaveFormat& format) {
    uint8_t body[kMaxPiece];
    const size_t taken = std::min<size_t>(size, kMaxPiece);
    if (!ReadExactly(file, body, taken))
        return false;
    TakeFormat(body, taken, format);
    return SkipBytes(file, size - taken);
}

// Bytes from the file's present position to its end.
uint64_t BytesLeft(std::FILE* file) {
    const off_t here = ftello(file);
    if (here < 0 || fseeko(file, 0, SEEK_END) != 0)
        return 0;
    const off_t end = ftello(file);
    fseeko(file, here, SEEK_SET);
    return end > here ? static_cast<uint64_t>(end - here) : 0;
}

WaveWalk TakeDataChunk(std::FILE* file, uint32_t size, int32_t startFrame, int32_t frameRate,
                       const WaveFormat& format, WaveData& data) {
    data.Bytes = static_cast<uint32_t>(std::min<uint64_t>(size, BytesLeft(file)));
    data.Offset = 0;
    if (startFrame <= 0)
        return WaveWalk::Ready;
    // Whole frames per second: 29.97 counts as 29 here.
    const int64_t framesPerSecond = std::max(1, frameRate / 100);
    int64_t offset = int64_t{startFrame} * format.AvgBytesPerSec / framesPerSecond;
    if (format.BlockAlign > 1)
        offset -= offset % format.BlockAlign;
    if (offset >= data.Bytes)
        return WaveWalk::StartBeyondData;
    if (fseeko(file, static_cast<off_t>(offset), SEEK_CUR) != 0)
        return WaveWalk::Unreadable;
    data.Offset = static_cast<uint32_t>(offset);
    return WaveWalk::Ready;
}

} // namespace

WaveWalk WalkWaveFile(std::FILE* file, int32_t startFrame, int32_t frameRate, WaveFormat& format,
                      WaveData& data) {
    data = {};
    uint8_t header[12];
    if (!ReadExactly(file, header, sizeof header))
        return WaveWalk::Unreadable;
    if (std::memcmp(header, "RIFF", 4) != 0)
        return WaveWalk::NotRiff;
    if (std::memcmp(header + 8, "WAVE", 4) != 0)
        return WaveWalk::NotWave;
    int64_t remaining = U32(header + 4);
    while (remaining >= 0) {
        uint8_t chunk[8];
        if (!ReadExactly(file, chunk, sizeof chunk))
            break;
        const uint32_t size = U32(chunk + 4);
        remaining -= int64_t{size} + 8;
        if (std::memcmp(chunk, "fmt", 3) == 0) {
            if (!ReadFormatChunk(file, size, format))
                return WaveWalk::Unreadable;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            return TakeDataChunk(file, size, startFrame, frameRate, format, data);
        } else if (!SkipBytes(file, size)) {
            return WaveWalk::Unreadable;
        }
        // RIFF pads a chunk of odd size to an even one; the next chunk starts after the pad
        // byte. A file that ends without it ends the walk at the next header anyway.
        if (size % 2 != 0)
            std::fgetc(file);
    }
    return WaveWalk::Ready;
}

uint64_t WaveLengthInFrames(uint32_t dataBytes, const WaveFormat& format, int32_t frameRate) {
    if (format.Channels == 0 || format.AvgBytesPerSec == 0)
        return 0;
    return uint64_t{dataBytes} * static_cast<uint32_t>(frameRate) / 100 / format.AvgBytesPerSec;
}
