/*
 * Tests how the Make a Movie and codec settings are read from and written to a ProfileStore,
 * without any dialog. MovieSettings fall back to defaults when nothing is stored, with the frame
 * rate taken from the caller. Writing stores the rate as hundredths rounded to an integer, the
 * format as its enum number and burn-in as 0 or 1. An unknown stored format reads back as Avi.
 * Format names and save filters are checked for each format. AviOptions are checked the same way,
 * along with clamping of quality and key frame spacing and lookup of codecs by FFmpeg name.
 */
#include "output/avi_codecs.h"
#include "output/movie_settings.h"
#include "platform/profile_store.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

// What the Make a Movie and codec dialogs show and keep, without the dialogs.

TEST(MovieSettingsTest, TheProfileKeepsTheDialogsValues) {
    TempDir dir;
    ProfileStore profile(dir / "k.ini");
    // Nothing stored: the defaults, the rate being the show's.
    MovieSettings settings = ReadMovieSettings(profile, 2500);
    // The rate argument, 2500, comes back as 25.0, so it is read as hundredths of a frame per
    // second.
    EXPECT_EQ(settings.format, MovieFormat::Avi);
    EXPECT_EQ(settings.width, 720);
    EXPECT_EQ(settings.height, 484);
    EXPECT_DOUBLE_EQ(settings.frameRate, 25.0);
    EXPECT_EQ(FrameRateText(settings.frameRate), "25.00");
    EXPECT_FALSE(settings.burnIn);

    // The aggregate order is format, frameRate, width, height and burnIn.
    settings = {MovieFormat::Targa16, 29.97, 320, 240, true};
    ASSERT_TRUE(WriteMovieSettings(profile, settings));
    // 29.97 * 100 gives the stored 2997.
    EXPECT_EQ(profile.GetProfileInt("Movie", "FrameRate", 0), 2997) << "rate x 100, rounded";
    // Targa16 is stored as its enum number, 2.
    EXPECT_EQ(profile.GetProfileInt("Movie", "Format", 0), 2);
    EXPECT_EQ(profile.GetProfileInt("Movie", "BurnIn", 0), 1);
    // A fresh ProfileStore on the same file proves the values were saved. The 3000 is ignored
    // because a rate is stored.
    const MovieSettings read = ReadMovieSettings(ProfileStore(dir / "k.ini"), 3000);
    EXPECT_EQ(read.format, MovieFormat::Targa16);
    EXPECT_EQ(read.width, 320);
    EXPECT_EQ(FrameRateText(read.frameRate), "29.97");
    EXPECT_TRUE(read.burnIn);

    // 9 names no format.
    profile.WriteProfileInt("Movie", "Format", 9);
    EXPECT_EQ(ReadMovieSettings(profile, 3000).format, MovieFormat::Avi) << "an unknown format";
}

TEST(MovieSettingsTest, FormatsNameTheirListEntryAndSaveFilter) {
    struct Case {
        MovieFormat format;
        const char* name;
        const char* extension;
    };
    // Both TGA depths share the "tga" extension and differ only in their list entry.
    const Case cases[] = {{MovieFormat::Avi, "AVI File", "avi"},
                          {MovieFormat::Vrml, "VRML File", "wrl"},
                          {MovieFormat::Targa16, "16-bit TGA Files", "tga"},
                          {MovieFormat::Targa24, "24-bit TGA Files", "tga"},
                          {MovieFormat::Gltf, "glTF 2.0 Binary (*.glb)", "glb"}};
    for (const Case& c : cases) {
        EXPECT_STREQ(MovieFormatName(c.format), c.name);
        EXPECT_STREQ(MovieFileChoiceFor(c.format).extension, c.extension);
    }
    // The filter holds description and pattern pairs split by "|", and "||" ends it.
    EXPECT_STREQ(MovieFileChoiceFor(MovieFormat::Vrml).filter,
                 "VRML 2.0 Files (*.wrl)|*.wrl|All Files *.*|*.*||");
}

TEST(MovieSettingsTest, TheCodecChoiceIsRememberedAndKeptInRange) {
    TempDir dir;
    ProfileStore profile(dir / "k.ini");
    const AviOptions defaults = ReadAviOptions(profile);
    EXPECT_EQ(defaults.codec, "mjpeg");
    EXPECT_EQ(defaults.quality, 75);
    // The aggregate order is codec, quality and keyFrameEvery.
    ASSERT_TRUE(WriteAviOptions(profile, {"ffv1", 40, 30}));
    const AviOptions read = ReadAviOptions(ProfileStore(dir / "k.ini"));
    EXPECT_EQ(read.codec, "ffv1");
    EXPECT_EQ(read.quality, 40);
    EXPECT_EQ(read.keyFrameEvery, 30);
    // A quality of 500 is clamped to 100, and a key frame spacing of 0 is raised to 1.
    const AviOptions clamped = ClampAviOptions({"mjpeg", 500, 0});
    EXPECT_EQ(clamped.quality, 100);
    EXPECT_EQ(clamped.keyFrameEvery, 1);
    // The lossless and intra-frame codecs FFmpeg always has here are offered; unknown ones not.
    EXPECT_NE(FindAviCodec("mjpeg"), nullptr);
    EXPECT_NE(FindAviCodec("ffv1"), nullptr);
    EXPECT_EQ(FindAviCodec("libx264"), nullptr) << "codecs go by the program's names";
}
