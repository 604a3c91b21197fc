#pragma once

#include "model/doc_observer.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CDoc;
class Element;
class QTextDocument;
class QTextEdit;
class ScriptWindowHooks;

// The script window: the show's script, rich or plain text, in an editor beside the stage. It
// follows the show (every frame change scrolls the script in proportion through the scene, and
// a scene with a script of its own brings that script in) and leads it (scrolling the script by
// hand moves the show to the matching frame). There is one for
// the document, made hidden with it; its close box only hides it. It also trades the current
// scene with a scheduling program through the clipboard.
class CScriptDlg : public QWidget, public DocObserver {
    Q_OBJECT
public:
    static constexpr const char* kNoScript = "No Script";

    // A tool window of `owner`, hidden, where the settings last saw it.
    CScriptDlg(CDoc& doc, QWidget* owner);
    ~CScriptDlg() override;

    // Reads a script into the editor, from `path` or from a file the user chooses. A changed
    // script it would replace is offered for saving first. False, the editor unchanged, when
    // nothing was chosen or the file cannot be read (the user is told why).
    bool LoadScript(const std::optional<std::string>& path = std::nullopt);
    // Writes the editor's text to `path` or to a file the user chooses, as rich text for .rtf
    // and plain text otherwise. False when nothing was chosen or the file cannot be written
    // (the user is told why). A copy for the scheduling program leaves the window's own script
    // as it was.
    bool SaveScript(const std::optional<std::string>& path = std::nullopt);

    // Scrolls the script to where a frame of the scene under the current frame stands in it,
    // after bringing in the scene's own script when it has one.
    void SyncToFrame(int32_t frame);
    // Moves the show to the frame the first visible line stands for, when that line changed.
    void FrameFromScroll();

    // Show Script: a hidden window is shown, a visible one hidden.
    void ToggleShown();

    // The scene under the current frame takes the name, length and script the scheduling
    // program put on the clipboard; false (the scene unchanged) without a scene or text.
    bool ImportScene();
    // The scene under the current frame, and a copy of its script, go on the clipboard for the
    // scheduling program; false without a scene.
    bool ExportScene();

    const std::string& ScriptPath() const { return scriptPath_; }
    bool IsModified() const;
    QTextEdit& Editor() { return *editor_; }
    // Lines as the editor lays them out: a paragraph wrapped over three lines counts three.
    int LineCount();
    int FirstVisibleLine();
    // Puts a line at the top of the editor, as far as the scroll bar reaches.
    void ScrollToLine(int line);

    // What the scheduling program sent, kept for the return.
    std::string ExchangePath;
    std::string ExchangeFile;
    std::string ExchangeDescription;

    // DocObserver
    void FrameChanged(int32_t frame) override;

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void RestoreGeometry();
    void StoreGeometry();
    // The editor shows `script` from now on; the window owns it.
    void Adopt(std::unique_ptr<QTextDocument> script);
    void SetScriptPath(const std::string& path);
    // Offers a changed script for saving before something replaces it; false when the user
    // asked for a save that did not happen, and the script must stay.
    bool OfferToSave();
    // Where each laid-out line ends, down the document: counted again after the text or the
    // editor's width changed.
    const std::vector<double>& LineBottoms();
    // Keeps typing within the editor's limit.
    void RefuseBeyondLimit(int position, int added);
    // Brings in the script of the scene's Script element at the frame, when the show has come
    // to another one. Text with changes not yet saved stays; a script that cannot be read is
    // passed over without a word, as play must go on.
    void FollowSceneScript(Element& scene, int32_t frame);

    CDoc& doc_;
    QTextEdit* editor_ = nullptr;
    QTextDocument* script_ = nullptr;
    std::unique_ptr<ScriptWindowHooks> hooks_;
    std::string scriptPath_ = kNoScript;
    std::string followedScript_; // the last scene's script brought in
    int lastSeenLine_ = 0;
    bool syncing_ = false; // the window scrolls itself: the show is not moved
    bool leading_ = false; // the show follows the user's scrolling: the script stays put
    std::vector<double> lineBottoms_;
    bool linesCounted_ = false;
    int countedWidth_ = -1;
};
