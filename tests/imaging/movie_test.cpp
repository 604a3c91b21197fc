#include "imaging/movie_reader.h"
#include "imaging/picture_loader.h"
#include "recording_uploader.h"

#include "support/doc_fixture.h"
#include "support/run_command.h"

namespace {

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
        const auto made = RunCommand("/usr/bin/ffmpeg", args);
        EXPECT_EQ(made.exitCode, 0) << made.err;
        return path;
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
    doc.SetMediaHooks(&loader);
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
        EXPECT_EQ(loader.PrepareMovieFrame(actor), firstSlot + frame);
        EXPECT_EQ(loader.GetTextures().TextureName(firstSlot + frame),
                  path + std::to_string(frame));
        const auto& texture = uploader.textures.at(firstSlot + frame);
        EXPECT_EQ(texture.width, 256);
        EXPECT_EQ(texture.At(0, 0)[0], 2 * frame);
    }
    EXPECT_EQ(actor.TextureRef, firstSlot + 1000) << "preparing frames leaves the actor as it was";
    EXPECT_EQ(actor.FilePath(), path);
    actor.State[ActionFrame] = 3;
    loader.PrepareMovieFrame(actor);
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
