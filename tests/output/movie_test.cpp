/*
 * Tests kestrel-cli's movie output to AVI and Targa. Frame counts, rates and sizes are read back
 * with a probe, and frames are compared pixel for pixel with the monitor's renders. Further tests
 * cover every available codec at odd sizes, quality against file size, Targa names and bit depths,
 * failure messages, progress on stderr, and temporaries after a signal. Shows come from
 * PanningShow through the OutputTest fixture, and settings come from WriteProfile, which a case
 * rewrites before each run.
 */
#include "output/avi_codecs.h"
#include "output_fixture.h"

#include <fstream>

namespace {

using nlohmann::json;

// The largest difference of any channel of any pixel; -1 when the sizes differ.
int Difference(const QImage& a, const QImage& b) {
    // Reads three bytes a pixel, so both images must hold packed RGB888; pixels (10,20,30) and
    // (12,20,25) give 5.
    if (a.size() != b.size() || a.isNull())
        return -1;
    int most = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* p = a.constScanLine(y);
        const uchar* q = b.constScanLine(y);
        for (int x = 0; x < a.width() * 3; ++x)
            most = std::max(most, std::abs(p[x] - q[x]));
    }
    return most;
}

class MovieTest : public OutputTest {};

} // namespace

TEST_F(MovieTest, FrameCountsRatesAndSizes) {
    const std::string show = WriteShow(PanningShow());
    struct Case {
        const char* why;
        std::string showRate; // System/FrameRate
        std::vector<std::string> options;
        int frames;
        std::string rate;
    };
    const Case cases[] = {
        {"0-90 at 30 from a 30 fps show writes 0-89", "3000", {"--end", "00:00:03:00"}, 90, "30/1"},
        {"15 fps from a 30 fps show writes every other frame",
         "3000",
         {"--end", "00:00:03:00", "--rate", "15"},
         45,
         "15/1"},
        {"29.97 is written exactly", "2997", {"--end", "90", "--rate", "29.97"}, 90, "30000/1001"},
        {"a 29.97 show's movie is 29.97 unless told", "2997", {"--end", "90"}, 90, "30000/1001"},
        {"23.976 is written exactly",
         "2400",
         {"--end", "96", "--rate", "23.976"},
         96,
         "24000/1001"},
        {"whole rates stay whole", "2500", {"--end", "50", "--rate", "25"}, 50, "25/1"},
        {"the reverse range is as long as the forward one",
         "3000",
         {"--start", "10", "--end", "20", "--reverse"},
         10,
         "30/1"},
        {"holds add still frames before and after",
         "3000",
         {"--end", "30", "--start-hold", "5", "--end-hold", "7"},
         42,
         "30/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // FrameRate is in hundredths, so 3000 is 30 fps and 2997 is 29.97.
        WriteProfile("[System]\nFrameRate=" + c.showRate + "\n");
        const std::string out = (dir / "out.avi").string();
        std::vector<std::string> options = c.options;
        // The size and codec are the same for every case.
        options.insert(options.end(), {"--size", "64x48", "--codec", "mjpeg"});
        Movie(show, out, options);
        const json stream = Probe(out);
        EXPECT_EQ(stream["nb_read_frames"], std::to_string(c.frames));
        EXPECT_EQ(stream["r_frame_rate"], c.rate);
        EXPECT_EQ(stream["width"], 64);
        EXPECT_EQ(stream["height"], 48);
    }
    // The size and rate come from the settings' Movie section when not given.
    WriteProfile("[Movie]\nWidth=96\nHeight=72\nFrameRate=1000\n");
    Movie(show, (dir / "out.avi").string(), {"--end", "30"});
    const json stream = Probe((dir / "out.avi").string());
    EXPECT_EQ(stream["nb_read_frames"], "10");
    EXPECT_EQ(stream["r_frame_rate"], "10/1");
    EXPECT_EQ(stream["width"], 96);
    EXPECT_EQ(stream["codec_name"], "mjpeg");
}

// How many pixels are near `colour`.
int PixelsLike(const QImage& image, const QColor& colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The comparison counts as 1 or 0. Orange (255,128,0) against yellow (255,255,0)
            // differs by 127 and is not counted.
            count += std::abs(pixel.red() - colour.red()) +
                         std::abs(pixel.green() - colour.green()) +
                         std::abs(pixel.blue() - colour.blue()) <
                     40;
        }
    return count;
}

TEST_F(MovieTest, LosslessFramesAreTheMonitorsPicturesOfTheRightShowFrames) {
    const std::string show = WriteShow(PanningShow());
    const std::string out = (dir / "out.avi").string();
    // The monitor shows the actors' and the wall's pictures, and neighbouring show frames
    // differ, so a movie without its pictures or a frame off by one is caught.
    const QImage first = Render(show, 0, "160x120");
    for (const QColor& colour : {QColor(Qt::magenta), QColor(Qt::yellow), QColor(Qt::cyan)})
        EXPECT_GT(PixelsLike(first, colour), 50) << colour.name().toStdString();
    // Adjacent show frames must differ, or a movie off by one frame would still match.
    ASSERT_GT(Difference(Render(show, 12, "80x60"), Render(show, 13, "80x60")), 0);

    // ffv1 is lossless, so the frames can be required to match exactly.
    Movie(show, out, {"--end", "3", "--size", "160x120", "--codec", "ffv1"});
    EXPECT_EQ(Difference(Frames(out).at(0), first), 0) << "every picture is drawn";

    // Backwards, the forward movie's frames come in reverse order: 19 down to 10.
    Movie(show, out,
          {"--start", "10", "--end", "20", "--reverse", "--size", "80x60", "--codec", "ffv1"});
    auto frames = Frames(out);
    ASSERT_EQ(frames.size(), 10u);
    // Movie frame i is show frame 19 - i.
    for (int i : {0, 1, 8, 9}) // show frames 19, 18, 11, 10
        EXPECT_EQ(Difference(frames[static_cast<size_t>(i)], Render(show, 19 - i, "80x60")), 0)
            << "movie frame " << i;

    // A whole show backwards starts on its last frame, held, and ends on frame 0.
    const std::string shortShow = WriteShow(PanningShow(30), "short.json");
    // A 30-frame show with a start hold of 2 gives 2 + 30 = 32 frames; the hold repeats frame 29.
    Movie(shortShow, out, {"--reverse", "--start-hold", "2", "--size", "80x60", "--codec", "ffv1"});
    frames = Frames(out);
    ASSERT_EQ(frames.size(), 32u);
    for (size_t i : {0, 1, 2})
        EXPECT_EQ(Difference(frames[i], Render(shortShow, 29, "80x60")), 0) << "movie frame " << i;
    EXPECT_EQ(Difference(frames.back(), Render(shortShow, 0, "80x60")), 0);

    // Timecode: 3 seconds and 10 frames is frame 100.
    Movie(show, out,
          {"--start", "00:00:03:10", "--end", "3:20", "--rate", "15", "--start-hold", "1",
           "--end-hold", "2", "--size", "80x60", "--codec", "ffv1"});
    frames = Frames(out);
    // One hold frame, then 100 to 109 at every other frame (five frames), then two end hold
    // frames.
    ASSERT_EQ(frames.size(), 8u);
    // The start hold, every other frame, and the end hold on the end frame itself.
    const int shown[] = {100, 100, 102, 104, 106, 108, 110, 110};
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(Difference(frames[i], Render(show, shown[i], "80x60")), 0) << "movie frame " << i;
}

TEST_F(MovieTest, EveryCodecWritesAMovieFFmpegReadsWithoutErrorOrRefusesTheSize) {
    const std::string show = WriteShow(PanningShow());
    for (const AviCodec& codec : AvailableAviCodecs()) {
        // The odd and tiny sizes give codecs a reason to refuse, which is allowed only with the
        // one-line message below.
        for (const std::string size : {"320x240", "321x241", "16x16", "3x3", "1x1"}) {
            SCOPED_TRACE(std::string(codec.name) + " at " + size);
            const std::string out = (dir / (std::string(codec.name) + ".avi")).string();
            const auto made = Cli({"movie", show, "-o", out, "--end", "12", "--size", size,
                                   "--codec", codec.name, "--quality", "50", "--key-every", "5"});
            // Progress lines, then nothing but one line when the size is refused.
            std::string said = made.err;
            // Removes each "movie: ... Percent Done\n" line, from its "movie: " to 13 characters
            // past "Percent Done".
            for (size_t at; (at = said.find("Percent Done\n")) != std::string::npos;)
                said.erase(said.rfind("movie: ", at), at + 13 - said.rfind("movie: ", at));
            if (made.exitCode != 0) {
                EXPECT_NE(said.find("kestrel-cli: movie: " + out + ": the codec \"" + codec.name +
                                    "\" cannot write "),
                          std::string::npos)
                    << said;
                // After the progress lines are removed, exactly one line is left: the refusal.
                EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
                EXPECT_FALSE(std::filesystem::exists(out));
                continue;
            }
            EXPECT_EQ(said, "") << "encoders keep their statistics to themselves";
            // -xerror makes ffmpeg stop with an error status at the first decoding error.
            const auto check =
                RunCommand("ffmpeg", {"-v", "error", "-xerror", "-i", out, "-f", "null", "-"});
            EXPECT_EQ(check.exitCode, 0);
            EXPECT_EQ(check.err, "");
            const json stream = Probe(out);
            EXPECT_EQ(stream["nb_read_frames"], "12");
            // Motion JPEG is full range; the predicting codecs are limited range, as players
            // expect.
            if (!codec.lossless) {
                EXPECT_EQ(stream["pix_fmt"],
                          std::string(codec.name) == "mjpeg" ? "yuvj420p" : "yuv420p");
            }
            std::filesystem::remove(out);
        }
    }
}

TEST_F(MovieTest, QualityChangesTheFileSize) {
    const std::string show = WriteShow(PanningShow());
    auto sizeAt = [&](const std::string& quality) {
        const auto out = dir / ("q" + quality + ".avi");
        Movie(show, out.string(), {"--end", "20", "--size", "160x120", "--quality", quality});
        return std::filesystem::file_size(out);
    };
    // The default codec is used for both sizes; only the quality differs.
    EXPECT_LT(sizeAt("10"), sizeAt("95"));
}

TEST_F(MovieTest, TargaSequencesAreNamedFromTheChosenPath) {
    const std::string show = WriteShow(PanningShow());
    std::filesystem::create_directories(dir / "my.shots");
    struct Case {
        std::string chosen;
        std::vector<std::string> options;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"take0098.tga", {"--end", "3"}, {"take0098.tga", "take0099.tga", "take0100.tga"}},
        {"take1234567.tga", {"--end", "2"}, {"take234567.tga", "take234568.tga"}},
        // The name is cut at its first "."; the folder stays whatever its name.
        {"my.shots/a01.tga", {"--end", "2"}, {"my.shots/a0001.tga", "my.shots/a0002.tga"}},
        {"./shot.v2.tga", {"--end", "1"}, {"shot0000.tga"}},
        // Hold frames take numbers of their own.
        {"hold.tga",
         {"--end", "2", "--start-hold", "2", "--end-hold", "1"},
         {"hold0000.tga", "hold0001.tga", "hold0002.tga", "hold0003.tga", "hold0004.tga"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        std::vector<std::string> options = c.options;
        options.insert(options.end(), {"--size", "32x24"});
        // Files from earlier cases stay, so only the names that are new since the snapshot are
        // compared.
        const auto before = Files();
        Movie(show, (dir / c.chosen).string(), options);
        std::vector<std::string> made;
        for (const auto& file : Files())
            if (std::find(before.begin(), before.end(), file) == before.end())
                made.push_back(file);
        EXPECT_EQ(made, c.files);
    }
}

TEST_F(MovieTest, TargaFramesReadBackWithGraphicsMagick) {
    const std::string show = WriteShow(PanningShow());
    const QImage expected = Render(show, 0, "64x48");
    for (const char* bits : {"24", "16"}) {
        SCOPED_TRACE(bits);
        const auto out = dir / (std::string("t") + bits + "_.tga");
        Movie(show, out.string(), {"--end", "1", "--size", "64x48", "--tga-bits", bits});
        const auto frame = dir / (std::string("t") + bits + "_0000.tga");
        // A Targa header is 18 bytes, and byte 16 is the pixel depth in bits.
        const std::string header = ReadText(frame).substr(0, 18);
        EXPECT_EQ(static_cast<int>(header[16]), std::stoi(bits)) << "bits per pixel";
        const auto png = dir / (std::string("t") + bits + ".png");
        // GraphicsMagick decodes the frame independently and writes a PNG that Qt can read.
        const auto convert = RunCommand("gm", {"convert", frame.string(), png.string()});
        ASSERT_EQ(convert.exitCode, 0) << convert.err;
        const QImage read =
            QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB888);
        // 16-bit Targa keeps five bits a channel.
        EXPECT_LE(Difference(read, expected), std::string(bits) == "24" ? 0 : 7);
        // -1 would mean the sizes differ, which the check above would otherwise pass.
        EXPECT_GE(Difference(read, expected), 0);
    }
}

TEST_F(MovieTest, FailuresSayWhatAndLeaveNothing) {
    const std::string show = WriteShow(PanningShow());
    // A directory where the third frame should go makes that frame fail.
    std::filesystem::create_directories(dir / "seq0002.tga");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The folder "none" does not exist, so the AVI cannot be created.
    const std::string missing = (dir / "none" / "out.avi").string();
    const Case cases[] = {
        {{"movie", show, "-o", missing, "--end", "5"}, missing + ": cannot create the file"},
        {{"movie", show, "-o", (dir / "out.avi").string(), "--codec", "nosuch"},
         "the codec \"nosuch\" is not available here"},
        {{"movie", show, "-o", (dir / "out.avi").string(), "--start", "20", "--end", "10"},
         "nothing to write"},
        {{"movie", show, "-o", (dir / "out.mov").string()},
         "must end in .avi, .tga, .wrl, .glb or .gltf"},
        {{"movie", show, "-o", (dir / "seq.tga").string(), "--end", "5", "--size", "32x24"},
         (dir / "seq0002.tga").string() + ": Couldn't write file (is a folder)"},
        {{"movie", show, "-o", (dir / "out.avi").string(), "--start", "abc"},
         "--start takes a timecode such as 00:00:03:10 or a frame number, not \"abc\""},
        {{"movie", show, "-o", (dir / "out.avi").string(), "--end", "99:99:99:99"},
         "--end 99:99:99:99 is past the end of the show, which is 300 frames (00:00:10:00) long"},
        {{"movie", show, "-o", (dir / "out.avi").string(), "--quality", "101"},
         "--quality takes a whole number from 1 to 100"},
        {{"movie", show, "-o", (dir / "out.avi").string(), "--quality", "0"},
         "--quality takes a whole number from 1 to 100"},
        {{"movie", show, "-o", (dir / "out.avi").string(), "--key-every", "0"},
         "--key-every takes a whole number from 1 to 3000"},
        {{"movie", show, "-o", (dir / "out.avi").string(), "--start-hold", "-1"},
         "--start-hold takes a whole number of 0 or more"},
        {{"movie", (dir / "missing.json").string(), "-o", (dir / "out.avi").string()},
         (dir / "missing.json").string() + ": "},
        {{"movie", show, "-o", (dir / "none" / "w.wrl").string()}, "Couldn't write file"},
    };
    const auto before = Files();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const auto result = Cli(c.args);
        EXPECT_NE(result.exitCode, 0);
        // Progress lines may come first; the failure is one line, the last.
        const size_t lastLine = result.err.rfind('\n', result.err.size() - 2) + 1;
        EXPECT_NE(result.err.find(c.message, lastLine), std::string::npos) << result.err;
        // find returns the first "kestrel-cli: ", so no earlier line may carry one.
        EXPECT_EQ(result.err.find("kestrel-cli: "), lastLine) << result.err;
        // The folder seq0002.tga was made before the snapshot, so it counts as part of "before".
        EXPECT_EQ(Files(), before) << "nothing is left behind";
    }
}

// Progress is told as the movie goes, however quickly it is made: each hold as it starts and
// every tenth of the frames.
TEST_F(MovieTest, ProgressGoesToStderrAsTheMovieGoes) {
    const std::string show = WriteShow(PanningShow());
    const auto result = Cli({"movie", show, "-o", (dir / "p.avi").string(), "--end", "100",
                             "--size", "32x24", "--start-hold", "2", "--end-hold", "2"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // 100 frames give a line at every 10 frames, from 0 to 90; there is no 100 line, and the hold
    // lines come before and after the frames.
    EXPECT_EQ(result.err, "movie: Writing Start Hold\n"
                          "movie: 0 Percent Done\nmovie: 10 Percent Done\nmovie: 20 Percent Done\n"
                          "movie: 30 Percent Done\nmovie: 40 Percent Done\nmovie: 50 Percent Done\n"
                          "movie: 60 Percent Done\nmovie: 70 Percent Done\nmovie: 80 Percent Done\n"
                          "movie: 90 Percent Done\n"
                          "movie: Writing End Hold\n");
}

TEST_F(MovieTest, HelpListsTheCodecsThisMachineHas) {
    const auto result = Cli({"movie", "--help"});
    EXPECT_EQ(result.exitCode, 0);
    // Each codec appears on the help text indented by two spaces.
    for (const AviCodec& codec : AvailableAviCodecs())
        EXPECT_NE(result.out.find(std::string("  ") + codec.name), std::string::npos) << codec.name;
}

TEST_F(MovieTest, AnInterruptedMovieLeavesNoTemporary) {
    const std::string show = WriteShow(PanningShow());
    const std::string out = (dir / "out.avi").string();
    // Lists every file whose name begins with '.', which is where temporaries are written.
    auto hidden = [&] {
        std::vector<std::string> names;
        for (const auto& file : Files())
            if (std::filesystem::path(file).filename().string()[0] == '.')
                names.push_back(file);
        return names;
    };
    for (const char* signal : {"TERM", "INT"}) {
        SCOPED_TRACE(signal);
        // The movie is stopped once its temporary has appeared (with job control on, so that a
        // job in the background takes SIGINT).
        const std::string script =
            "set -m; \"$0\" movie \"$1\" -o \"$2\" --size 320x240 --codec ffv1 "
            "--profile \"$3\" 2>/dev/null & movie=$!; "
            "until ls -a \"$4\" | grep -q '^\\.out\\.avi\\.'; do "
            "sleep 0.02; done; kill -" +
            std::string(signal) + " $movie; wait $movie; echo $?";
        const auto stopped = RunCommand(
            "bash", {"-c", script, KESTREL_CLI, show, out, profile, dir.Path().string()});
        // A status other than 0 shows the movie was stopped before it finished.
        EXPECT_NE(stopped.out, "0\n") << "the movie was stopped";
        EXPECT_EQ(hidden(), std::vector<std::string>{});
        EXPECT_FALSE(std::filesystem::exists(out));
    }

    // A temporary of a writer that died without a word goes with the next movie of that name.
    WriteText(dir / ".out.avi.999999999.AbCd12", "left behind");
    WriteText(dir / ".other.avi.999999999.AbCd12", "another file's");
    Movie(show, out, {"--end", "2", "--size", "32x24"});
    EXPECT_EQ(hidden(), std::vector<std::string>{".other.avi.999999999.AbCd12"});
}
