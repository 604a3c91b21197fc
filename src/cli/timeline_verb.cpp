/*
 * Renders a show's timeline to a PNG without a window. RunTimeline reads the profile's default
 * scale first, because ReadOptions needs it as the --scale fallback. ReadOptions checks every
 * option into a TimelineRequest before the show is loaded. After loading, the document takes the
 * chosen scale and moves to the frame. DrawTimeline then lays out and paints the timeline inside
 * an OffscreenApplication, and WritePngFile writes the image.
 */
#include "cli/arguments.h"
#include "cli/cli_show.h"
#include "cli/image_output.h"
#include "cli/verbs.h"

#include "model/doc.h"
#include "platform/settings_keys.h"
#include "timeline/timeline_layout.h"
#include "timeline/timeline_painter.h"

#include <QImage>
#include <QPainter>

#include <cstdint>

namespace {

constexpr const char* kHelp =
    R"(usage: kestrel-cli timeline SHOW -o OUT.png [--frame N] [--scale S] [--size WxH]
                            [--scroll X] [--loop START-END] [--profile FILE]

Draws the timeline of the show as the timeline pane shows it: the time bands, every scene's
bars and keys, and the red cut line at frame N (default 0), scrolled X logical units to the
right (default 0), at W x H pixels (default 1000x200), and writes it as PNG. S is the number of
frames per 60 pixels, 15 to 960 (default: the Timeline/Scale setting). --loop shows the
player's loop marks at those frames.
)";

// The width and height defaults match the 1000x200 in the help. The look carries the scale and the
// loop marks.
struct TimelineRequest {
    std::string show, out;
    int frame = 0, scroll = 0, width = 1000, height = 200;
    TimelineLook look;
};

// The loop range "START-END".
bool ParseLoop(const std::string& text, TimelineLook& look) {
    // The search starts at index 1 so that a minus sign on START is not taken as the separator.
    // "-5-20" splits at index 2 into -5 and 20, and "5--3" splits into 5 and -3.
    const auto dash = text.find('-', 1);
    if (dash == std::string::npos)
        return false;
    const auto start = ParseInt(text.substr(0, dash));
    const auto end = ParseInt(text.substr(dash + 1));
    if (!start || !end)
        return false;
    // The loop marks are switched on only when both ends read as integers.
    look.LoopOn = true;
    look.LoopStart = *start;
    look.LoopEnd = *end;
    return true;
}

// A one-line error for the first option that does not read; empty when all do.
std::string ReadOptions(const Arguments& arguments, int defaultScale, TimelineRequest& request) {
    // An absent option takes the fallback, which is range-checked too. A settings scale outside 15
    // to 960 therefore fails even when --scale is not given.
    auto number = [&](const char* name, int fallback, int low, int high, int& into) {
        const auto text = arguments.Value(name);
        const auto value = text ? ParseInt(*text) : std::optional<int>(fallback);
        if (!value || *value < low || *value > high)
            return std::string("timeline: --") + name + " wants a whole number from " +
                   std::to_string(low) + " to " + std::to_string(high);
        into = *value;
        return std::string();
    };
    // Each check runs only while no error is set, so at most one error line is reported: the first
    // in this order.
    std::string error = number("frame", 0, 0, INT32_MAX - 1, request.frame);
    if (error.empty())
        error = number("scroll", 0, 0, INT32_MAX / 2, request.scroll);
    if (error.empty())
        error = number("scale", defaultScale, 15, 960, request.look.Scale);
    if (error.empty() && arguments.Has("size") &&
        !ParseSize(*arguments.Value("size"), request.width, request.height))
        error = "timeline: --size wants WxH, each side 1 to 8192";
    if (error.empty() && arguments.Has("loop") &&
        !ParseLoop(*arguments.Value("loop"), request.look))
        error = "timeline: --loop wants START-END frames";
    return error;
}

// The layout is computed for the output size at the chosen scale. The painter is shifted left by
// scroll, and the paint rectangle is the visible window in logical units. With scroll 300 and
// width 1000, logical x 300 to 1300 lands on pixels 0 to 999.
QImage DrawTimeline(const CDoc& doc, const TimelineRequest& request) {
    const QSize client(request.width, request.height);
    const TimelineLayout layout = LayOutTimeline(doc, request.look.Scale, client);
    // RGB32 pixels start undefined, so the image is filled white before painting.
    QImage image(client, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(-request.scroll, 0);
    TimelinePainter(doc, request.look)
        .Paint(Surface(painter), layout.LayoutRect, QRect(QPoint(request.scroll, 0), client));
    // The transform is reset because CutLineRect already subtracts the scroll itself. Keeping the
    // translation would shift the cut line twice.
    painter.resetTransform();
    DrawCutLine(Surface(painter),
                CutLineRect(request.frame, request.look.Scale, layout.InnerRect, request.scroll));
    return image;
}

} // namespace

int RunTimeline(const std::vector<std::string>& args) {
    Arguments arguments;
    int exitCode = 0;
    if (!ParseVerb("timeline", kHelp, args, {"frame", "scale", "size", "scroll", "loop", "o"}, {},
                   arguments, exitCode))
        return exitCode;
    // Exactly one operand, the show, is taken.
    if (arguments.Operands().size() != 1 || !arguments.Has("o"))
        return Fail("timeline: give SHOW and -o OUT.png; see --help");
    TimelineRequest request;
    request.show = arguments.Operands()[0];
    request.out = *arguments.Value("o");

    CliShow cli(ProfilePath(arguments));
    CDoc& doc = cli.Doc();
    // The default scale is a profile setting keyed by the document's frame rate as it stands at
    // this point, before Load.
    const int defaultScale = cli.Profile().Get(Settings::TimelineScale(doc.FrameRate));
    if (const std::string error = ReadOptions(arguments, defaultScale, request); !error.empty())
        return Fail(error);
    // A failed load returns 1 without a message from this function.
    if (!cli.Load(request.show))
        return 1;
    doc.TimelineScale = request.look.Scale;
    // The document's current frame is set before drawing.
    doc.MoveTo(request.frame, false);

    // The offscreen application is kept alive through both the drawing and the file write.
    const OffscreenApplication application;
    if (!WritePngFile(request.out, DrawTimeline(doc, request)))
        return Fail(request.out + ": Couldn't write file");
    return 0;
}
