/*
 * Tests how PictureLoader turns pictures into textures through RecordingUploader: actor cropping,
 * key colours, feathering, panel padding, slot sharing and overflow, and tiling in rostrum mode.
 * SetUp attaches the loader and resets the show before each test. NewActor adds an actor with a
 * width key to scene 0, and Png writes a file through the image library. Two tests hold
 * FeatherEdges and ConvertToRGBA to plain pixel-by-pixel versions written in this file.
 */
#include "imaging/picture_loader.h"
#include "picture_fixtures.h"
#include "recording_uploader.h"

#include "support/doc_fixture.h"

#include <array>

namespace {

class TexturesTest : public DocFixture {
protected:
    RecordingUploader uploader;
    // Members are built in declaration order, so uploader already exists when the loader is given
    // it. doc comes from the DocFixture base.
    PictureLoader loader{doc, uploader};

    void SetUp() override {
        loader.AttachToDocument();
        doc.ResetShow(true);
    }
    // A keyColor of -1 means no key, as the conversion test also assumes.
    Element& NewActor(const std::string& path, int32_t keyColor = -1) {
        auto owned = MakeElement(ElementKind::Actor, 0, 300, "a");
        KeyFrame first;
        // Only the width is keyed. The loader sets the height from the picture's aspect, which
        // gives 50 for an aspect of 0.5.
        first[Width] = 100;
        owned->AddKey(first, 0);
        owned->SetFilePath(path);
        owned->KeyColor = keyColor;
        // The reference is taken before the move, because owned is empty afterwards.
        Element& actor = *owned;
        doc.Scene(0)->AddChild(std::move(owned), false);
        return actor;
    }
    std::string Png(const std::string& name, int w, int h, const std::vector<uint8_t>& rgb) {
        WriteWithImageLibrary(PathIn(name), "PNG", w, h, rgb);
        return PathIn(name);
    }
};

} // namespace

// 300 x 200 becomes a 256 x 128 texture, the power of two at or below each side, cropped from the
// bottom left of the picture.
TEST_F(TexturesTest, ActorTextureIsTheBottomLeftAtAPowerOfTwoBelow) {
    std::vector<uint8_t> rgb(300 * 200 * 3, 0);
    // A marker at the bottom-left pixel, and one just outside the 256 x 128 crop.
    rgb[(199 * 300) * 3] = 200;
    rgb[(199 * 300 + 256) * 3] = 99;
    Element& actor = NewActor(Png("a.png", 300, 200, rgb));
    ASSERT_TRUE(loader.LoadActorPicture(actor, true));
    const auto& texture = uploader.textures.at(actor.TextureRef);
    EXPECT_EQ(texture.width, 256);
    EXPECT_EQ(texture.height, 128);
    EXPECT_EQ(texture.At(0, 0)[0], 200) << "texture row 0 is the picture's bottom row";
    // 128 / 256 = 0.5. The aspect follows the texture's size and not the 300 x 200 file, while
    // ImageWidth keeps the file's 300.
    EXPECT_EQ(actor.Aspect, 0.5f);
    EXPECT_EQ(actor.ImageWidth, 300);
    EXPECT_EQ(actor.Keys()[0][Height], 50.0f);
    EXPECT_EQ(prompter.messages,
              std::vector<std::string>{
                  "Image size is not a power of 2 (i.e. 32, 64, 128, 256, 512 etc.)"});

    prompter.messages.clear();
    Element& tiny = NewActor(Png("tiny.png", 16, 16, std::vector<uint8_t>(16 * 16 * 3)));
    ASSERT_TRUE(loader.LoadActorPicture(tiny, true));
    // 16 x 16 is a power of two yet still warns, because sides under 32 fail the check.
    EXPECT_EQ(prompter.messages.size(), 1u) << "the check starts at 32";
    prompter.messages.clear();
    Element& square = NewActor(Png("sq.png", 64, 32, std::vector<uint8_t>(64 * 32 * 3)));
    ASSERT_TRUE(loader.LoadActorPicture(square, true));
    EXPECT_TRUE(prompter.messages.empty());
    // With a limit of 32, the 64 x 32 picture is too large, and the message names the limit.
    uploader.maximum = 32;
    Element& big = NewActor(PathIn("sq.png"));
    ASSERT_TRUE(loader.LoadActorPicture(big, true));
    EXPECT_EQ(prompter.messages.front(),
              "Image is bigger than the maximum size allowed of:  [ 32 ]");
}

TEST_F(TexturesTest, KeyColoursAndFeathering) {
    // Blue keys red and green below 16 and blue of 240 or more.
    const int w = 64, h = 32;
    std::vector<uint8_t> rgb(w * h * 3, 128);
    // The key 0xFF0000 holds blue in its high byte. Matching on the top four bits keys only the
    // first and last samples.
    const uint8_t samples[4][3] = {{15, 15, 240}, {16, 0, 255}, {0, 0, 239}, {0, 0, 255}};
    for (int i = 0; i < 4; ++i)
        std::copy(samples[i], samples[i] + 3, &rgb[((h - 1) * w + i * 8) * 3]);
    // With feathering off, alpha stays exactly 0 or 255.
    doc.FeatherActors = false;
    Element& actor = NewActor(Png("k.png", w, h, rgb), 0xFF0000);
    // The samples sit on the file's bottom row, which is texture row 0, at x = 0, 8, 16 and 24.
    ASSERT_TRUE(loader.LoadActorPicture(actor, false));
    const auto& texture = uploader.textures.at(actor.TextureRef);
    EXPECT_EQ(texture.At(0, 0)[3], 0);
    EXPECT_EQ(texture.At(8, 0)[3], 255);
    EXPECT_EQ(texture.At(16, 0)[3], 255);
    EXPECT_EQ(texture.At(24, 0)[3], 0);
    EXPECT_EQ(texture.At(32, 0)[3], 255);

    // Feathering: the keyed pixel left of an opaque one takes its colour, the edge goes half.
    std::vector<uint8_t> buffer(5 * 3 * 4, 0);
    for (int x = 3; x < 5; ++x) {
        uint8_t* p = &buffer[(1 * 5 + x) * 4];
        p[0] = 90;
        p[3] = 255;
    }
    // Tracing the rules: at x = 2 the transparent pixel takes colour 90 from x = 3, and x = 3
    // drops to alpha 127. At x = 3, alpha 127 against 255 changes nothing. With h = 3 the vertical
    // pass has no rows to visit.
    FeatherEdges(5, 3, buffer.data());
    EXPECT_EQ(buffer[(1 * 5 + 2) * 4 + 0], 90);
    EXPECT_EQ(buffer[(1 * 5 + 2) * 4 + 3], 0);
    EXPECT_EQ(buffer[(1 * 5 + 3) * 4 + 3], 127);
}

// The feathering rules written out plainly, pixel by pixel, to hold the fast version to.
static void PlainFeather(int w, int h, uint8_t* b) {
    auto px = [&](int x, int y) { return b + (y * w + x) * 4; };
    // The border rows and columns are never changed as p, but q at x + 1 can be the last column.
    // Because each step can change q, a change carries forward along the row.
    for (int y = 1; y <= h - 2; ++y)
        for (int x = 1; x <= w - 2; ++x) {
            uint8_t *p = px(x, y), *q = px(x + 1, y);
            if (p[3] == q[3])
                continue;
            // A transparent pixel next to a visible one takes its colour, and the visible one goes
            // to half alpha.
            if (p[3] == 0) {
                std::copy(q, q + 3, p);
                q[3] = 127;
            } else if (p[3] == 255) {
                std::copy(p, p + 3, q);
                q[3] = 0;
                p[3] = 127;
            }
        }
    // Column by column from the lower rows upward, a transparent pixel below a different one takes
    // that pixel's colour, and the pixel above drops to half.
    for (int x = 1; x <= w - 2; ++x)
        for (int y = h - 2; y >= 2; --y) {
            uint8_t *p = px(x, y), *l = px(x, y - 1);
            if (p[3] != l[3] && p[3] == 0) {
                std::copy(l, l + 3, p);
                l[3] = 127;
            }
        }
}

TEST_F(TexturesTest, FeatheringFollowsItsRulesPixelByPixel) {
    // In the 3 x 3 case only the centre pixel can change.
    for (const auto& [w, h] : {std::pair{37, 23}, std::pair{64, 64}, std::pair{3, 3}}) {
        std::vector<uint8_t> a(static_cast<size_t>(w) * h * 4);
        uint32_t seed = 12345;
        for (size_t i = 0; i < a.size(); ++i) {
            seed = seed * 1103515245 + 12345;
            // Long runs of one alpha with edges between, as keyed pictures have.
            a[i] =
                i % 4 == 3 ? ((seed >> 20) % 5 == 0 ? 0 : 255) : static_cast<uint8_t>(seed >> 16);
            // In each group of seven pixels, pixels 1 to 3 copy the alpha of the pixel before
            // them. That makes runs of four equal alphas with random edges between.
            if (i % 4 == 3 && (i / 4) % 7 < 4)
                a[i] = a[i - 4 * ((i / 4) % 7 ? 1 : 0)];
        }
        std::vector<uint8_t> b = a;
        FeatherEdges(w, h, a.data());
        PlainFeather(w, h, b.data());
        EXPECT_EQ(a, b) << w << " x " << h;
    }
}

TEST_F(TexturesTest, ConversionMatchesTheRulesPixelByPixel) {
    // Random pixels (some in the key's bands) at widths that leave a few over from four.
    uint32_t seed = 99;
    for (const int bits : {24, 32, 16, 8})
        for (const auto& [w, h, tw, th] :
             {std::array{37, 5, 64, 8}, std::array{64, 3, 32, 2}, std::array{5, 2, 8, 4}}) {
            CPicture picture;
            ASSERT_TRUE(picture.Create(w, h, bits));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < picture.Stride(); ++x) {
                    seed = seed * 1103515245 + 12345;
                    picture.Row(y)[x] =
                        (seed >> 24) % 3 == 0 ? 0xF5 : static_cast<uint8_t>(seed >> 16);
                }
            for (const int32_t key : {-1, 0xF0F0F0, 0}) {
                std::vector<uint8_t> out(static_cast<size_t>(tw) * th * 4);
                ConvertToRGBA(picture, tw, th, out.data(), key);
                for (int y = 0; y < th; ++y)
                    for (int x = 0; x < tw; ++x) {
                        PixelBGRA p;
                        if (y < h && x < w)
                            p = PixelAt(picture, picture.Row(y), x);
                        // A pixel is keyed when the top four bits of each channel match the key's,
                        // with red taken from the key's low byte.
                        const bool keyed = key != -1 && p.red >> 4 == (key & 0xFF) >> 4 &&
                                           p.green >> 4 == ((key >> 8) & 0xFF) >> 4 &&
                                           p.blue >> 4 == ((key >> 16) & 0xFF) >> 4;
                        // A 32-bit picture keeps its own alpha only when no key is set. Any key
                        // makes every unkeyed pixel opaque.
                        const uint8_t alpha = keyed ? 0 : (bits == 32 && key == -1 ? p.alpha : 255);
                        const uint8_t* got = &out[(static_cast<size_t>(y) * tw + x) * 4];
                        ASSERT_EQ(std::vector<uint8_t>(got, got + 4),
                                  (std::vector<uint8_t>{p.red, p.green, p.blue, alpha}))
                            << bits << " bits, key " << key << ", pixel " << x << "," << y;
                    }
            }
        }
}

TEST_F(TexturesTest, OwnAlphaIsKeptAndNotFeathered) {
    std::vector<uint8_t> pixels(32 * 32 * 4, 0);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i + 2] = 255;
        // Rows are 32 pixels, or 128 bytes, so i % 256 below 128 selects every other row: even
        // rows get alpha 0 and odd rows get 200.
        pixels[i + 3] = static_cast<uint8_t>(i % 256 < 128 ? 0 : 200);
    }
    WriteText(dir / "alpha.tga", TargaBytes(32, 32, 32, 2, pixels));
    Element& actor = NewActor(PathIn("alpha.tga"));
    ASSERT_TRUE(loader.LoadActorPicture(actor, false));
    const auto& texture = uploader.textures.at(actor.TextureRef);
    // Rows alternate between alpha 0 and 200; feathering would have halved the edges.
    EXPECT_EQ(texture.At(5, 0)[3], 0);
    EXPECT_EQ(texture.At(5, 1)[3], 200);
    EXPECT_EQ(texture.At(5, 2)[3], 0);
    EXPECT_EQ(texture.At(5, 3)[3], 200);
    // Byte 2 of a Targa pixel is red, so it comes out as the texture's byte 0.
    EXPECT_EQ(texture.At(5, 0)[0], 255);
}

TEST_F(TexturesTest, PanelsRoundUpAndShareSlotsByPicture) {
    const std::string path = Png("wall.png", 300, 200, std::vector<uint8_t>(300 * 200 * 3, 255));
    Panel a, b;
    a.PicturePath = b.PicturePath = path;
    a.KeyColor = b.KeyColor = 0; // black keys the padding
    ASSERT_TRUE(loader.LoadPanelPicture(a));
    ASSERT_TRUE(loader.LoadPanelPicture(b));
    EXPECT_EQ(a.TextureRef, b.TextureRef);
    const auto& texture = uploader.textures.at(a.TextureRef);
    EXPECT_EQ(texture.uploads, 2) << "loading it again uploads into the same slot";
    // Panels round up instead of cropping: 300 becomes 512 and 200 becomes 256.
    EXPECT_EQ(texture.width, 512);
    EXPECT_EQ(texture.height, 256);
    // x = 400 is past the picture's 300 columns. The black padding there matches key 0 and becomes
    // transparent.
    EXPECT_EQ(texture.At(400, 10)[3], 0);
    EXPECT_EQ(texture.At(10, 10)[3], 255);

    Panel plain;
    EXPECT_FALSE(loader.LoadPanelPicture(plain));
    EXPECT_EQ(plain.TextureRef, -1);
    Panel lost;
    lost.PicturePath = PathIn("missing.png");
    EXPECT_FALSE(loader.LoadPanelPicture(lost));
    EXPECT_EQ(lost.TextureRef, -1);
    EXPECT_TRUE(prompter.messages.empty()) << "panel pictures fail silently";
}

TEST_F(TexturesTest, SlotsOverflowIntoTheLastOne) {
    Textures& textures = loader.GetTextures();
    CPicture picture;
    // 258 panels with different names. Slots 0 to 255 are used once each, and panels 256 and 257
    // both land in slot 256.
    for (int i = 0; i < 258; ++i) {
        Panel panel;
        panel.PicturePath = "p" + std::to_string(i);
        textures.MakeTexture(nullptr, &panel, picture);
        EXPECT_EQ(panel.TextureRef, std::min(i, 256)) << i;
    }
    EXPECT_EQ(textures.TextureCount(), 256);
    // The last panel in the shared overflow slot gives that slot its name.
    EXPECT_EQ(textures.TextureName(256), "p257");
    doc.ResetShow(true);
    EXPECT_EQ(textures.TextureCount(), 0) << "a new show releases every texture";
}

TEST_F(TexturesTest, SkylightTilesALargePicture) {
    doc.RostrumMode = true;
    std::vector<uint8_t> rgb(1000 * 700 * 3, 0);
    rgb[0] = 77; // top-left pixel
    const std::string path = Png("big.png", 1000, 700, rgb);
    Element& actor = NewActor(path);
    ASSERT_TRUE(loader.LoadActorPicture(actor, false));
    ASSERT_NE(actor.Picture, nullptr);
    // In rostrum mode 1000 x 700 is padded to a 1024 x 1024 picture, which is then split into four
    // 512 x 512 tiles.
    EXPECT_EQ(actor.Picture->Width(), 1024);
    EXPECT_EQ(actor.Picture->Height(), 1024);
    const int first = actor.TextureRef % 1000;
    // TextureRef holds the first tile's slot plus 1000 plus 10000. The test gets that slot back
    // with ref % 1000.
    EXPECT_EQ(actor.TextureRef, first + 1000 + 10000);
    EXPECT_EQ(actor.FilePath(), path);
    EXPECT_EQ(loader.GetTextures().TextureName(first + 3), path + "3");
    ASSERT_EQ(uploader.textures.size(), 4u);
    const auto& topLeft = uploader.textures.at(first);
    EXPECT_EQ(topLeft.width, 512);
    // The first tile starts 5 pixels left of and above the picture (overlap).
    EXPECT_EQ(topLeft.At(5, 511 - 5)[0], 77);
    EXPECT_EQ(actor.Aspect, 1.0f);
    EXPECT_EQ(actor.Keys()[0][Width], 1024.0f);
    EXPECT_EQ(actor.ImageWidth, 1024);

    // Loading another picture into it asks whether the camera moves should follow.
    prompter.yesNo = {false};
    ASSERT_TRUE(loader.LoadActorPicture(actor, false));
    EXPECT_EQ(prompter.questions.back(), "Do you want to make moves match the new image size?");
}
