/*
 * The render verb: renders the monitor's view of one frame offscreen and saves it as PNG. The
 * offscreen context is opened at the requested size with the profile's grid and set flags, before
 * the show and its pictures load into it. The frame is evaluated and rendered to RGBA bytes. Those
 * bytes are flipped top to bottom and converted to RGB888 before writing.
 */
#include "cli/arguments.h"
#include "cli/cli_show.h"
#include "cli/image_output.h"
#include "cli/verbs.h"

#include "model/doc.h"
#include "model/frame_state.h"
#include "monitor/offscreen_frames.h"

#include <QImage>

#include <iostream>

namespace {

constexpr const char* kHelp =
    R"(usage: kestrel-cli render SHOW --frame N --size WxH -o OUT.png [--profile FILE]

Renders the monitor's picture of frame N of the show (its sets, actor pictures and movie frames
loaded as opening the show in the program would) at W x H pixels, with no display needed, and
writes it as PNG. The grid floor and the set follow the Stage/ShowGrid and Stage/ShowSet
settings.
)";

} // namespace

int RunRender(const std::vector<std::string>& args) {
    FrameRequest request;
    int exitCode = 0;
    if (!ParseFrameRequest("render", kHelp, args, request, exitCode))
        return exitCode;
    const std::string& show = request.show;
    CliShow cli(request.profile);
    CDoc& doc = cli.Doc();
    // The pictures become textures in the offscreen context, which must exist before they load.
    OffscreenFrames frames(doc);
    std::string error;
    const RenderOptions options{cli.Profile().GetFlag(Settings::ShowGrid),
                                cli.Profile().GetFlag(Settings::ShowSet)};
    // The context is opened before Load, so Load and LoadPictures come after it.
    if (!frames.Open(request.width, request.height, options, error))
        return Fail("render: " + error);
    if (!cli.Load(show))
        return 1;
    cli.LoadPictures();
    const FrameState frame = EvaluateFrame(doc, request.frame);
    // A frame with no scene is reported as a failure.
    if (!frame.Scene)
        return Fail(show + ": no scene at frame " + std::to_string(request.frame));
    std::vector<uint8_t> pixels;
    frames.Render(doc, frame, pixels);
    // OpenGL's rows run bottom up.
    const QImage image(pixels.data(), request.width, request.height, request.width * 4,
                       QImage::Format_RGBA8888);
    // mirrored() flips the image vertically by default, and converting to RGB888 drops alpha
    // before the PNG is written.
    if (!WritePngFile(request.out, image.mirrored().convertToFormat(QImage::Format_RGB888)))
        return Fail(request.out + ": Couldn't write file");
    return 0;
}
