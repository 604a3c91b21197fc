/*
 * Implements the storyboard and parts verbs. Storyboard turns its options into a BoardRequest,
 * then makes the offscreen application, the show document and a PDF writer that draws into a
 * memory buffer. It lays out the grid from the page size and opens offscreen picture rendering
 * before the show loads. It then paints every page with StoryboardPainter and writes the buffer to
 * OUT in one atomic write. Because the PDF stays in memory until the end, a failure at any earlier
 * step leaves OUT untouched. Parts loads the show and prints its file list on stdout.
 */
#include "cli/arguments.h"
#include "cli/cli_show.h"
#include "cli/image_output.h"
#include "cli/verbs.h"

#include "model/doc.h"
#include "model/frame_state.h"
#include "monitor/offscreen_frames.h"
#include "platform/atomic_file.h"
#include "print/parts_list.h"
#include "print/storyboard_painter.h"
#include "stage/stage_painter.h"

#include <QBuffer>
#include <QLocale>
#include <QPageSize>
#include <QPdfWriter>

#include <filesystem>
#include <iostream>
#include <optional>

namespace {

constexpr const char* kStoryboardHelp =
    R"(usage: kestrel-cli storyboard SHOW -o OUT.pdf [--columns 2|4] [--blocking] [--no-images]
       [--no-captions] [--no-timecode] [--title TEXT] [--page A4|Letter] [--landscape]
       [--dpi N] [--stage-size WxH] [--stage-scroll X,Y] [--profile FILE]

Prints the show's storyboard as a PDF: each caption's frame in a grid, with the monitor's
picture of it, its caption and timecode and, with --blocking, the stage's plan beside it; a
footer with the date, the title and the page number. 4 columns unless told, at 300 dots per
inch, on the paper of the locale (A4, or Letter where the locale measures in inches). The plan
shows the part of the stage the stage view shows: a window of the size the settings keep
(Window/Stage Width and Stage Height) scrolled to the camera, at the Stage/Scale zoom, unless
--stage-size and --stage-scroll say otherwise. Each page is reported on stderr as it is done.
)";

constexpr const char* kPartsHelp = R"(usage: kestrel-cli parts SHOW [--profile FILE]

Lists every file the show uses: its set files, the pictures of the sets' panels and the files of
its actors, sounds, movies and scripts, each once, as the "Make Parts List" dialog shows them.
)";

// Inclusive bounds for --dpi; the default is 300.
constexpr int kMinDpi = 72;
constexpr int kMaxDpi = 1200;

// Everything the storyboard verb reads from the command line. The stage fields stay empty unless
// given, so the saved settings decide them.
struct BoardRequest {
    std::string show;
    std::string out;
    StoryboardOptions options;
    QPageSize page;
    // Portrait unless --landscape is given.
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    int dpi = 300;
    std::optional<QSize> stageSize;
    std::optional<QPoint> stageScroll;
};

// The paper of the locale: Letter where it measures in inches, A4 elsewhere.
QPageSize LocalePage() {
    // Asks the system locale, not the profile, so the same command can pick different paper on
    // different machines.
    return QPageSize(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem
                         ? QPageSize::Letter
                         : QPageSize::A4);
}

// Reads the options; on a bad one says which and returns the message.
std::optional<std::string> ReadBoardOptions(const Arguments& arguments, BoardRequest& request) {
    // Options are checked in order, and the first bad one stops the reading.
    StoryboardOptions& options = request.options;
    options.Columns = 4;
    if (const auto columns = arguments.Value("columns")) {
        // Only the exact strings "2" and "4" pass, so the ParseInt result below is dereferenced
        // without a check.
        if (*columns != "2" && *columns != "4")
            return "--columns " + *columns + ": give 2 or 4";
        options.Columns = *ParseInt(*columns);
    }
    options.ShowBlocking = arguments.Has("blocking");
    options.ShowImages = !arguments.Has("no-images");
    options.ShowCaptions = !arguments.Has("no-captions");
    options.ShowTimecode = !arguments.Has("no-timecode");
    // A missing --title gives an empty title.
    options.Title = QString::fromStdString(arguments.Value("title").value_or(""));
    // The locale's paper is the default and is replaced only by a valid --page.
    request.page = LocalePage();
    if (const auto page = arguments.Value("page")) {
        if (*page != "A4" && *page != "Letter")
            return "--page " + *page + ": give A4 or Letter";
        request.page = QPageSize(*page == "A4" ? QPageSize::A4 : QPageSize::Letter);
    }
    if (arguments.Has("landscape"))
        request.orientation = QPageLayout::Landscape;
    if (const auto dpi = arguments.Value("dpi")) {
        const auto value = ParseInt(*dpi);
        // A value that is not a number is refused, and so are 71 and 1201; 72 and 1200 pass.
        if (!value || *value < kMinDpi || *value > kMaxDpi)
            return "--dpi " + *dpi + ": give a whole number from " + std::to_string(kMinDpi) +
                   " to " + std::to_string(kMaxDpi);
        request.dpi = *value;
    }
    if (const auto size = arguments.Value("stage-size")) {
        int width = 0, height = 0;
        if (!ParseSize(*size, width, height))
            return "--stage-size " + *size + ": give WxH, whole numbers from 1 to " +
                   std::to_string(kMaxImageSide);
        request.stageSize = QSize(width, height);
    }
    if (const auto scroll = arguments.Value("stage-scroll")) {
        const auto point = ParseScroll(*scroll);
        if (!point)
            return "--stage-scroll " + *scroll + ": give X,Y, two whole numbers from 0";
        // The pair from ParseScroll becomes the window's scroll point, which BoardStageWindow puts
        // in place of the one scrolled to the camera.
        request.stageScroll = QPoint(point->first, point->second);
    }
    return std::nullopt;
}

// The stage view's window as the desktop program opens the show: the pane's saved size, the
// saved zoom, scrolled to the camera.
StageWindow BoardStageWindow(const BoardRequest& request, CDoc& doc, ProfileStore& profile) {
    // The zoom always comes from the profile; only the size and the scroll can be overridden. The
    // camera is evaluated at the document's current frame, so this runs after the show is loaded.
    const float scale = StagePlanFromSettings(profile).Scale;
    const QSize size = request.stageSize.value_or(
        QSize(profile.Get(Settings::StageViewWidth), profile.Get(Settings::StageViewHeight)));
    const KeyFrame camera = EvaluateFrame(doc, doc.CurrentFrame()).Camera;
    // The window is scrolled to the camera's east-west and north-south position; a given
    // --stage-scroll then replaces that scroll.
    StageWindow stage = StageWindowAround(size, scale, camera[EastWest], camera[NorthSouth]);
    if (request.stageScroll)
        stage.Scroll = *request.stageScroll;
    return stage;
}

void SetUpPage(QPdfWriter& writer, const BoardRequest& request) {
    // The resolution sets how many device units writer.width() and height() report, and the layout
    // below is built from them.
    writer.setResolution(request.dpi);
    // Zero margins leave the whole page to the storyboard layout.
    writer.setPageLayout(QPageLayout(request.page, request.orientation, QMarginsF(0, 0, 0, 0)));
    writer.setTitle(request.options.Title);
    writer.setCreator("Kestrel");
}

} // namespace

int RunStoryboard(const std::vector<std::string>& args) {
    Arguments arguments;
    int exitCode = 0;
    if (!ParseVerb("storyboard", kStoryboardHelp, args,
                   {"o", "columns", "title", "page", "dpi", "stage-size", "stage-scroll"},
                   {"blocking", "no-images", "no-captions", "no-timecode", "landscape"}, arguments,
                   exitCode))
        return exitCode;
    if (arguments.Operands().size() != 1)
        return Fail("storyboard: give one SHOW; see --help");
    if (!arguments.Has("o"))
        return Fail("storyboard: give -o OUT.pdf; see --help");
    BoardRequest request;
    request.show = arguments.Operands()[0];
    request.out = *arguments.Value("o");
    if (const auto problem = ReadBoardOptions(arguments, request))
        return Fail("storyboard: " + *problem);

    // Made before any Qt drawing or offscreen context, and kept alive until the verb returns.
    const OffscreenApplication application;
    CliShow cli(ProfilePath(arguments));
    CDoc& doc = cli.Doc();
    // The PDF is written into memory first, so OUT is touched only once every page is drawn.
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    QPdfWriter writer(&bytes);
    SetUpPage(writer, request);
    // The layout needs the page size in device units, so SetUpPage must run first; for example, A4
    // portrait at 300 dpi is about 2480 by 3508 units.
    const StoryboardLayout layout = MakeStoryboardLayout(
        request.options, QSize(writer.width(), writer.height()), doc.AspectRatio);
    // The pictures become textures in the offscreen context, which must exist before they load.
    std::optional<OffscreenFrames> pictures;
    // With --no-images, no offscreen frames are opened and the painter is given nullptr.
    if (request.options.ShowImages) {
        std::string error;
        const QSize size = PictureSize(layout);
        const RenderOptions options{cli.Profile().GetFlag(Settings::ShowGrid),
                                    cli.Profile().GetFlag(Settings::ShowSet)};
        // emplace builds the frames on doc, then Open makes the context at the picture size; a
        // failure ends the verb before the show is loaded.
        if (!pictures.emplace(doc).Open(size.width(), size.height(), options, error))
            return Fail("storyboard: " + error);
    }
    if (!cli.Load(request.show))
        return 1;
    // Follows the load and fills the offscreen context opened above.
    cli.LoadPictures();

    // The stage window is worked out only now because it reads the camera at the loaded document's
    // current frame; today's date goes into the footer.
    const StoryboardPainter board(doc, layout, BoardStageWindow(request, doc, cli.Profile()),
                                  pictures ? &*pictures : nullptr, QDate::currentDate());
    // The callback reports each finished page on stderr as page N of the total.
    const bool printed = PrintStoryboard(writer, board, [](int page, int pages) {
        std::cerr << "storyboard: page " << page << " of " << pages << "\n";
    });
    if (!printed)
        return Fail(request.out + ": Couldn't draw the pages");
    // The buffer's bytes are viewed without copying and written in a single atomic call.
    if (!WriteFileAtomically(request.out, std::string_view(bytes.data().constData(),
                                                           static_cast<size_t>(bytes.size()))))
        return Fail(request.out + ": Couldn't write file");
    return 0;
}

int RunParts(const std::vector<std::string>& args) {
    Arguments arguments;
    int exitCode = 0;
    if (!ParseVerb("parts", kPartsHelp, args, {}, {}, arguments, exitCode))
        return exitCode;
    if (arguments.Operands().size() != 1)
        return Fail("parts: give one SHOW; see --help");
    const std::string& show = arguments.Operands()[0];
    CliShow cli(ProfilePath(arguments));
    if (!cli.Load(show))
        return 1;
    // PartsListText gets the show's absolute path, so a relative operand is first resolved against
    // the working folder.
    std::cout << PartsListText(cli.Doc(), std::filesystem::absolute(show).string(),
                               QDate::currentDate());
    // flush returns the stream, so its state after flushing decides the exit code.
    return std::cout.flush() ? 0 : Fail("parts: Couldn't write the list");
}
