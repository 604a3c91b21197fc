#include "imaging/movie_reader.h"
#include "imaging/picture_loader.h"
#include "memory_limit.h"
#include "picture_fixtures.h"
#include "recording_uploader.h"

#include "support/doc_fixture.h"
#include "support/run_command.h"

#include <fstream>

namespace {

constexpr const char* kFfmpeg = "/usr/bin/ffmpeg";

// Thirty frames of a moving test picture whose blue and alpha change with every frame, so that
// a frame off by one is far from its neighbours.
constexpr const char* kCountedFrames = "testsrc2=s=96x64:r=25,format=gbrap,geq=r='r(X,Y)':"
                                       "g='g(X,Y)':b='mod(37*N,256)':a='255-mod(29*N,200)'";
constexpr int kCountedWidth = 96, kCountedHeight = 64;

// A picture's pixels top row first, red, green, blue (and alpha), as ffmpeg writes raw video.
std::vector<uint8_t> TopDownPixels(const CPicture& picture, bool alpha) {
    std::vector<uint8_t> pixels;
    for (int y = picture.Height() - 1; y >= 0; --y)
        for (int x = 0; x < picture.Width(); ++x) {
            const PixelBGRA p = PixelAt(picture, picture.Row(y), x);
            pixels.insert(pixels.end(), {p.red, p.green, p.blue});
            if (alpha)
                pixels.push_back(p.alpha);
        }
    return pixels;
}

// The reference frame most like a frame.
size_t ClosestFrame(const std::vector<uint8_t>& frame,
                    const std::vector<std::vector<uint8_t>>& reference) {
    size_t closest = 0;
    for (size_t i = 1; i < reference.size(); ++i)
        if (MeanDifference(frame, reference[i]) < MeanDifference(frame, reference[closest]))
            closest = i;
    return closest;
}

bool EncoderPresent(const std::string& name) {
    const auto listed = RunCommand(kFfmpeg, {"-hide_banner", "-encoders"});
    return listed.out.find(" " + name + " ") != std::string::npos;
}

// Writes a width and height into an AVI's main header and its video format, leaving the frames
// as they were coded: a file that claims a frame size it never decodes to.
void ClaimFrameSize(const std::string& path, uint32_t width, uint32_t height) {
    std::string bytes = ReadText(path);
    auto put = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    const size_t main = bytes.find("avih"), format = bytes.find("strf");
    ASSERT_NE(main, std::string::npos);
    ASSERT_NE(format, std::string::npos);
    put(main + 8 + 32, width);
    put(main + 8 + 36, height);
    put(format + 8 + 4, width);
    put(format + 8 + 8, height);
    WriteText(path, bytes);
}

// Movies made with Debian's ffmpeg: each frame a flat grey whose level is twice its number,
// stored losslessly, so every frame can be told by its pixels.
class MovieTest : public DocFixture {
protected:
    RecordingUploader uploader;
    PictureLoader loader{doc, uploader};

    std::string MakeMovie(const std::string& name, int width, int height, int frames,
                          const std::string& title = {}) {
        const std::string path = PathIn(name);
        std::vector<std::string> args = {"-v",
                                         "error",
                                         "-f",
                                         "lavfi",
                                         "-i",
                                         "nullsrc=s=" + std::to_string(width) + "x" +
                                             std::to_string(height) +
                                             ":r=25,format=bgr0,geq=r='2*N':g='2*N':b='2*N'",
                                         "-frames:v",
                                         std::to_string(frames),
                                         "-c:v",
                                         "ffv1"};
        if (!title.empty())
            args.insert(args.end(), {"-metadata:s:v:0", "title=" + title});
        args.push_back(path);
        const auto made = RunCommand(kFfmpeg, args);
        EXPECT_EQ(made.exitCode, 0) << made.err;
        return path;
    }

    // The counted frames coded with ffmpeg's options for a codec.
    std::string MakeCodedMovie(const std::string& name, const std::vector<std::string>& coding,
                               const std::string& source = kCountedFrames) {
        const std::string path = PathIn(name);
        std::vector<std::string> args = {"-v", "error", "-f",        "lavfi",
                                         "-i", source,  "-frames:v", "30"};
        args.insert(args.end(), coding.begin(), coding.end());
        args.push_back(path);
        const auto made = RunCommand(kFfmpeg, args);
        EXPECT_EQ(made.exitCode, 0) << made.err;
        return path;
    }

    // ffmpeg's own decode of a movie, frame by frame, top row first.
    static std::vector<std::vector<uint8_t>> FfmpegFrames(const std::string& path, bool alpha) {
        const auto decoded = RunCommand(kFfmpeg, {"-v", "error", "-i", path, "-f", "rawvideo",
                                                  "-pix_fmt", alpha ? "rgba" : "rgb24", "-"});
        EXPECT_EQ(decoded.exitCode, 0) << decoded.err;
        const size_t frameBytes = size_t{kCountedWidth} * kCountedHeight * (alpha ? 4 : 3);
        std::vector<std::vector<uint8_t>> frames;
        for (size_t at = 0; at + frameBytes <= decoded.out.size(); at += frameBytes)
            frames.emplace_back(decoded.out.begin() + static_cast<std::ptrdiff_t>(at),
                                decoded.out.begin() + static_cast<std::ptrdiff_t>(at + frameBytes));
        return frames;
    }
};

} // namespace

TEST_F(MovieTest, FramesComeBottomUpAtTwentyFourBits) {
    const std::string path = MakeMovie("grey.avi", 64, 48, 12);
    CPicture picture;
    CMovieReader movie;
    ASSERT_EQ(movie.Open(path, &picture), 12);
    EXPECT_EQ(movie.Width(), 64);
    EXPECT_FALSE(movie.AlphaInterleave());
    // In order, then back and forth: every read gives its own frame.
    for (int frame : {0, 1, 2, 9, 3, 11, 0}) {
        ASSERT_TRUE(movie.ReadFrame(frame)) << frame;
        EXPECT_EQ(picture.BitCount(), 24);
        EXPECT_EQ(picture.Width(), 64);
        EXPECT_EQ(picture.Row(0)[0], 2 * frame) << frame;
    }
    EXPECT_FALSE(movie.ReadFrame(12));
    movie.Close();
    EXPECT_EQ(CMovieReader::ReadMovieFrame(path, 5, picture), 12);
    EXPECT_EQ(picture.Row(47)[3 * 63 + 2], 10);

    WriteText(dir / "fake.avi", "RIFF....AVI LIST");
    EXPECT_EQ(movie.Open(PathIn("fake.avi"), &picture), 0);
    EXPECT_EQ(movie.Open(PathIn("missing.avi"), &picture), 0);
}

// Every frame, read in order and then jumping about, is the frame ffmpeg decodes at that
// place: through B-frames stored ahead of the frames shown before them, to the last frames the
// decoder only gives up when drained, at the frames' own depth, alpha kept.
TEST_F(MovieTest, FramesMatchFfmpegsOwnDecode) {
    // The mean difference allowed from ffmpeg's decode: none where both take the same pixels,
    // a little where the two convert colours differently.
    struct Coding {
        const char* name;
        std::vector<std::string> options;
        int bits;
        double difference;
    };
    std::vector<Coding> codings = {
        {"mpeg4", {"-c:v", "mpeg4", "-bf", "2", "-g", "12"}, 24, 3.0},
        {"mpeg4 tagged xvid", {"-c:v", "mpeg4", "-vtag", "xvid", "-bf", "2", "-g", "12"}, 24, 3.0},
        {"ffv1 bgra", {"-c:v", "ffv1", "-pix_fmt", "bgra"}, 32, 0.0},
        {"png rgba", {"-c:v", "png", "-pix_fmt", "rgba"}, 32, 0.0},
        {"utvideo gbrap", {"-c:v", "utvideo", "-pix_fmt", "gbrap"}, 32, 0.0},
        {"png pal8", {"-c:v", "png", "-pix_fmt", "pal8"}, 8, 0.0},
        {"raw rgb555", {"-c:v", "rawvideo", "-pix_fmt", "rgb555le"}, 16, 4.0},
    };
    if (EncoderPresent("libxvid"))
        codings.push_back({"xvid", {"-c:v", "libxvid", "-bf", "2", "-g", "12"}, 24, 3.0});
    const std::vector<int> reads = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                    14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
                                    28, 29, 29, 0,  17, 11, 10, 12, 23, 5,  28, 28, 13, 1};
    for (const Coding& coding : codings) {
        SCOPED_TRACE(coding.name);
        const std::string path = MakeCodedMovie(std::string(coding.name) + ".avi", coding.options);
        const bool alpha = coding.bits == 32;
        const auto reference = FfmpegFrames(path, alpha);
        ASSERT_GE(reference.size(), 28u);
        CPicture picture;
        CMovieReader movie;
        ASSERT_EQ(movie.Open(path, &picture), 30);
        for (int frame : reads) {
            ASSERT_TRUE(movie.ReadFrame(frame)) << frame;
            ASSERT_EQ(picture.BitCount(), coding.bits);
            const auto pixels = TopDownPixels(picture, alpha);
            // Frames an encoder held back and never wrote show the last one there is.
            const size_t expected = std::min<size_t>(frame, reference.size() - 1);
            EXPECT_EQ(ClosestFrame(pixels, reference), expected) << frame;
            EXPECT_LE(MeanDifference(pixels, reference[expected]), coding.difference) << frame;
        }
        EXPECT_FALSE(movie.ReadFrame(30));
    }
}

TEST_F(MovieTest, TheFirstVideoStreamIsTheMovie) {
    // A small flat stream first, then a larger and busier one that FFmpeg would call "best".
    const std::string path = PathIn("two.avi");
    const auto made =
        RunCommand(kFfmpeg, {"-v", "error", "-f", "lavfi", "-i", "color=c=red:s=32x32:r=25", "-f",
                             "lavfi", "-i", "testsrc2=s=160x120:r=25", "-map", "0", "-map", "1",
                             "-frames:v", "5", "-c:v", "ffv1", path});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    CPicture picture;
    CMovieReader movie;
    ASSERT_EQ(movie.Open(path, &picture), 5);
    EXPECT_EQ(movie.Width(), 32);
    ASSERT_TRUE(movie.ReadFrame(4));
    EXPECT_EQ(picture.Width(), 32);
    const PixelBGRA p = PixelAt(picture, picture.Row(0), 0);
    EXPECT_GT(p.red, 240);
    EXPECT_LT(p.blue, 16);
}

// Frames larger than a picture the program reads are refused from the file's header, before
// a frame is decoded.
TEST_F(MovieTest, OversizedMoviesAreRefusedBeforeDecoding) {
    for (const auto& [width, frames] : {std::pair{4096, 2}, std::pair{4097, 0}}) {
        const std::string path = MakeMovie("wide" + std::to_string(width) + ".avi", width, 16, 2);
        CPicture picture;
        CMovieReader movie;
        EXPECT_EQ(movie.Open(path, &picture), frames) << width;
        EXPECT_EQ(PictureLoader(doc, uploader).MovieLength(path, 2500).value_or(0), frames);
    }
    // A tiny file that claims 16000 x 16000 frames: decoding one would take about a gigabyte.
    const std::string path = MakeMovie("claims.avi", 16, 16, 2);
    ClaimFrameSize(path, 16000, 16000);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitWithinMemory(256u << 20,
                                 [&] {
                                     CPicture picture;
                                     return CMovieReader().Open(path, &picture) == 0;
                                 }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(MovieTest, AlphaInterleaveMergesEachColourFrameWithItsMatte) {
    const std::string path = MakeMovie("matte.avi", 32, 32, 100, "AlphaInterleave");
    CPicture picture;
    CMovieReader movie;
    ASSERT_EQ(movie.Open(path, &picture), 50);
    EXPECT_TRUE(movie.AlphaInterleave());
    ASSERT_TRUE(movie.ReadFrame(3));
    EXPECT_EQ(picture.BitCount(), 32);
    EXPECT_EQ(picture.Row(0)[0], 12) << "colour from stream frame 6";
    EXPECT_EQ(picture.Row(0)[3], 14) << "alpha from stream frame 7";
}

TEST_F(MovieTest, MovieActorsReserveASlotPerFrameAndReadEachWhenFirstShown) {
    loader.AttachToDocument();
    doc.ResetShow(true);
    const std::string path = MakeMovie("walk.avi", 320, 240, 50);
    auto owned = MakeElement(ElementKind::Actor, 0, 300, "walk");
    KeyFrame first;
    first[Width] = 100;
    owned->AddKey(first, 0);
    owned->SetFilePath(path);
    Element& actor = *owned;
    doc.Scene(0)->AddChild(std::move(owned), false);

    ASSERT_TRUE(loader.LoadActorPicture(actor, true));
    const int firstSlot = actor.TextureRef - 1000;
    EXPECT_EQ(actor.Aspect, 0.5f) << "a 256 x 128 texture";
    EXPECT_EQ(actor.ImageWidth, 320);
    EXPECT_EQ(actor.Keys()[0][Height], 50.0f);
    EXPECT_EQ(loader.GetTextures().TextureCount(), firstSlot + 50);
    EXPECT_EQ(loader.GetTextures().TextureName(firstSlot), "~" + path + "0");
    EXPECT_EQ(loader.GetTextures().TextureName(firstSlot + 49), "~" + path + "49");
    EXPECT_TRUE(uploader.textures.empty()) << "no frame is read yet";
    EXPECT_EQ(loader.MovieLength(path, 3000), 50);

    for (const auto& [action, frame] : {std::pair{2.5f, 3}, std::pair{2.49f, 2}}) {
        actor.State[ActionFrame] = action;
        EXPECT_EQ(loader.PrepareMovieFrame(actor, actor.State), firstSlot + frame);
        EXPECT_EQ(loader.GetTextures().TextureName(firstSlot + frame),
                  path + std::to_string(frame));
        const auto& texture = uploader.textures.at(firstSlot + frame);
        EXPECT_EQ(texture.width, 256);
        EXPECT_EQ(texture.At(0, 0)[0], 2 * frame);
    }
    EXPECT_EQ(actor.TextureRef, firstSlot + 1000) << "preparing frames leaves the actor as it was";
    EXPECT_EQ(actor.FilePath(), path);
    actor.State[ActionFrame] = 3;
    loader.PrepareMovieFrame(actor, actor.State);
    EXPECT_EQ(uploader.textures.at(firstSlot + 3).uploads, 1) << "read once";

    // Going to a frame reads what the scene's movie actors show there, before any view paints.
    KeyFrame keyed = actor.Keys()[0];
    keyed[ActionFrame] = 7;
    actor.SetKey(0, keyed);
    doc.GoToFrame(0, false);
    EXPECT_EQ(loader.GetTextures().TextureName(firstSlot + 7), path + "7");
    EXPECT_EQ(uploader.textures.count(firstSlot + 7), 1u);

    // The same movie on a second actor finds its slots by name and reads them again.
    EXPECT_EQ(loader.GetTextures().ReserveMovieSlots(path, 50), firstSlot);
    EXPECT_EQ(loader.GetTextures().TextureName(firstSlot + 3), "~" + path + "3");
}

TEST(ChooseActionFrame, TypedFramesAndThePreview) {
    EXPECT_EQ(ChooseActionFrame("999", 12), 11);
    EXPECT_EQ(ChooseActionFrame("abc", 12), 0);
    EXPECT_EQ(ChooseActionFrame("-4", 12), 0);
    EXPECT_EQ(ChooseActionFrame("7", 12), 7);
    const PreviewBox box{10, 20, 112, 112};
    const PreviewBox wide = FitPreview(box, 320, 240);
    EXPECT_EQ(wide.width, 112);
    EXPECT_EQ(wide.height, 84);
    EXPECT_EQ(wide.top + wide.height, 132) << "the bottom edge stays";
    const PreviewBox tall = FitPreview(box, 240, 320);
    EXPECT_EQ(tall.width, 84);
    EXPECT_EQ(tall.left, 10 + 14);
}
