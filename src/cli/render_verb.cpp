#include "cli/arguments.h"
#include "cli/cli_show.h"
#include "cli/image_output.h"
#include "cli/verbs.h"

#include "imaging/picture_loader.h"
#include "model/doc.h"
#include "monitor/offscreen_context.h"
#include "monitor/renderer.h"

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
    const std::string& out = request.out;
    const int width = request.width, height = request.height;
    std::string error;

    CliShow cli(request.profile);
    CDoc& doc = cli.Doc();
    ProfileStore& profile = cli.Profile();
    if (!cli.Load(show))
        return 1;
    OffscreenContext context;
    if (!context.Create(width, height, error))
        return Fail("render: " + error);
    MonitorRenderer renderer;
    renderer.Initialize();
    PictureLoader pictures(doc, renderer);
    pictures.AttachToDocument();
    cli.LoadPictures();
    doc.CurrentFrame = request.frame;
    doc.GoToFrame(request.frame, false);
    const RenderOptions options{profile.GetFlag(Settings::ShowGrid),
                                profile.GetFlag(Settings::ShowSet)};
    if (!renderer.RenderScene(doc, width, height, options))
        return Fail(show + ": no scene at frame " + std::to_string(request.frame));
    const std::vector<uint8_t> pixels = context.ReadPixels();
    const QImage image(pixels.data(), width, height, width * 4, QImage::Format_RGBA8888);
    if (!WritePngFile(out, image.convertToFormat(QImage::Format_RGB888)))
        return Fail(out + ": Couldn't write file");
    return 0;
}
