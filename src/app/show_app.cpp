/*
 * Builds the program's objects in order: the profile store, the document over a prompter, the main
 * frame, then the picture loader and sound hooks attached to the document. The destructor undoes
 * both attachments before the members fall in reverse order. Start resets the show and, in the
 * picture edition, swaps the root's first child for one 300-frame scene in rostrum mode.
 */
#include "app/show_app.h"

#include "app/main_frame.h"
#include "app/qt_prompter.h"
#include "imaging/picture_loader.h"
#include "model/doc.h"
#include "monitor/monitor_view.h"
#include "platform/profile_store.h"
#include "playback/wave_player.h"
#include "stage/stage_view.h"

#include <QFileInfo>
#include <QStatusBar>

namespace {

std::filesystem::path ProfilePath(const std::string& named) {
    return named.empty() ? ProfileStore::DefaultPath() : std::filesystem::path(named);
}

} // namespace

// Only the executable's file name counts, compared in capitals: "kestrel" or "Kestrel.exe" gives
// false, and any other name gives true.
bool IsPictureEditionName(const std::string& programPath) {
    QString name = QFileInfo(QString::fromStdString(programPath)).fileName().toUpper();
    return !name.contains("KESTREL");
}

CShowApp::CShowApp(const std::string& profilePath, const std::string& programPath,
                   Prompter* prompter)
    : pictureEdition_(IsPictureEditionName(programPath)),
      profile_(std::make_unique<ProfileStore>(ProfilePath(profilePath))) {
    // With no prompter passed, one owned here is made; it is attached to the frame only after the
    // frame exists.
    if (!prompter) {
        ownPrompter_ = std::make_unique<QtPrompter>();
        prompter = ownPrompter_.get();
    }
    doc_ = std::make_unique<CDoc>(*profile_, *prompter);
    doc_->ProgramPath = programPath;
    frame_ = std::make_unique<CMainFrame>(*doc_, pictureEdition_);
    // Pictures become textures on the monitor.
    pictures_ = std::make_unique<PictureLoader>(*doc_, frame_->Monitor());
    pictures_->AttachToDocument();
    // A sound added to a scene lasts as long as its file.
    sounds_ = std::make_unique<WaveSoundHooks>(*prompter);
    doc_->AttachSounds(sounds_.get());
    if (ownPrompter_)
        ownPrompter_->Attach(frame_.get(), frame_->statusBar());
}

CShowApp::~CShowApp() {
    // Undoes the two attachments made in the constructor before the members are destroyed.
    pictures_->AttachToDocument(false);
    doc_->AttachSounds(nullptr);
}

void CShowApp::Start(const std::string& path) {
    doc_->ResetShow(true);
    if (pictureEdition_) {
        // Pictures are staged straight down, in one scene of ten seconds.
        doc_->RostrumMode = true;
        doc_->GetRoot().RemoveChild(0);
        doc_->NewScene(300);
        frame_->ShowPanelButtons();
    }
    doc_->GoToFrame(0, true);
    frame_->show();
    frame_->RestoreGeometry();
    if (!path.empty())
        OpenDocumentFile(path);
}

void CShowApp::OpenDocumentFile(const std::string& path) {
    frame_->OpenFile(path);
}
