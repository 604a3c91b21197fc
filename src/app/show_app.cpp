#include "app/show_app.h"

#include "app/main_frame.h"
#include "app/qt_prompter.h"
#include "imaging/picture_loader.h"
#include "model/doc.h"
#include "monitor/monitor_view.h"
#include "platform/profile_store.h"
#include "playback/wave_player.h"
#include "stage/stage_view.h"

#include <QStatusBar>

#include <new>

namespace {

std::filesystem::path ProfilePath(const std::string& named) {
    return named.empty() ? ProfileStore::DefaultPath() : std::filesystem::path(named);
}

} // namespace

CShowApp::CShowApp(const std::string& profilePath, const std::string& programPath,
                   Prompter* prompter)
    : profile_(std::make_unique<ProfileStore>(ProfilePath(profilePath))) {
    if (!prompter) {
        ownPrompter_ = std::make_unique<QtPrompter>();
        prompter = ownPrompter_.get();
    }
    doc_ = std::make_unique<CDoc>(*profile_, *prompter);
    doc_->ProgramPath = programPath;
    frame_ = std::make_unique<CMainFrame>(*doc_);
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
    pictures_->AttachToDocument(false);
    doc_->AttachSounds(nullptr);
}

void CShowApp::Start(const std::string& path) {
    doc_->ResetShow(true);
    doc_->GoToFrame(0, true);
    frame_->show();
    frame_->RestoreGeometry();
    if (!path.empty())
        OpenDocumentFile(path);
}

void CShowApp::OpenDocumentFile(const std::string& path) {
    // A show too large for the memory left is read into a copy that never replaces the open
    // one: it stays as it was.
    try {
        doc_->OpenDocumentFile(path);
    } catch (const std::bad_alloc&) {
        doc_->Prompts().SetWaitCursor(false);
        doc_->Prompts().ShowMessage("Not enough memory");
    }
}
