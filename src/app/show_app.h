#pragma once

#include <memory>
#include <string>

class CDoc;
class CMainFrame;
class PictureLoader;
class ProfileStore;
class Prompter;
class QtPrompter;
class WaveSoundHooks;

// True when the program file's name, in capitals, lacks "KESTREL".
bool IsPictureEditionName(const std::string& programPath);

// The program: its settings, the one show document and the main window, made in that order and
// destroyed in reverse.
class CShowApp {
public:
    // `prompter` answers the program's questions; without one the person at the desk does.
    CShowApp(const std::string& profilePath, const std::string& programPath,
             Prompter* prompter = nullptr);
    ~CShowApp();

    // Makes a new show, or opens `path` by its extension, and shows the main window.
    void Start(const std::string& path);
    // Opens a file the way the command line and dropped files do: a show, a set, or a picture
    // to add as an actor.
    void OpenDocumentFile(const std::string& path);

    // The picture edition runs when the program's file name does not say "kestrel".
    bool PictureEdition() const { return pictureEdition_; }
    CDoc& Doc() { return *doc_; }
    CMainFrame& MainFrame() { return *frame_; }

private:
    bool pictureEdition_;
    std::unique_ptr<ProfileStore> profile_;
    std::unique_ptr<QtPrompter> ownPrompter_;
    std::unique_ptr<CDoc> doc_;
    std::unique_ptr<CMainFrame> frame_;
    std::unique_ptr<PictureLoader> pictures_;
    std::unique_ptr<WaveSoundHooks> sounds_;
};
