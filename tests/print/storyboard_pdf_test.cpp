/*
 * Runs the storyboard command end to end and checks its PDFs with qpdf, pdfinfo, pdftotext and
 * pdftoppm, along with the parts command's list. The fixture writes captioned shows and a profile
 * aspect, runs the command, and reads back the page count, page text and word occurrences. Tests
 * compute the same StoryboardLayout the command uses, so caption counts can be set exactly on page
 * boundaries and image cells can be found on the rasterised page. Failures must leave existing
 * files as they were.
 */
#include "output/output_fixture.h"

#include "model/timecode.h"
#include "print/storyboard_layout.h"
#include "support/screenplay_fixture.h"

#include <QImage>
#include <QPageSize>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

// Boards of the panning show made by kestrel-cli storyboard, judged by qpdf, pdfinfo,
// pdftotext and pdftoppm.
class StoryboardPdf : public OutputTest {
protected:
    // A failed run leaves its boards where they can be looked at.
    void TearDown() override {
        if (!HasFailure())
            return;
        const auto kept = std::filesystem::path(::testing::TempDir()) / "kestrel-storyboard";
        // An earlier failure's copy is removed first, so the kept folder holds only this run.
        std::filesystem::remove_all(kept);
        std::filesystem::copy(dir.Path(), kept, std::filesystem::copy_options::recursive);
        std::cerr << "boards kept in " << kept << "\n";
    }
    // The show with a caption "Shot-NN" at every second frame, as many as asked.
    std::string CaptionedShow(int captions) {
        nlohmann::json show = PanningShow();
        show["captions"] = nlohmann::json::array();
        for (int i = 0; i < captions; ++i)
            show["captions"].push_back(FormatTimecode(2 * i, 3000) + ShotName(i));
        return WriteShow(show);
    }
    static std::string ShotName(int i) {
        // Names are zero-padded to two digits and end in q, so no name occurs inside another as a
        // substring: Shot-10q does not occur inside Shot-100q.
        return (i < 10 ? "Shot-0" : "Shot-") + std::to_string(i) + "q";
    }
    void SetAspect(float aspect) {
        // The aspect is written as a whole number of ten-thousandths, so 0.5625 becomes 5625.
        WriteProfile("[System]\nAspectRatio=" + std::to_string(static_cast<int>(aspect * 10000)) +
                     "\n");
    }
    CommandResult Board(const std::string& show, const std::string& out,
                        const std::vector<std::string>& options) {
        std::vector<std::string> args{"storyboard", show, "-o", out};
        args.insert(args.end(), options.begin(), options.end());
        return Cli(args);
    }
    static int Pages(const std::string& pdf) {
        const auto info = RunCommand("pdfinfo", {pdf});
        EXPECT_EQ(info.exitCode, 0) << info.err;
        const QRegularExpressionMatch match =
            QRegularExpression(R"(Pages:\s+(\d+))").match(QString::fromStdString(info.out));
        // Returns -1 when pdfinfo prints no page count, which never equals an expected count.
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }
    static std::string PageText(const std::string& pdf, int page) {
        const auto text = RunCommand(
            "pdftotext", {"-f", std::to_string(page), "-l", std::to_string(page), pdf, "-"});
        EXPECT_EQ(text.exitCode, 0) << text.err;
        return text.out;
    }
    static int Occurrences(const std::string& text, const std::string& word) {
        int count = 0;
        // The search restarts one past each hit, so overlapping matches are counted too.
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
            ++count;
        return count;
    }
    static void ExpectCleanPdf(const std::string& pdf) {
        const auto check = RunCommand("qpdf", {"--check", pdf});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    }
};

struct BoardCase {
    const char* page;
    bool landscape;
    int columns;
    bool blocking;
    float aspect;
    int extra; // captions past a whole number of pages
    // This is the number of full pages of captions. With fullPages and extra both 0 the show has
    // no captions, yet it still prints one page.
    int fullPages;
};

TEST_F(StoryboardPdf, EveryCaptionIsPrintedOnceAndEveryPageIsNumbered) {
    constexpr int kDpi = 100;
    for (const BoardCase& c :
         {BoardCase{"A4", false, 4, false, 0.75f, 0, 2},
          BoardCase{"A4", false, 4, false, 0.75f, 1, 2},
          BoardCase{"Letter", false, 2, false, 0.5625f, 0, 1},
          BoardCase{"Letter", false, 2, false, 0.5625f, 3, 1},
          BoardCase{"A4", true, 4, false, 1.0f, 0, 2}, BoardCase{"A4", false, 4, true, 0.75f, 1, 1},
          BoardCase{"Letter", true, 2, true, 1.0f, 0, 2},
          BoardCase{"A4", false, 2, false, 1.0f, 0, 0}}) {
        SCOPED_TRACE(testing::Message()
                     << c.page << (c.landscape ? " landscape " : " ") << c.columns << " columns "
                     << c.aspect << (c.blocking ? " blocking" : ""));
        // The profile gets the same aspect that is given to MakeStoryboardLayout below, so the
        // command lays out pages with it too.
        SetAspect(c.aspect);
        StoryboardOptions options;
        options.Columns = c.columns;
        options.ShowBlocking = c.blocking;
        const QPageSize paper(std::string(c.page) == "A4" ? QPageSize::A4 : QPageSize::Letter);
        // Pixels at the same dpi the command is given, turned for landscape, so FramesPerPage is
        // counted on the same page size.
        QSize pixels = paper.sizePixels(kDpi);
        if (c.landscape)
            pixels.transpose();
        const StoryboardLayout layout = MakeStoryboardLayout(options, pixels, c.aspect);
        // For example, two full pages and one extra make 2 × FramesPerPage + 1 captions on three
        // pages.
        const int captions = c.fullPages * layout.FramesPerPage + c.extra;
        const int pages = std::max(1, c.fullPages + (c.extra > 0 ? 1 : 0));

        const std::string pdf = (dir / "board.pdf").string();
        std::vector<std::string> args{"--page",    c.page,
                                      "--columns", std::to_string(c.columns),
                                      "--dpi",     std::to_string(kDpi)};
        if (c.landscape)
            args.push_back("--landscape");
        if (c.blocking)
            args.push_back("--blocking");
        const auto made = Board(CaptionedShow(captions), pdf, args);
        ASSERT_EQ(made.exitCode, 0) << made.err;
        // stderr must contain "page N of N", with N the expected page count.
        EXPECT_NE(made.err.find("page " + std::to_string(pages) + " of " + std::to_string(pages)),
                  std::string::npos)
            << made.err;
        ExpectCleanPdf(pdf);
        ASSERT_EQ(Pages(pdf), pages);
        std::string all;
        for (int page = 1; page <= pages; ++page) {
            const std::string text = PageText(pdf, page);
            // Each page's footer appears once, numbered against the total.
            EXPECT_EQ(
                Occurrences(text, "Page " + std::to_string(page) + " of " + std::to_string(pages)),
                1)
                << "page " << page;
            all += text;
        }
        for (int i = 0; i < captions; ++i) {
            // Across all pages, each caption is printed once, preceded by its timecode and a
            // space, so none is lost or repeated at a page break.
            EXPECT_EQ(Occurrences(all, ShotName(i)), 1) << ShotName(i);
            EXPECT_EQ(Occurrences(all, FormatTimecode(2 * i, 3000) + " " + ShotName(i)), 1);
        }
    }
}

TEST_F(StoryboardPdf, OptionsLeaveOutTimecodesAndCaptionsAndWriteTheTitle) {
    const std::string show = CaptionedShow(3), pdf = (dir / "board.pdf").string();
    ASSERT_EQ(Board(show, pdf, {"--no-timecode", "--title", "Act One", "--dpi", "100"}).exitCode,
              0);
    std::string text = PageText(pdf, 1);
    EXPECT_EQ(Occurrences(text, "Shot-01q"), 1);
    // Caption 1 is at frame 2, so its timecode would read 00:00:00:02.
    EXPECT_EQ(Occurrences(text, "00:00:00:02"), 0);
    EXPECT_EQ(Occurrences(text, "Act One"), 1);
    // This writes to the same output path again, replacing the earlier board.
    ASSERT_EQ(Board(show, pdf, {"--no-captions", "--no-images", "--dpi", "100"}).exitCode, 0);
    ExpectCleanPdf(pdf);
    text = PageText(pdf, 1);
    EXPECT_EQ(Occurrences(text, "Shot-"), 0);
    // The footer is still printed when captions and images are left out.
    EXPECT_EQ(Occurrences(text, "Page 1 of 1"), 1);
}

// Each picture on the page is the monitor's picture of its caption's frame: the page, rasterised
// at the board's resolution, shows in each image cell what kestrel-cli render draws at the
// cell's size, and not another frame's picture.
TEST_F(StoryboardPdf, ImageCellsShowTheFramesTheMonitorRenders) {
    constexpr int kDpi = 150;
    constexpr int kCaptions = 6;
    const std::string show = CaptionedShow(kCaptions), pdf = (dir / "board.pdf").string();
    // Frames far enough apart that the camera has turned.
    nlohmann::json spread = nlohmann::json::parse(ReadText(show));
    for (int i = 0; i < kCaptions; ++i)
        spread["captions"][i] = FormatTimecode(20 * i + 5, 3000) + ShotName(i);
    // Written under WriteShow's default name, as CaptionedShow's show was, so the path in show now
    // holds the spread captions.
    WriteShow(spread);
    const auto made = Board(show, pdf, {"--page", "A4", "--dpi", std::to_string(kDpi)});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // pdftoppm names its output from the prefix, so page 1 under the prefix "page" becomes
    // page-1.png.
    const auto raster = RunCommand("pdftoppm", {"-r", std::to_string(kDpi), "-f", "1", "-l", "1",
                                                "-png", pdf, (dir / "page").string()});
    ASSERT_EQ(raster.exitCode, 0) << raster.err;
    const QImage page = QImage(QString::fromStdString((dir / "page-1.png").string()))
                            .convertToFormat(QImage::Format_RGB888);
    StoryboardOptions options;
    options.Columns = 4;
    // This is the layout the command computes for A4 at 150 dpi with four columns, and it gives
    // the image rectangles to cut from the raster.
    const StoryboardLayout layout =
        MakeStoryboardLayout(options, QPageSize(QPageSize::A4).sizePixels(kDpi), 0.75f);
    // pdftoppm rounds the paper's size up to whole pixels.
    ASSERT_EQ(page.width(), layout.PageWidth);
    ASSERT_NEAR(page.height(), layout.PageHeight, 1);
    const QSize size = PictureSize(layout);
    std::vector<QImage> rendered;
    for (int i = 0; i < kCaptions; ++i)
        rendered.push_back(Render(
            show, 20 * i + 5, std::to_string(size.width()) + "x" + std::to_string(size.height())));
    // Mean absolute difference per colour channel: 0 for identical images and at most 255. Both
    // images must be the same size.
    auto difference = [](const QImage& a, const QImage& b) {
        double total = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
                total += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) +
                         std::abs(p.blue() - q.blue());
            }
        return total / (3.0 * a.width() * a.height());
    };
    for (int i = 0; i < kCaptions; ++i) {
        // Inside the outline.
        const QRect cell = CellAt(layout, i).Image.adjusted(2, 2, -2, -2);
        const QImage shown = page.copy(cell);
        auto expected = [&](int frame) {
            // The rendered picture is stretched to the frame size on the page and cut to the same
            // inset rectangle, taken relative to the cell's corner.
            return rendered[static_cast<size_t>(frame)]
                .scaled(layout.FrameWidth, layout.FrameHeight)
                .copy(cell.translated(-CellAt(layout, i).Image.topLeft()));
        };
        const double own = difference(shown, expected(i));
        EXPECT_LT(own, 6.0) << "cell " << i;
        // The cell must also be at least three times closer to its own frame than to the next
        // caption's, wrapping from the sixth to the first, so an image of the wrong frame fails
        // even if it looks similar.
        EXPECT_LT(own * 3, difference(shown, expected((i + 1) % kCaptions))) << "cell " << i;
    }
}

TEST_F(StoryboardPdf, AFailureWritesNoPdf) {
    const std::string show = CaptionedShow(2), pdf = (dir / "board.pdf").string();
    WriteText(pdf, "earlier board");
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"storyboard", (dir / "missing.json").string(), "-o", pdf},
             {"storyboard", show, "-o", pdf, "--columns", "3"},
             {"storyboard", show, "-o", pdf, "--page", "A3"},
             {"storyboard", show, "-o", pdf, "--dpi", "20"},
             {"storyboard", show, "-o", pdf, "--stage-size", "0x10"},
             {"storyboard", show, "-o", pdf, "--stage-scroll", "-1,0"}}) {
        const auto result = Cli(args);
        EXPECT_NE(result.exitCode, 0) << args.back();
        // Every error message starts with the program name.
        EXPECT_NE(result.err.find("kestrel-cli: "), std::string::npos);
        EXPECT_EQ(ReadText(pdf), "earlier board");
    }
    const auto folder = Cli({"storyboard", show, "-o", (dir / "no" / "board.pdf").string()});
    EXPECT_NE(folder.exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "no"));
    // Only the earlier board, the show and its pictures remain, so no partial PDF or temporary
    // file was left behind.
    EXPECT_EQ(Files(),
              (std::vector<std::string>{"board.pdf", "pictures/clip.avi", "pictures/magenta.bmp",
                                        "pictures/wall.bmp", "pictures/yellow.bmp", "show.json"}));
}

// A show made from a screenplay prints a board a scene, each with its label and its cast.
TEST_F(StoryboardPdf, AnImportedScreenplayPrintsEveryScene) {
    WriteText(dir / "lighthouse.fountain", kLighthouseFountain);
    const std::string show = (dir / "lighthouse.shw").string(), pdf = (dir / "board.pdf").string();
    // The screenplay is first imported into a show, using the same profile the board then uses.
    const auto imported = Cli(
        {"screenplay", (dir / "lighthouse.fountain").string(), "-o", show, "--profile", profile});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    const auto printed = Board(show, pdf, {"--profile", profile});
    ASSERT_EQ(printed.exitCode, 0) << printed.err;
    ExpectCleanPdf(pdf);
    EXPECT_EQ(Pages(pdf), 1);
    const std::string text = PageText(pdf, 1);
    for (const char* caption :
         {"00:00:00:00 SCENE 7A", "00:00:06:00 SCENE 2", "00:00:11:00 SCENE 3"})
        EXPECT_NE(text.find(caption), std::string::npos) << caption << " in\n" << text;
}

// The parts list names each file once by its exact path: a picture three actors show once, a
// picture of a panel not again for an actor, and a path that is the start of one listed before
// still, as it is another file.
TEST_F(StoryboardPdf, PartsListNamesEachFileOnceByItsExactPath) {
    const std::string shared = Picture("Face.bmp", Qt::red, Qt::blue);
    // The longer path begins with the shared one, so matching by prefix rather than by exact path
    // would merge them.
    const std::string longer = Picture("Face.bmp.png", Qt::red, Qt::blue);
    const nlohmann::json key = nlohmann::json::array({Key(0, Channels(2000, 0, 2000, 100, 100))});
    nlohmann::json scene = {{"kind", "Scene"},
                            {"end", 100},
                            {"children",
                             {{{"kind", "Camera"}, {"end", 100}, {"keys", key}},
                              Actor(shared, key, 0, 100),
                              Actor(shared, key, 0, 100),
                              Actor(shared, key, 0, 100),
                              Actor(longer, key, 0, 100)}}};
    // Both panels use the longer picture, so it is listed under SET PANELS and, although the
    // fourth actor also uses it, not under ACTORS.
    scene["set"]["panels"] = {Wall(0xFF, 0, 0, longer), Wall(0xFF00, 1, 0, longer)};
    const std::string show = WriteShow({{"scenes", {scene}}}, "My Show.json");
    const auto parts = Cli({"parts", show});
    ASSERT_EQ(parts.exitCode, 0) << parts.err;
    // The date leads (ASCII, so its length in characters is its length in bytes).
    const QRegularExpressionMatch date = QRegularExpression("^\\d{1,2}/\\d{1,2}/\\d{1,2}\r\n")
                                             .match(QString::fromStdString(parts.out));
    ASSERT_TRUE(date.hasMatch());
    // After the date come the show's path, each heading between blank lines and each file once,
    // all CRLF-terminated. The shared picture appears once although three actors use it.
    EXPECT_EQ(parts.out.substr(static_cast<size_t>(date.capturedLength(0))),
              show + "\r\n\r\nSETS\r\n\r\n\r\nSET PANELS\r\n\r\n" + longer +
                  "\r\n\r\nACTORS\r\n\r\n" + shared + "\r\n");
}

} // namespace
