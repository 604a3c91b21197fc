#pragma once

#include <memory>
#include <string>

class CDoc;
class CMainFrame;
class ProfileStore;

// The program: its settings, the one show document and the main window, made in that order and
// destroyed in reverse.
class CShowApp {
public:
    CShowApp(const std::string& profilePath, const std::string& programPath);
    ~CShowApp();

    // Makes a new show, or opens `path` by its extension, and shows the main window.
    void Start(const std::string& path);

    CDoc& Doc() { return *doc_; }
    CMainFrame& MainFrame() { return *frame_; }

private:
    void OpenDocumentFile(const std::string& path);

    std::unique_ptr<ProfileStore> profile_;
    std::unique_ptr<CDoc> doc_;
    std::unique_ptr<CMainFrame> frame_;
};
