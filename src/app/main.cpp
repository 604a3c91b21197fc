#include "app/main_frame.h"
#include "app/show_app.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QSurfaceFormat>
#include <QTimer>

#include <string>
#include <vector>

namespace {

// The program's path under the name it was started by: a link to it under another name starts
// the picture edition, so the link is not resolved (as applicationFilePath would).
QString ProgramPath(const char* argv0) {
    const QString started = QString::fromLocal8Bit(argv0);
    if (started.contains('/'))
        return QFileInfo(started).absoluteFilePath();
    return QDir(QApplication::applicationDirPath()).filePath(started); // found on the PATH
}

} // namespace

int main(int argc, char** argv) {
    // The monitor draws with legacy OpenGL: a compatibility context, version left open.
    QSurfaceFormat format;
    format.setDepthBufferSize(16);
    QSurfaceFormat::setDefaultFormat(format);
    QApplication application(argc, argv);
    QApplication::setApplicationName("kestrel");
    QApplication::setDesktopFileName("kestrel"); // the launcher entry, for the desktop's icon
    QApplication::setWindowIcon(QIcon::fromTheme("kestrel"));

    QCommandLineParser parser;
    parser.setApplicationDescription("Kestrel: staging and pre-visualisation of shows");
    parser.addHelpOption();
    const QCommandLineOption profile("profile", "Settings file to use.", "FILE");
    parser.addOption(profile);
    const QCommandLineOption batchRecord(
        "batch-record", "Start with the Record to Tape dialog open, the SHOWs listed in it.");
    parser.addOption(batchRecord);
    parser.addPositionalArgument("path",
                                 "A show (.shw, .json) to open, a set (.set) for the first scene, "
                                 "or a picture to add as an actor; with --batch-record, the "
                                 "shows to record.",
                                 "[PATH | --batch-record SHOW...]");
    parser.process(application);

    const QStringList paths = parser.positionalArguments();
    CShowApp app(parser.value(profile).toStdString(), ProgramPath(argv[0]).toStdString());
    if (!parser.isSet(batchRecord)) {
        app.Start(paths.isEmpty() ? std::string() : paths.first().toStdString());
        return application.exec();
    }
    // A new show, and the command as soon as the window is up.
    app.Start({});
    std::vector<std::string> shows;
    for (const QString& path : paths)
        shows.push_back(QFileInfo(path).absoluteFilePath().toStdString());
    QTimer::singleShot(0, &app.MainFrame(), [&app, shows] { app.MainFrame().BatchRecord(shows); });
    return application.exec();
}
