/*
 * The plan verb: draws the stage plan of one frame at a given size and scroll position, and saves
 * it as PNG. It takes the common frame options plus --scroll, loads the show, and loads its
 * pictures through a loader whose uploads go nowhere. It then paints the evaluated frame with
 * StagePainter onto an RGB32 image through a QPainter. The zoom and the camera path come from the
 * profile through StagePlanFromSettings.
 */
#include "cli/arguments.h"
#include "cli/cli_show.h"
#include "cli/image_output.h"
#include "cli/no_uploads.h"
#include "cli/verbs.h"

#include "imaging/picture_loader.h"
#include "model/doc.h"
#include "stage/stage_painter.h"

#include <QImage>
#include <QPainter>

#include <iostream>

namespace {

constexpr const char* kHelp =
    R"(usage: kestrel-cli plan SHOW --frame N --size WxH [--scroll X,Y] -o OUT.png [--profile FILE]

Draws the stage plan of frame N of the show at W x H pixels, as the stage view shows it scrolled
to X,Y (logical units from its top-left corner; 0,0 unless given), and writes it as PNG. The
zoom and the camera path follow the Stage/Scale and Stage/ShowCameraPath settings.
)";

} // namespace

int RunPlan(const std::vector<std::string>& args) {
    FrameRequest request;
    int exitCode = 0;
    if (!ParseFrameRequest("plan", kHelp, args, request, exitCode, {"scroll"}))
        return exitCode;
    // Without --scroll the view starts at "0,0".
    const auto scroll = ParseScroll(request.arguments.Value("scroll").value_or("0,0"));
    if (!scroll)
        return Fail("plan: --scroll wants X,Y, two whole numbers from 0");
    const std::string& show = request.show;
    const std::string& out = request.out;
    const int width = request.width, height = request.height;

    CliShow cli(request.profile);
    CDoc& doc = cli.Doc();
    ProfileStore& profile = cli.Profile();
    if (!cli.Load(show))
        return 1;
    // Pictures are only drawn on the plan in Skylight mode; none need a display.
    NoUploads uploads;
    PictureLoader pictures(doc, uploads);
    // The loader is attached before LoadPictures, so pictures loaded next pass through it.
    pictures.AttachToDocument();
    cli.LoadPictures();

    // The application is made before any painting, because the plan's text needs one.
    const OffscreenApplication application;
    const StagePlan plan = StagePlanFromSettings(profile);
    QImage image(width, height, QImage::Format_RGB32);
    {
        // The painter lives in its own block so that it ends before the image is saved.
        QPainter painter(&image);
        const QPoint origin(scroll->first, scroll->second);
        // Translating by -origin puts logical point (X,Y) at pixel 0,0. With scroll 100,50 and
        // size 800x600, the painted rectangle covers logical x 100-899 and y 50-649.
        painter.translate(-origin);
        StagePainter(doc, EvaluateFrame(doc, request.frame), plan)
            .Paint(Surface(painter), QRect(origin, QSize(width, height)), QSize(4000, 4000));
    }
    if (!WritePngFile(out, image))
        return Fail(out + ": Couldn't write file");
    return 0;
}
