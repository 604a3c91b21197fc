// A small window that holds the stage alone, for tests on an X screen: it opens a show, and its
// toolbar offers the stage's commands ("Add or Reset KeyFrame" Ctrl+K, "Snap to Grid" Ctrl+G),
// the KeyFrame Information dialog on the current camera's first key (Ctrl+I) and saving the
// show (Ctrl+S). Right clicks open the information dialogs.
//   stage_host PROFILE SHOW
#include "app/dialogs/qt_info_dialogs.h"
#include "model/doc.h"
#include "platform/profile_store.h"
#include "platform/prompter.h"
#include "stage/stage_view.h"

#include <QApplication>
#include <QMainWindow>
#include <QToolBar>

#include <iostream>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 3) {
        std::cerr << "usage: stage_host PROFILE SHOW\n";
        return 2;
    }
    ProfileStore profile(argv[1]);
    NonInteractivePrompter prompter([](const std::string& line) { std::cerr << line << "\n"; });
    CDoc doc(profile, prompter);
    doc.ResetShow(true);
    if (!doc.LoadShow(argv[2]))
        return 1;
    doc.GoToFrame(0, false);

    QMainWindow window;
    auto* stage = new CStage(doc, &window);
    window.setCentralWidget(stage);
    // Nobody types an action frame here.
    QtInfoDialogs dialogs(doc, &window, [](const std::string&, const std::string&) {
        return std::optional<std::string>();
    });
    stage->SetInfoDialogs(&dialogs);
    KeyFrame clipboard;
    QToolBar* tools = window.addToolBar("Stage");
    tools->addAction("Add or Reset KeyFrame", QKeySequence("Ctrl+K"), stage,
                     &CStage::AddOrResetKeyFrame);
    tools->addAction("Snap to Grid", QKeySequence("Ctrl+G"), [&profile, stage] {
        profile.Write(Settings::GridSnap, stage->GridSnap() ? 0 : 1);
    });
    tools->addAction("KeyFrame Information", QKeySequence("Ctrl+I"), [&] {
        if (Element* camera = doc.CameraOf(doc.FindSceneAt(doc.CurrentFrame())))
            dialogs.KeyFrameInfo(*camera, 0, clipboard, true, camera->FilePath());
    });
    tools->addAction("Save", QKeySequence::Save, [&doc] { doc.SaveShow(); });
    window.resize(1000, 800);
    window.show();
    return application.exec();
}
