#pragma once

#include <cstdint>
#include <cstdio>

// The format block of a RIFF/WAVE file, as far as the program reads it. A fresh one is the
// format the wave player starts with: 8 kHz mono 8-bit PCM.
struct WaveFormat {
    static constexpr uint16_t PcmTag = 1;
    static constexpr uint16_t FloatTag = 3;
    static constexpr uint16_t ExtensibleTag = 0xFFFE;

    uint16_t FormatTag = PcmTag;
    uint16_t Channels = 1;
    uint32_t SamplesPerSec = 8000;
    uint32_t AvgBytesPerSec = 8000;
    uint16_t BlockAlign = 1;
    uint16_t BitsPerSample = 8;
    // For WAVE_FORMAT_EXTENSIBLE, the tag of its sub-format (PCM or float); 0 otherwise.
    uint16_t SubFormat = 0;

    // The tag that says how the samples are coded: the sub-format's for an extensible file.
    uint16_t SampleTag() const { return FormatTag == ExtensibleTag ? SubFormat : FormatTag; }
};

// Where a file's sound data lies: its stated size (cut to what the file holds) and the bytes
// skipped at its start.
struct WaveData {
    uint32_t Bytes = 0;
    uint32_t Offset = 0;
};

enum class WaveWalk {
    Ready,           // the file stands at Offset bytes into its data (or at its end: no data)
    Unreadable,      // short or unreadable: no message
    NotRiff,         // "Not a valid RIFF file"
    NotWave,         // "Not a valid WAV file"
    StartBeyondData, // the start lies at or past the end of the data: nothing to play
};

// Walks a RIFF/WAVE file from its start: takes the format from the first "fmt" chunk before
// the data (a format after the data is never seen, and `format` keeps what it had), and
// leaves the file positioned at the sound `startFrame` show frames in, rounded down to a whole
// sample frame. `frameRate` is frames per second x 100.
WaveWalk WalkWaveFile(std::FILE* file, int32_t startFrame, int32_t frameRate, WaveFormat& format,
                      WaveData& data);

// The length of `dataBytes` of sound in show frames (0 for a format with no channels or no
// byte rate).
uint64_t WaveLengthInFrames(uint32_t dataBytes, const WaveFormat& format, int32_t frameRate);
