/*
 * Turns a frame-drawing verb's command line into a FrameRequest, checks picture sizes, and saves
 * drawn images as PNG. It also starts the Qt application that text drawing needs.
 * ParseFrameRequest calls ParseSize on --size. WritePngFile encodes the image in memory and then
 * hands the bytes to the atomic file writer. An OffscreenApplication picks Qt's offscreen platform
 * before it starts Qt, unless the environment already names a platform.
 */
#include "cli/image_output.h"

#include "cli/arguments.h"
#include "cli/verbs.h"
#include "platform/atomic_file.h"

#include <QBuffer>

bool ParseSize(const std::string& text, int& width, int& height) {
    // Splits at the first 'x': "1920x1080" gives 1920 and 1080, "0x480" fails the lower bound, and
    // "9000x10" fails against kMaxImageSide (8192).
    const auto x = text.find('x');
    if (x == std::string::npos)
        return false;
    const auto w = ParseInt(text.substr(0, x));
    const auto h = ParseInt(text.substr(x + 1));
    if (!w || !h || *w < 1 || *h < 1 || *w > kMaxImageSide || *h > kMaxImageSide)
        return false;
    // The outputs are written only once both sides pass, so the caller's values are left as they
    // were on failure.
    width = *w;
    height = *h;
    return true;
}

bool WritePngFile(const std::string& path, const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Encoding into memory first means a failed PNG encode stops at the && and never reaches the
    // file.
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, "PNG") &&
           WriteFileAtomically(
               path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

bool ParseFrameRequest(const char* verb, const char* help, const std::vector<std::string>& args,
                       FrameRequest& request, int& exitCode,
                       const std::vector<std::string>& ownOptions) {
    Arguments& arguments = request.arguments;
    // The shared options come first and the verb's own are added after them, so, for example, plan
    // also accepts --scroll.
    std::vector<std::string> options{"frame", "size", "o"};
    options.insert(options.end(), ownOptions.begin(), ownOptions.end());
    if (!ParseVerb(verb, help, args, options, {}, arguments, exitCode))
        return false;
    // Every failure goes through Fail, which prints "kestrel-cli: VERB: problem" and sets exitCode
    // to 1.
    const auto fail = [&](const std::string& problem) {
        exitCode = Fail(std::string(verb) + ": " + problem);
        return false;
    };
    // Checks run in a fixed order (operand, -o, --frame, --size), and only the first problem is
    // reported.
    if (arguments.Operands().size() != 1)
        return fail("give one SHOW; see --help");
    if (!arguments.Has("o"))
        return fail("give -o OUT.png; see --help");
    if (!arguments.Has("frame"))
        return fail("give --frame N; see --help");
    const std::string frameText = *arguments.Value("frame");
    const auto frame = ParseInt(frameText);
    if (!frame)
        return fail("--frame " + frameText + ": not a whole frame number");
    if (!arguments.Has("size"))
        return fail("give --size WxH; see --help");
    const std::string size = *arguments.Value("size");
    if (!ParseSize(size, request.width, request.height))
        return fail("--size " + size + ": give WxH, width and height whole numbers from 1 to " +
                    std::to_string(kMaxImageSide));
    // The request is filled only after every check has passed.
    request.show = arguments.Operands()[0];
    request.out = *arguments.Value("o");
    request.frame = *frame;
    request.profile = ProfilePath(arguments);
    return true;
}

OffscreenApplication::OffscreenApplication() {
    // Only an unset or empty QT_QPA_PLATFORM is replaced. It must be set before QGuiApplication is
    // built, because Qt picks its platform at construction.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // argc_ and argv_ are members because QGuiApplication keeps references to them for as long as
    // it lives.
    application_ = std::make_unique<QGuiApplication>(argc_, argv_);
}
