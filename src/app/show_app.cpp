#include "app/show_app.h"

#include "app/main_frame.h"
#include "model/doc.h"
#include "model/show_files.h"
#include "platform/profile_store.h"

CShowApp::CShowApp(const std::string& profilePath, const std::string& programPath)
    : profile_(std::make_unique<ProfileStore>(
          profilePath.empty() ? ProfileStore::DefaultPath() : std::filesystem::path(profilePath))),
      doc_(std::make_unique<CDoc>(*profile_)) {
    doc_->ProgramPath = programPath;
    frame_ = std::make_unique<CMainFrame>(*doc_);
}

CShowApp::~CShowApp() = default;

void CShowApp::Start(const std::string& path) {
    doc_->ResetShow(true);
    if (!path.empty())
        OpenDocumentFile(path);
    doc_->GoToFrame(0, true);
    frame_->show();
}

void CShowApp::OpenDocumentFile(const std::string& path) {
    std::string error;
    if (!LoadShowFile(path, *doc_, error))
        frame_->ShowStatus(QString::fromStdString(path + ": " + error));
}
