#include "cli/image_output.h"

#include "cli/arguments.h"
#include "cli/verbs.h"
#include "platform/atomic_file.h"

#include <QBuffer>

bool ParseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos)
        return false;
    const auto w = ParseInt(text.substr(0, x));
    const auto h = ParseInt(text.substr(x + 1));
    if (!w || !h || *w < 1 || *h < 1 || *w > 8192 || *h > 8192)
        return false;
    width = *w;
    height = *h;
    return true;
}

bool WritePngFile(const std::string& path, const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, "PNG") &&
           WriteFileAtomically(
               path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

bool ParseFrameRequest(const char* verb, const char* help, const std::vector<std::string>& args,
                       FrameRequest& request, int& exitCode,
                       const std::vector<std::string>& ownOptions) {
    Arguments& arguments = request.arguments;
    std::vector<std::string> options{"frame", "size", "o"};
    options.insert(options.end(), ownOptions.begin(), ownOptions.end());
    if (!ParseVerb(verb, help, args, options, {}, arguments, exitCode))
        return false;
    const auto frame = ParseInt(arguments.Value("frame").value_or(""));
    if (arguments.Operands().size() != 1 || !arguments.Has("o") || !frame ||
        !ParseSize(arguments.Value("size").value_or(""), request.width, request.height)) {
        exitCode = Fail(std::string(verb) +
                        ": give SHOW, --frame N, --size WxH and -o OUT.png; see --help");
        return false;
    }
    request.show = arguments.Operands()[0];
    request.out = *arguments.Value("o");
    request.frame = *frame;
    request.profile = ProfilePath(arguments);
    return true;
}
