/*
 * Tests CPicture's loading, writing and row operations against files made by the image library
 * helper, by hand-assembled bytes, by WriteStripedPng and by external converters. Each test reads
 * the result back through Row, Width, ImageWidth or ContentRgb. It also checks the exact messages
 * that the ScriptedPrompter collected, so a refusal must give the right reason and a success must
 * stay silent. Some cases need /usr/bin/gm and /usr/bin/ffmpeg to make their files.
 */
#include "memory_limit.h"
#include "picture_fixtures.h"
#include "striped_png.h"

#include "support/run_command.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// gtest builds a new fixture for each test, so each test gets its own TempDir object and a
// prompter with no messages in it.
class PictureTest : public ::testing::Test {
protected:
    TempDir dir;
    // Collects what Load shows, so tests can check that a success gave no message.
    ScriptedPrompter prompter;
    std::string PathIn(const std::string& name) const { return (dir / name).string(); }
};

} // namespace

// Every format is written from the same 40 x 24 pattern. Lossless files must come back exactly,
// and the JPEG only within a tolerance.
TEST_F(PictureTest, EveryFormatOfTheFilterLoadsToTheDrawnPixels) {
    struct Case {
        const char* extension;
        const char* format;
        bool lossy;
    };
    const Case cases[] = {{"png", "PNG", false},  {"bmp", "BMP", false}, {"gif", "GIF", false},
                          {"tif", "TIFF", false}, {"pcx", "PCX", false}, {"jpg", "JPEG", true},
                          {"tga", "TGA", false}};
    // 40 x 24 is not a power of two on either side. With 0 as the third argument of Load nothing
    // is padded, so Width must equal 40.
    const int w = 40, h = 24;
    const std::vector<uint8_t> drawn = TestPattern(w, h);
    for (const Case& c : cases) {
        const std::string path = PathIn(std::string("p.") + c.extension);
        WriteWithImageLibrary(path, c.format, w, h, drawn);
        CPicture picture;
        ASSERT_TRUE(picture.Load(path, true, 0, prompter)) << c.extension;
        EXPECT_EQ(picture.Width(), w) << c.extension;
        EXPECT_EQ(picture.ImageHeight, h) << c.extension;
        if (!c.lossy) {
            EXPECT_EQ(ContentRgb(picture, true), drawn) << c.extension;
            continue;
        }
        // A lossy file is compared with another decoder's reading of it.
        QImage reference(QString::fromStdString(path));
        ASSERT_FALSE(reference.isNull());
        // RGB888 gives three bytes a pixel. Copying only w * 3 bytes of each scanline skips any
        // padding that QImage keeps at the end of its lines.
        reference = reference.convertToFormat(QImage::Format_RGB888);
        std::vector<uint8_t> expected;
        for (int y = 0; y < h; ++y)
            expected.insert(expected.end(), reference.constScanLine(y),
                            reference.constScanLine(y) + w * 3);
        // The tight bound holds the loader to another decoder's reading of the same file. The
        // loose bound at the next line only asks that the compression kept the pattern
        // recognisable.
        EXPECT_LE(MeanDifference(ContentRgb(picture, true), expected), 2.0) << c.extension;
        EXPECT_LE(MeanDifference(ContentRgb(picture, true), drawn), 24.0) << c.extension;
    }
    // No format, lossy or not, may show a message on a good file.
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(PictureTest, MetafilesDrawAtTheirPlaceableSize) {
    // A placeable metafile of 100 x 50 units at 72 units an inch, filled with a red rectangle.
    auto word = [](std::string& s, int v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>((v >> 8) & 0xFF);
    };
    std::string placeable;
    // The 32-bit placeable key, written as two words, low word first.
    word(placeable, 0xCDD7);
    word(placeable, 0x9AC6);
    // Handle, then the box left 0, top 0, right 100, bottom 50, then 72 units an inch and two
    // reserved words.
    for (int v : {0, 0, 0, 100, 50, 72, 0, 0})
        word(placeable, v);
    // The placeable checksum is the XOR of the ten words before it. That gives 100 ^ 50 ^ 72 with
    // the key words in the mix, and a wrong value would make the header invalid.
    int checksum = 0;
    for (size_t i = 0; i < placeable.size(); i += 2)
        checksum ^= static_cast<unsigned char>(placeable[i]) |
                    (static_cast<unsigned char>(placeable[i + 1]) << 8);
    word(placeable, checksum);
    std::string records;
    // Each record starts with its size in words as two words, then the function number. Here there
    // are 7 words: the size, the function, style 0 (solid), the colour 0x00FF as two words, and
    // the hatch.
    for (int v : {7, 0, 0x02FC, 0, 0x00FF, 0, 0}) // CreateBrushIndirect: solid, red
        word(records, v);
    for (int v : {4, 0, 0x012D, 0}) // SelectObject 0
        word(records, v);
    // The Rectangle parameters come in reverse order, so the box 0,0 to 100,50 fills the whole
    // placeable area.
    for (int v : {7, 0, 0x041B, 50, 100, 0, 0}) // Rectangle bottom, right, top, left
        word(records, v);
    for (int v : {3, 0, 0}) // end
        word(records, v);
    std::string header;
    // The 9-word (18-byte) header plus the records, counted in words. The placeable header is not
    // included in this count.
    const int words = static_cast<int>((18 + records.size()) / 2);
    // Type 1 (memory), header size 9 words, version 0x0300, total size low then high, one object,
    // largest record 7 words, no parameters.
    for (int v : {1, 9, 0x0300, words & 0xFFFF, words >> 16, 1, 7, 0, 0})
        word(header, v);
    WriteText(dir / "red.wmf", placeable + header + records);

    CPicture picture;
    ASSERT_TRUE(picture.Load(PathIn("red.wmf"), true, 0, prompter));
    // At 72 units an inch one unit is drawn as about one pixel. The tolerance of 2 allows for
    // rounding at the edges.
    EXPECT_NEAR(picture.Width(), 100, 2);
    EXPECT_NEAR(picture.Height(), 50, 2);
    // Because the rectangle covers the whole box, the centre pixel must be red.
    const PixelBGRA middle =
        PixelAt(picture, picture.Row(picture.Height() / 2), picture.Width() / 2);
    EXPECT_GT(middle.red, 200);
    EXPECT_LT(middle.blue, 50);
}

TEST_F(PictureTest, PaddingAndWhereTheContentSits) {
    WriteText(dir / "p.tga", TargaBytes(100, 60, 24));
    CPicture targa;
    // A padding argument of 2 rounds each side up as RoundedSize shows: 100 becomes 128 and 60
    // becomes 64. ImageWidth and ImageHeight keep the file's own size.
    ASSERT_TRUE(targa.Load(PathIn("p.tga"), true, 2, prompter));
    EXPECT_EQ(targa.Width(), 128);
    EXPECT_EQ(targa.Height(), 64);
    EXPECT_EQ(targa.ImageWidth, 100);
    EXPECT_EQ(targa.ImageHeight, 60);
    // Rows are stored bottom-up. The Targa's content fills rows 0 to 59 from column 0, and the
    // padding is left at zero.
    EXPECT_EQ(targa.Row(0)[0], 0x40) << "Targa content at the bottom left";
    EXPECT_EQ(targa.Row(63)[0], 0);
    // Byte 300 is the first byte after 100 pixels of three bytes, so it is already padding.
    EXPECT_EQ(targa.Row(0)[100 * 3], 0);

    WriteWithImageLibrary(PathIn("p.png"), "PNG", 100, 60,
                          std::vector<uint8_t>(100 * 60 * 3, 0x40));
    CPicture png;
    ASSERT_TRUE(png.Load(PathIn("p.png"), true, 2, prompter));
    // Content decoded by the library sits against the top instead, so row 63 holds content and row
    // 0 is padding.
    EXPECT_EQ(png.Row(63)[0], 0x40) << "the library's content at the top left";
    EXPECT_EQ(png.Row(0)[0], 0);

    // These cases give the rule. With a non-zero second argument the result is the smallest power
    // of two at least as large as both arguments (600 becomes 1024, and 1 with 2 gives 2). A zero
    // leaves the size as it is.
    EXPECT_EQ(CPicture::RoundedSize(600, 512), 1024);
    EXPECT_EQ(CPicture::RoundedSize(100, 512), 512);
    EXPECT_EQ(CPicture::RoundedSize(100, 2), 128);
    EXPECT_EQ(CPicture::RoundedSize(1, 2), 2);
    EXPECT_EQ(CPicture::RoundedSize(77, 0), 77);
}

TEST_F(PictureTest, ReaderChoiceFollowsTheName) {
    // ".tga" anywhere in the name goes to the own reader, which knows a bitmap by "BM".
    CPicture source;
    source.Create(8, 4, 8);
    // Palette entries take three bytes each here, so this is the third byte of entry 4.
    source.Palette()[4 * 3 + 2] = 200;
    source.Row(1)[2] = 3;
    // The bitmap is written under a name that contains ".tga", so it reaches the own reader rather
    // than the library.
    WriteText(dir / "a.tga.bmp", source.Write(CPicture::Bitmap));
    CPicture picture;
    ASSERT_TRUE(picture.Load(PathIn("a.tga.bmp"), true, 0, prompter));
    EXPECT_EQ(picture.BitCount(), 8);
    EXPECT_EQ(picture.Row(1)[2], 3);
    EXPECT_EQ(picture.Palette()[4 * 3 + 2], 200);
    // a.txt was never written. No reader is chosen for it, so the load fails without a message,
    // and so does the missing PNG below. A missing ".tga" is different: it reports an opening
    // error, as RefusedFilesSayWhy checks.
    EXPECT_FALSE(picture.Load(PathIn("a.txt"), true, 0, prompter)) << "no decoder, no message";
    EXPECT_FALSE(picture.Load(PathIn("missing.png"), true, 0, prompter));
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(PictureTest, RefusedFilesSayWhy) {
    struct Case {
        std::string bytes;
        std::vector<std::string> messages;
    };
    // A 54-byte bitmap header: "BM", a width of 8 at offset 18, a height of 8 at offset 22, and 4
    // bits a pixel at offset 28.
    std::string fourBit(54, '\0');
    fourBit[0] = 'B';
    fourBit[1] = 'M';
    fourBit[18] = 8;
    fourBit[22] = 8;
    fourBit[28] = 4;
    const Case cases[] = {
        {TargaBytes(4097, 2, 24), {"Not a valid BMP or TGA file!", "Error loading graphics file"}},
        {TargaBytes(4, 4, 4), {"Not a valid BMP or TGA file!", "Error loading graphics file"}},
        {TargaBytes(4, 4, 24, 10), {"Not a valid BMP or TGA file!", "Error loading graphics file"}},
        {fourBit, {"Less than 256 colors not supportred!", "Error loading graphics file"}},
    };
    for (const Case& c : cases) {
        // A new prompter for each case, so its messages don't pile up across cases.
        ScriptedPrompter asked;
        WriteText(dir / "bad.tga", c.bytes);
        CPicture picture;
        EXPECT_FALSE(picture.Load(PathIn("bad.tga"), true, 0, asked));
        EXPECT_EQ(asked.messages, c.messages);
    }
    ScriptedPrompter quiet;
    CPicture picture;
    EXPECT_FALSE(picture.Load(PathIn("missing.tga"), true, 0, quiet));
    // A file that cannot be opened gets only the opening message, without the more specific
    // refusal.
    EXPECT_EQ(quiet.messages, std::vector<std::string>{"Error opening graphics file"});
}

// A picture file up to 16384 pixels a side comes scaled down to the 4096 the program holds,
// keeping its shape; a larger one is refused from its header, before the library spends memory
// on its pixels, and says so even where loading is otherwise quiet (a show's pictures).
TEST_F(PictureTest, LargePicturesAreScaledDownAndTooLargeOnesRefused) {
    const std::vector<std::string> tooBig = {
        "Image is bigger than the maximum size allowed of:  [ 16384 ]"};
    struct Case {
        std::string name;
        int width, height; // the file's
        int heldWidth = 0; // the picture's; 0 when it is refused
        int heldHeight = 0;
        bool striped = false; // red left, green right; else red all over
    };
    // Widths over 4096 scale down and keep the shape, with the height rounded to the nearest
    // pixel: 8 * 4096 / 6000 = 5.46 gives 5, and 8 * 4096 / 16384 = 2. Beyond 16384 the file is
    // refused.
    std::vector<Case> cases = {{"edge.png", 4096, 8, 4096, 8, true},
                               {"wide.png", 6000, 8, 4096, 5, true},
                               {"tall.png", 8, 16384, 2, 4096, true},
                               {"largest.png", 16384, 16, 4096, 4, true},
                               {"too-wide.png", 16385, 8},
                               {"too-tall.png", 8, 16385}};
    for (const Case& c : cases)
        ASSERT_TRUE(WriteStripedPng(PathIn(c.name), c.width, c.height));
    // Each of the other formats gets a solid red file 4097 wide, which must become 4096 x 8 since
    // 8 * 4096 / 4097 = 7.998 rounds to 8, and a file 16385 wide, which must be refused.
    for (const char* extension : {"jpg", "gif", "bmp", "tif", "pcx"})
        for (const Case& c : {Case{"wide.", 4097, 8, 4096, 8}, Case{"too-wide.", 16385, 8}}) {
            cases.push_back(c);
            cases.back().name += extension;
            const auto made =
                RunCommand("/usr/bin/gm", {"convert", "-size", std::to_string(c.width) + "x8",
                                           "xc:red", PathIn(cases.back().name)});
            ASSERT_EQ(made.exitCode, 0) << made.err;
        }
    for (const Case& c : cases) {
        // Each file is loaded both with and without showErrors. The too-large message must appear
        // either way, and a success must stay silent either way.
        for (const bool showErrors : {true, false}) {
            SCOPED_TRACE(c.name + (showErrors ? " with messages" : " quietly"));
            ScriptedPrompter asked;
            CPicture picture;
            const bool loads = c.heldWidth > 0;
            ASSERT_EQ(picture.Load(PathIn(c.name), showErrors, 0, asked), loads);
            EXPECT_EQ(asked.messages, loads ? std::vector<std::string>{} : tooBig);
            if (!loads)
                continue;
            EXPECT_EQ(picture.ImageWidth, c.heldWidth);
            EXPECT_EQ(picture.ImageHeight, c.heldHeight);
            const std::vector<uint8_t> rgb = ContentRgb(picture, true);
            // The last pixel of the first row of content.
            const uint8_t* right = &rgb[(static_cast<size_t>(c.heldWidth) - 1) * 3];
            EXPECT_GT(rgb[0], 200) << "red on the left";
            EXPECT_LT(rgb[1], 50);
            // Striped files must be green on the right. Solid red files must be red there too.
            EXPECT_EQ(right[0] > 200, !c.striped) << "green on the right of a striped picture";
            EXPECT_EQ(right[1] > 200, c.striped);
        }
    }
}

// A few megabytes of PNG for 16384 x 16384 pixels, which the library would hold in 2 GB, and a
// 6000 x 6000 JPEG that it would hold in 288 MB, read at the size the program keeps in a
// process that cannot find 256 MB more.
TEST_F(PictureTest, LargePicturesAreDecodedAtTheSizeKept) {
    // A 16384 x 16384 square scales to 4096 x 4096.
    ASSERT_TRUE(WriteStripedPng(PathIn("huge.png"), 16384, 16384));
    const auto made =
        RunCommand("/usr/bin/ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "color=red:s=6000x6000",
                                       "-frames:v", "1", PathIn("huge.jpg")});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // In the threadsafe style gtest starts the child by running the test binary again instead of
    // only forking, so the child begins from a clean state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* name : {"huge.png", "huge.jpg"})
        EXPECT_EXIT(ExitWithinMemory(256u << 20,
                                     [&] {
                                         ScriptedPrompter asked;
                                         CPicture picture;
                                         return picture.Load(PathIn(name), true, 0, asked) &&
                                                picture.ImageWidth == 4096 &&
                                                picture.ImageHeight == 4096 &&
                                                asked.messages.empty();
                                     }),
                    ::testing::ExitedWithCode(0), "")
            << name;
}

TEST_F(PictureTest, LyingHeadersReadNothingOutsideTheFile) {
    // A bitmap claiming a huge file and a pixel offset past its end, and one cut short.
    CPicture source;
    source.Create(16, 16, 24);
    std::string bytes = source.Write(CPicture::Bitmap);
    std::string lying = bytes;
    // Bytes 2 to 4 are part of the file-size field and bytes 10 to 12 part of the pixel offset.
    // Setting both to 0x7F makes them point far past the data.
    lying[2] = lying[3] = lying[4] = '\x7F';
    lying[10] = lying[11] = lying[12] = '\x7F';
    // The second input stops after the 54-byte header and 6 bytes of pixels. Both inputs must
    // still read as a 16-pixel-wide picture.
    for (const std::string& data : {lying, bytes.substr(0, 60)}) {
        CPicture picture;
        EXPECT_TRUE(picture.Read(data, 0, prompter));
        EXPECT_EQ(picture.Width(), 16);
    }
    CPicture cut;
    // Twenty bytes end before the height field at offset 22.
    EXPECT_FALSE(cut.Read(bytes.substr(0, 20), 0, prompter)) << "no height: not a picture";
    // A 3000 x 3000, 32-bit Targa that carries only three bytes of pixel data. It is under the
    // 4096 limit, so it is read, and everything past those three bytes is expected to read as
    // zero.
    const std::string huge = TargaBytes(3000, 3000, 32, 2, {1, 2, 3});
    CPicture picture;
    EXPECT_TRUE(picture.Read(huge, 0, prompter)) << "a short Targa leaves zeros";
    EXPECT_EQ(picture.Row(0)[0], 1);
    EXPECT_EQ(picture.Row(0)[4], 0);
}

TEST_F(PictureTest, WritersRoundTrip) {
    CPicture rgba;
    // Five 32-bit pixels make 20 bytes a row, all of which are filled below.
    rgba.Create(5, 3, 32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 20; ++x)
            rgba.Row(y)[x] = static_cast<uint8_t>(y * 20 + x);
    const std::string targa = rgba.Write(CPicture::Targa);
    // Byte 17 of a Targa is its descriptor, and 8 here is the count of alpha bits.
    EXPECT_EQ(targa[17], 8) << "descriptor of a 32-bit Targa";
    CPicture back;
    ASSERT_TRUE(back.Read(targa, 0, prompter));
    EXPECT_EQ(back.Write(CPicture::Targa), targa);

    CPicture indexed;
    indexed.Create(7, 5, 8);
    indexed.Row(4)[6] = 9;
    indexed.Reserved1 = 0x1234;
    const std::string bitmap = indexed.Write(CPicture::Bitmap);
    // 1078 = 14 + 40 + 256 * 4, the two headers followed by a 256-entry palette of four bytes
    // each.
    EXPECT_EQ(static_cast<unsigned char>(bitmap[10]) |
                  (static_cast<unsigned char>(bitmap[11]) << 8),
              1078);
    CPicture read;
    ASSERT_TRUE(read.Read(bitmap, 0, prompter));
    EXPECT_EQ(read.Write(CPicture::Bitmap), bitmap);
    EXPECT_EQ(read.Reserved1, 0x1234);

    ASSERT_TRUE(indexed.Save(PathIn("x.TGA"), CPicture::Bitmap, prompter));
    // The picture is saved as a Bitmap, but the ".TGA" name, in capitals, still makes it a Targa:
    // id length 0, no colour map, type 2.
    EXPECT_EQ(ReadText(dir / "x.TGA").substr(0, 3), std::string("\0\0\2", 3)) << "the name decides";
}

TEST_F(PictureTest, RowOperations) {
    CPicture picture;
    picture.Create(4, 3, 24);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            picture.Row(y)[x * 3] = static_cast<uint8_t>(10 * y + x + 1);

    CPicture cut;
    // Top-down rows: row 0 is the top (stored row 2). Columns -1 and 4 lie outside.
    ASSERT_TRUE(picture.CopyRect(cut, -1, 0, 5, 2));
    // Columns -1 up to 5 exclusive make six columns, and the outside column comes out as zeros.
    EXPECT_EQ(cut.Width(), 6);
    EXPECT_EQ(cut.Row(1)[0], 0);
    // Byte 3 is column 0 of the picture, because column -1 takes bytes 0 to 2. Cut row 1 is the
    // top, which is stored row 2, so the value is 21.
    EXPECT_EQ(cut.Row(1)[3], 21) << "the top row, first column";
    EXPECT_EQ(cut.Row(0)[3], 11);
    // Byte 15 is cut column 5, which is picture column 4 and lies outside.
    EXPECT_EQ(cut.Row(0)[15], 0);

    CPicture half;
    half.Create(2, 3, 24);
    ASSERT_TRUE(picture.ResampleInto(half));
    // The second of two columns samples picture column 1 * 4 / 2 = 2, so row 2 gives 23.
    EXPECT_EQ(half.Row(2)[3], 23) << "nearest neighbour: column 2";

    ASSERT_TRUE(picture.FlipVertical());
    // After the flip, row 0 holds the old top row, 21 to 24.
    EXPECT_EQ(picture.Row(0)[0], 21);

    CPicture matte;
    matte.Create(4, 3, 8);
    matte.Row(0)[1] = 200;
    // Merging an 8-bit matte of the same size makes the picture 32-bit and puts each matte byte in
    // the alpha byte. Pixel 1 of row 0 gets 200 and keeps its colour 22.
    ASSERT_TRUE(picture.MergeAlpha(matte));
    EXPECT_EQ(picture.BitCount(), 32);
    EXPECT_EQ(picture.Row(0)[4 + 3], 200);
    EXPECT_EQ(picture.Row(0)[4], 22);
    ASSERT_TRUE(picture.SwapRedBlue());
    // The swap moves byte 0 to byte 2, so 22 is now the red value.
    EXPECT_EQ(picture.Row(0)[4 + 2], 22);

    CPicture eight;
    ASSERT_TRUE(picture.ConvertTo8Bit(eight, true));
    // Grey comes out as 0.3 * red when green and blue are zero: 0.3 * 22 = 6.6, truncated to 6.
    EXPECT_EQ(eight.Row(0)[1], static_cast<uint8_t>(0.3 * 22));
    EXPECT_FALSE(picture.MergeAlpha(half)) << "sizes differ";
}
