// The timeline pane alone in a window, on a show file, for looking at it on an X screen and
// driving it with xdotool: timeline_demo SHOW [WIDTHxHEIGHT]. Ctrl+S saves the show in place.
#include "model/doc.h"
#include "model/info_dialog_calls.h"
#include "model/show_files.h"
#include "platform/profile_store.h"
#include "platform/prompter.h"
#include "timeline/timeline_host.h"
#include "timeline/timeline_view.h"

#include <QApplication>
#include <QShortcut>

#include <iostream>

namespace {

// Every info dialog answers as if cancelled, so actions that would open one change nothing and
// never block the demo.
class NoDialogs : public InfoDialogs {
    std::optional<InfoChanges> ActorInfo(Element&) override { return std::nullopt; }
    std::optional<InfoChanges> PanelInfo(Panel&) override { return std::nullopt; }
    bool KeyFrameInfo(Element&, int, KeyFrame&, bool, const std::string&) override { return false; }
    std::optional<int> ChooseActionFrame(const std::string&, int) override { return std::nullopt; }
    void ShowText(const std::string&) override {}
};

void ToStderr(const std::string& line) {
    std::cerr << "timeline_demo: " << line << "\n";
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Exit code 2 for bad usage, 1 for a show that fails to load.
    if (argc < 2) {
        std::cerr << "usage: timeline_demo SHOW [WIDTHxHEIGHT]\n";
        return 2;
    }
    int width = 1200, height = 220;
    // An unparsable size leaves the defaults; if only the width parses, the height stays 220.
    if (argc > 2)
        std::sscanf(argv[2], "%dx%d", &width, &height);
    // KESTREL_PROFILE picks the settings file; otherwise a path that cannot exist is used.
    ProfileStore profile(std::getenv("KESTREL_PROFILE") ? std::getenv("KESTREL_PROFILE")
                                                        : "/nonexistent/kestrel.ini");
    NonInteractivePrompter prompter(ToStderr);
    CDoc doc(profile, prompter);
    std::string error;
    if (!LoadShowFile(argv[1], doc, error)) {
        ToStderr(std::string(argv[1]) + ": " + error);
        return 1;
    }
    TimelineHost host;
    NoDialogs dialogs;
    CTimeline view(doc, host, dialogs);
    // Frameless and at 0,0, so on a screen without a window manager the pane's own coordinates
    // match the screen's for xdotool.
    view.setWindowFlag(Qt::FramelessWindowHint);
    view.setGeometry(0, 0, width, height);
    // A failed save is only reported; the demo keeps running.
    QShortcut save(QKeySequence("Ctrl+S"), &view, [&] {
        if (!doc.SaveShow())
            ToStderr("the show was not saved");
    });
    view.show();
    return QApplication::exec();
}
