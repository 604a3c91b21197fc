/*
 * Tests reading and playing WAV files. WavePlayer opens a file through a prompter that records
 * every message, error and status line. It plays into the AlsaCapture device, which keeps the
 * bytes it receives. WalkWaveFile and WaveLengthInFrames are checked for start offsets and lengths
 * at a frame rate given in hundredths (3000 is 30, 2997 is 29.97). Documents are checked to size
 * an added sound element from its file. Files are built byte by byte with the wave fixtures and
 * written to a temporary directory.
 */
#include "model/doc.h"
#include "model/media_hooks.h"
#include "playback/alsa_capture.h"
#include "playback/wave_fixtures.h"
#include "playback/wave_player.h"
#include "support/doc_fixture.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <limits>
#include <thread>

namespace {

using Messages = std::vector<std::string>;

class WaveTest : public ::testing::Test {
protected:
    // AlsaCapture is one shared instance, so each test starts with its captured bytes cleared.
    void SetUp() override { AlsaCapture::Get().Clear(); }

    // Writes the bytes under `name` and returns the path. A reused name replaces the earlier file.
    std::string File(const std::string& bytes, const std::string& name = "sound.wav") {
        WriteText(dir / name, bytes);
        return (dir / name).string();
    }

    // Plays the last opened file from a frame into the capture device and returns what it
    // received once the whole track has gone out.
    std::string PlayAndCapture(WavePlayer& sound, int32_t startFrame, int32_t rate) {
        // Polls every 2 ms, for up to 10 seconds, until the track has ended, then stops the
        // player.
        EXPECT_TRUE(sound.Play(startFrame, rate));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!sound.TrackEnded() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_TRUE(sound.TrackEnded());
        sound.Stop();
        return AlsaCapture::Get().Captured();
    }

    TempDir dir;
    ScriptedPrompter prompter;
    WavePlayer player{prompter, "default"};
};

struct OpenCase {
    const char* name;
    std::string bytes;
    bool opens;
    Messages messages;
};

TEST_F(WaveTest, OpenReportsEachKindOfBadFile) {
    using namespace wave;
    const std::string format = Chunk("fmt ", Format(1, 1, 8000, 8));
    // Header and form errors give a message, shown both as a message and as an error. Truncated
    // headers or chunks fail silently. A file with no data chunk still opens.
    const OpenCase cases[] = {
        {"not RIFF", "RIFX" + U32(4) + "WAVE", false, {"Not a valid RIFF file"}},
        {"RIFF of another form", Riff(format, "AVI "), false, {"Not a valid WAV file"}},
        {"shorter than a header", "RIFF", false, {}},
        {"format body cut short", Riff(Chunk("fmt ", "", 16)), false, {}},
        {"other chunk cut short", Riff(format + Chunk("LIST", "abc", 100)), false, {}},
        {"no data chunk", Riff(format), true, {}},
        {"good file", PcmFile(1, 8000, 8, 100), true, {}},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.messages.clear();
        prompter.errors.clear();
        EXPECT_EQ(player.Open(File(c.bytes), 0, 3000, true), c.opens);
        EXPECT_EQ(prompter.messages, c.messages);
        EXPECT_EQ(prompter.errors, c.messages); // with the stop icon
    }
    prompter.messages.clear();
    // A missing file fails without any message.
    EXPECT_FALSE(player.Open((dir / "missing.wav").string(), 0, 3000, true));
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(WaveTest, FormatAfterTheDataIsNeverSeen) {
    using namespace wave;
    // The walk reaches the data chunk first and stops there, so this file's own format is never
    // read and Format() keeps the last one parsed.
    const std::string late =
        Riff(Chunk("data", Samples(16000)) + Chunk("fmt ", Format(1, 2, 44100, 16)));
    ASSERT_TRUE(player.Open(File(late), 0, 3000, true));
    EXPECT_EQ(player.Format().SamplesPerSec, 8000u); // the player's first format
    EXPECT_EQ(player.Format().BitsPerSample, 8);
    // 16000 bytes at 8000 bytes a second are 2 seconds, which is 60 frames at 30.
    EXPECT_EQ(player.LengthInFrames(3000), 60u);

    // After a stereo file, the format stays the one parsed last.
    ASSERT_TRUE(player.Open(File(PcmFile(2, 22050, 16, 100), "stereo.wav"), 0, 3000, true));
    // After the 22050 Hz stereo file, the late file reports that format.
    ASSERT_TRUE(player.Open(File(late), 0, 3000, true));
    EXPECT_EQ(player.Format().SamplesPerSec, 22050u);
    EXPECT_EQ(player.Format().Channels, 2);
}

struct OffsetCase {
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
    size_t dataBytes;
    int32_t frameRate;
    int32_t startFrame;
    uint32_t offset;
    uint32_t length; // in show frames
};

TEST(WaveWalk, StartOffsetsAndLengthsFollowTheFrameRate) {
    // Traced: frame 150 at 30 is 5 seconds, and × 8000 gives 40000. At 25 it is 6 seconds, giving
    // 48000. At 29.97, 150 × 8000 / 29 = 41379.3, giving 41379. Ten seconds give lengths of 300,
    // 299 (299.7) and 250. The last file is 1 second, giving 29.
    const OffsetCase cases[] = {
        // 80000 bytes of 8 kHz 8-bit mono: 10 seconds.
        {1, 8000, 8, 80000, 3000, 150, 40000, 300},
        {1, 8000, 8, 80000, 3000, 0, 0, 300},
        // 29.97 starts with 29 whole frames a second but measures with 29.97.
        {1, 8000, 8, 80000, 2997, 150, 41379, 299},
        {1, 8000, 8, 80000, 2500, 150, 48000, 250},
        // Offsets land on whole sample frames: 150 * 32000 / 29 = 165517.2 -> 165516.
        {2, 8000, 16, 320000, 2997, 150, 165516, 299},
        {2, 8000, 16, 320000, 3000, 150, 160000, 300},
        // 24-bit stereo, 6-byte frames: 7 * 48000 * 6 / 29 = 69517.2 -> 69516.
        {2, 48000, 24, 288000, 2997, 7, 69516, 29},
    };
    for (const OffsetCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << "ch " << c.bits << "-bit at "
                                        << c.frameRate << " from " << c.startFrame);
        TempDir dir;
        WriteText(dir / "s.wav", wave::PcmFile(c.channels, c.rate, c.bits, c.dataBytes));
        std::FILE* file = std::fopen((dir / "s.wav").c_str(), "rb");
        ASSERT_NE(file, nullptr);
        WaveFormat format;
        WaveData data;
        EXPECT_EQ(WalkWaveFile(file, c.startFrame, c.frameRate, format, data), WaveWalk::Ready);
        EXPECT_EQ(data.Offset, c.offset);
        // The file is left at the start offset inside the data: the 12-byte RIFF header, the
        // 24-byte fmt chunk and the 8-byte data header make 44.
        EXPECT_EQ(std::ftell(file), 44 + static_cast<long>(c.offset));
        EXPECT_EQ(WaveLengthInFrames(data.Bytes, format, c.frameRate), c.length);
        std::fclose(file);
    }
}

TEST_F(WaveTest, StartAtOrBeyondTheEndPlaysNothing) {
    const std::string path = File(wave::PcmFile(1, 8000, 8, 80000));
    // 80000 bytes at 8000 a second are 10 seconds, so frames 0 to 299. Starting at 300 or beyond
    // fails, silently.
    EXPECT_FALSE(player.Open(path, 300, 3000, false));
    EXPECT_FALSE(player.Open(path, 400, 3000, true));
    EXPECT_TRUE(player.Open(path, 299, 3000, true));
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(WaveTest, BytesFromFrame150ReachTheDevice) {
    const std::string file = wave::PcmFile(1, 8000, 8, 80000);
    ASSERT_TRUE(player.Open(File(file), 0, 3000, true));
    // Frame 150 at 30 is 5 seconds into 8000 bytes a second: byte 40000 of the data.
    EXPECT_EQ(PlayAndCapture(player, 150, 3000), file.substr(44 + 40000));
}

TEST_F(WaveTest, StereoAt2997StartsOnAWholeSampleFrame) {
    const std::string file = wave::PcmFile(2, 44100, 16, 1'000'000);
    ASSERT_TRUE(player.Open(File(file), 0, 2997, true));
    // 150 * 176400 / 29 = 912413.8, down to a multiple of 4.
    EXPECT_EQ(PlayAndCapture(player, 150, 2997), file.substr(44 + 912412));
}

struct FormatCase {
    const char* name;
    std::string format;
    uint16_t sampleTag;
    uint16_t bits;
};

TEST_F(WaveTest, FloatAndExtensibleFilesPlayByteForByte) {
    using namespace wave;
    const FormatCase cases[] = {
        {"16-bit PCM", Format(1, 2, 44100, 16), 1, 16},
        {"24-bit PCM", Format(1, 2, 48000, 24), 1, 24},
        {"32-bit PCM", Format(1, 1, 48000, 32), 1, 32},
        {"32-bit float", Format(3, 2, 44100, 32), 3, 32},
        {"extensible 24-bit PCM", ExtensibleFormat(1, 6, 48000, 24), 1, 24},
        {"extensible float", ExtensibleFormat(3, 2, 96000, 32), 3, 32},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        // 72000 bytes divide evenly by every block size here (4, 6, 4, 8, 18 and 8), so no partial
        // sample frame is dropped.
        const std::string samples = Samples(72000);
        ASSERT_TRUE(player.Open(File(Riff(Chunk("fmt ", c.format) + Chunk("data", samples))), 0,
                                3000, true));
        // For extensible files SampleTag() gives the sub-format, 1 or 3, not the 0xFFFE tag.
        EXPECT_EQ(player.Format().SampleTag(), c.sampleTag);
        EXPECT_EQ(player.Format().BitsPerSample, c.bits);
        EXPECT_EQ(PlayAndCapture(player, 0, 3000), samples);
    }
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(WaveTest, AnyOtherFormatGivesOneMessageAndNoSound) {
    using namespace wave;
    std::string unknownGuid = ExtensibleFormat(1, 2, 44100, 16);
    // Changing the sub-format GUID's last byte leaves it unrecognised, and the error then reports
    // format 0.
    unknownGuid.back() = 'x';
    const FormatCase cases[] = {
        {"ADPCM", Format(2, 1, 8000, 4), 2, 8},
        {"12-bit PCM", Format(1, 1, 8000, 12), 1, 12},
        {"extensible of an unknown kind", unknownGuid, 0, 16},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.errors.clear();
        // Unsupported formats still open. Only Play fails, with one error and no playback.
        ASSERT_TRUE(player.Open(File(Riff(Chunk("fmt ", c.format) + Chunk("data", Samples(400)))),
                                0, 3000, true));
        EXPECT_FALSE(player.Play(0, 3000));
        ASSERT_EQ(prompter.errors.size(), 1u);
        EXPECT_EQ(prompter.errors[0], "Cannot play this kind of sound (format " +
                                          std::to_string(c.sampleTag) + ", " +
                                          std::to_string(c.bits) + " bits per sample)");
        EXPECT_FALSE(player.IsPlaying());
    }
}

TEST_F(WaveTest, ADataChunkLongerThanTheFilePlaysWhatIsThere) {
    using namespace wave;
    const std::string samples = Samples(5001);
    const std::string file =
        Riff(Chunk("fmt ", Format(1, 2, 8000, 16)) + Chunk("data", samples, 100000));
    ASSERT_TRUE(player.Open(File(file), 0, 3000, true));
    // Only the 5001 bytes present count, not the stated 100000. At 32000 a second that is 0.156
    // seconds × 30 = 4.69, giving 4.
    EXPECT_EQ(player.LengthInFrames(3000), 4u); // 5001 bytes at 32000 a second
    // The odd byte is not a whole sample frame.
    EXPECT_EQ(PlayAndCapture(player, 0, 3000), samples.substr(0, 5000));
}

// A device that cannot be opened is told once: every later play goes on silently.
TEST_F(WaveTest, DeviceFailuresAreToldOnce) {
    const std::string path = File(wave::PcmFile(1, 8000, 8, 8000));
    struct DeviceCase {
        const char* device;
        std::string message;
    } cases[] = {
        {"busy", "The sound device is in use by another program"},
        {"no-such-device", "Error opening wave output device -2\n"},
        {"nocard", "Error opening wave output device -2\n"},
    };
    // Each device fails on every one of three plays, but its message reaches the prompter only
    // once. A busy device gives its own text; the others give the -2 error with a trailing
    // newline.
    for (const DeviceCase& c : cases) {
        SCOPED_TRACE(c.device);
        ScriptedPrompter asked;
        WavePlayer sound(asked, c.device);
        for (int play = 0; play < 3; ++play) {
            ASSERT_TRUE(sound.Open(path, 0, 3000, true));
            EXPECT_FALSE(sound.Play(0, 3000));
            EXPECT_FALSE(sound.IsPlaying());
            sound.Stop();
        }
        EXPECT_EQ(asked.messages, Messages{c.message});
        EXPECT_EQ(asked.errors, Messages{c.message}); // with the stop icon
    }
    // While a batch records, on the status line and in no box.
    ScriptedPrompter asked;
    WavePlayer sound(asked, "no-such-device");
    // On the status line the text has no trailing newline, and no message box is shown.
    sound.SetFailuresOnStatusLine(true);
    ASSERT_TRUE(sound.Open(path, 0, 3000, true));
    EXPECT_FALSE(sound.Play(0, 3000));
    EXPECT_TRUE(asked.messages.empty());
    EXPECT_EQ(asked.status, "Error opening wave output device -2");
}

TEST_F(WaveTest, PlayWithoutAFileSaysSo) {
    // Playing before any Open gives this single message, shown as an error too.
    EXPECT_FALSE(player.Play(0, 3000));
    EXPECT_EQ(prompter.messages, Messages{"No clip to play!"});
    EXPECT_EQ(prompter.errors, prompter.messages); // with the stop icon
}

TEST_F(WaveTest, StopIsSafeFromEveryState) {
    const std::string path = File(wave::PcmFile(2, 44100, 16, 4'000'000));
    player.Stop(); // idle
    player.Stop();
    // Stop after an Open that filled buffers but opened no device.
    ASSERT_TRUE(player.Open(path, 0, 3000, false)); // open, buffers filled, no device
    player.Stop();
    ASSERT_TRUE(player.Open(path, 0, 3000, true));
    // A temporary player on the busy device fails to play and is destroyed at once. The shared
    // player must be unaffected.
    EXPECT_FALSE(WavePlayer(prompter, "busy").Play(0, 3000)); // failed play, then destroyed
    // Stopped at every moment of a stream: the device always holds a clean start of the data.
    const std::string data = ReadText(path).substr(44);
    // Stops at delays from 0 to 5.85 ms into a 4 MB stream. Whatever reached the device must be
    // whole 4-byte frames and an unbroken start of the data.
    for (int delay = 0; delay < 40; ++delay) {
        ASSERT_TRUE(player.Play(0, 3000));
        std::this_thread::sleep_for(std::chrono::microseconds(delay * 150));
        player.Stop();
        EXPECT_FALSE(player.IsPlaying());
        const std::string captured = AlsaCapture::Get().Captured();
        ASSERT_LE(captured.size(), data.size());
        EXPECT_EQ(captured.size() % 4, 0u);
        EXPECT_TRUE(captured == data.substr(0, captured.size())) << "after " << delay;
    }
}

TEST_F(WaveTest, ASecondPlayRestartsFromItsOwnOffset) {
    const std::string file = wave::PcmFile(1, 8000, 8, 80000);
    ASSERT_TRUE(player.Open(File(file), 0, 3000, true));
    // A play already under way must not carry its offset into the next one.
    ASSERT_TRUE(player.Play(30, 3000));
    // Frame 270 at 30 is 9 seconds, × 8000 gives byte 72000.
    EXPECT_EQ(PlayAndCapture(player, 270, 3000), file.substr(44 + 72000));
}

// DocFixture supplies doc, prompter, dir and PathIn.
class SoundLengthTest : public DocFixture {};

TEST_F(SoundLengthTest, AnAddedSoundLastsAsLongAsItsFile) {
    WaveSoundHooks hooks(prompter);
    doc.AttachSounds(&hooks);
    doc.ResetShow(true);
    WriteText(dir / "ten.wav", wave::PcmFile(1, 8000, 8, 80000));
    WriteText(dir / "bad.wav", "RIFX1234WAVE");
    doc.SetCurrentFrame(20);
    // The prompter answers the two AddElement calls' file questions in this order.
    prompter.files = {PathIn("ten.wav"), PathIn("bad.wav")};
    ASSERT_TRUE(doc.AddElement(ElementKind::Sound, 20, 50));
    ASSERT_TRUE(doc.AddElement(ElementKind::Sound, 20, 50));
    Element& scene = *doc.Scene(0);
    const Element& ten = *scene.GetChild(scene.ChildCount() - 2);
    const Element& bad = *scene.GetChild(scene.ChildCount() - 1);
    // A 10-second file is 300 frames at 30. Starting at 20, the element ends at 320.
    EXPECT_EQ(ten.EndFrame, 320);
    EXPECT_EQ(bad.EndFrame, 50); // the second's guess stays
    EXPECT_EQ(prompter.messages, Messages{"Not a valid RIFF file"});
    // Detaches the hooks, so the document no longer calls into the local WaveSoundHooks.
    doc.AttachSounds(nullptr);
}

} // namespace

TEST_F(WaveTest, OddChunksAreFollowedByTheirPadByteAndLongSoundsDoNotWrap) {
    using namespace wave;
    const std::string samples = Samples(8000);
    // Tagging tools write LIST chunks of odd length; RIFF pads each to an even size.
    const std::string file = Riff(Chunk("fmt ", Format(1, 1, 8000, 8)) +
                                  Chunk("LIST", std::string("INFOISFT\x03\0\0\0abc", 15)) + '\0' +
                                  Chunk("data", samples));
    // The player must step over the LIST chunk's pad byte to find the data. 8000 bytes at 8000 a
    // second are 1 second, giving 30 frames.
    ASSERT_TRUE(player.Open(File(file), 0, 3000, true));
    EXPECT_EQ(player.LengthInFrames(3000), 30u);
    EXPECT_EQ(PlayAndCapture(player, 0, 3000), samples);

    // Four gigabytes at one byte a second last longer than 32 bits of frames count...
    WaveFormat slow;
    slow.Channels = 1;
    slow.AvgBytesPerSec = 1;
    // 0xFFFFFFFF seconds × 30 frames needs more than 32 bits, so the result must be computed in
    // 64.
    EXPECT_EQ(WaveLengthInFrames(0xFFFFFFFF, slow, 3000), uint64_t{0xFFFFFFFF} * 30);
    // ...and a sound added from such a file gets the longest length a show can hold.
    const std::string header =
        Riff(Chunk("fmt ", Format(1, 1, 1, 8)) + Chunk("data", "", 0xFFFFFFF0));
    const std::string huge = File(header, "huge.wav");
    // Enlarging the file lets the stated data size match what is on disk. LengthInFrames then caps
    // the length at the int32 maximum.
    std::filesystem::resize_file(huge, header.size() + 0xFFFFFFF0); // sparse: no disk used
    EXPECT_EQ(LengthInFrames(huge, 3000, prompter), std::numeric_limits<int32_t>::max());
}
