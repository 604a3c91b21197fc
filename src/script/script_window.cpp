/*
 * Keeps an editable script beside the show and ties its scrolling to the current frame in both
 * directions. The document reaches the window through ScriptWindowHooks, attached in the
 * constructor and detached in the destructor, and frame changes arrive through the observer call.
 * A frame change runs SyncToFrame, which may bring in the scene's own script and then scrolls to
 * the proportional line. A hand scroll runs FrameFromScroll, which moves the show. The flags
 * syncing_ and leading_ keep each direction from echoing back into the other, and a cache of
 * laid-out line bottoms, cleared on every text change, turns scroll positions into line numbers.
 */
#include "script/script_window.h"

#include "model/doc.h"
#include "model/text.h"
#include "platform/profile_store.h"
#include "platform/prompter.h"
#include "script/scene_exchange.h"
#include "script/script_file.h"
#include "script/script_scrolling.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// What the document asks of the script window: a show's or a new element's script loaded and
// shown, and the question before the program closes.
class ScriptWindowHooks : public ScriptHooks {
public:
    explicit ScriptWindowHooks(CScriptDlg& window) : window_(window) {}

    void LoadScript(const std::string& path) override {
        // The window is shown whether or not the load succeeded.
        window_.LoadScript(path);
        window_.show();
    }
    bool ScriptChanged() override { return window_.IsModified(); }
    // No script yet: the question names a "Script File".
    std::string ScriptPath() override {
        return window_.ScriptPath() == CScriptDlg::kNoScript ? std::string() : window_.ScriptPath();
    }
    bool SaveScript() override { return window_.SaveScript(); }

private:
    CScriptDlg& window_;
};

CScriptDlg::CScriptDlg(CDoc& doc, QWidget* owner)
    : QWidget(owner, Qt::Tool), doc_(doc), editor_(new QTextEdit(this)),
      hooks_(std::make_unique<ScriptWindowHooks>(*this)) {
    setWindowTitle(tr("Script"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor_);
    editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusProxy(editor_);
    connect(editor_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { FrameFromScroll(); });
    // The scroll bar is connected before the first document is adopted, which is why Adopt must
    // raise syncing_ around setDocument.
    Adopt(std::make_unique<QTextDocument>());
    RestoreGeometry();
    doc_.AddObserver(this);
    doc_.AttachScripts(hooks_.get());
}

CScriptDlg::~CScriptDlg() {
    // Detached here, while hooks_ still lives: members are destroyed only after this body, so the
    // document never calls into a half-destroyed window.
    doc_.AttachScripts(nullptr);
    doc_.RemoveObserver(this);
}

void CScriptDlg::RestoreGeometry() {
    const ProfileStore& profile = doc_.Profile();
    setGeometry(QRect(
        QPoint(profile.Get(Settings::ScriptWindowLeft), profile.Get(Settings::ScriptWindowTop)),
        QPoint(profile.Get(Settings::ScriptWindowRight),
               profile.Get(Settings::ScriptWindowBottom))));
}

void CScriptDlg::StoreGeometry() {
    ProfileStore& profile = doc_.Profile();
    const QRect rect = geometry();
    // QRect's right() and bottom() are inclusive, matching the corner-to-corner QRect that
    // RestoreGeometry builds, so the stored rectangle comes back the same size.
    profile.Write(Settings::ScriptWindowLeft, rect.left());
    profile.Write(Settings::ScriptWindowTop, rect.top());
    profile.Write(Settings::ScriptWindowRight, rect.right());
    profile.Write(Settings::ScriptWindowBottom, rect.bottom());
}

void CScriptDlg::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    StoreGeometry();
}

void CScriptDlg::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    StoreGeometry();
}

void CScriptDlg::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Hidden, it did not follow the show: it catches up now.
    SyncToFrame(doc_.CurrentFrame());
}

void CScriptDlg::Adopt(std::unique_ptr<QTextDocument> script) {
    // The old document is deleted only after the editor holds the new one, so the editor never
    // points at a freed document.
    QTextDocument* old = script_;
    script_ = script.release();
    script_->setParent(this);
    script_->setModified(false);
    // A new text starts at its top: that is no scrolling of the user's.
    syncing_ = true;
    editor_->setDocument(script_);
    syncing_ = false;
    lastSeenLine_ = 0;
    linesCounted_ = false;
    connect(script_, &QTextDocument::contentsChange, this, [this](int position, int, int added) {
        // Any edit may change wrapping, so the line cache is dropped before the limit is checked.
        linesCounted_ = false;
        RefuseBeyondLimit(position, added);
    });
    delete old;
}

void CScriptDlg::RefuseBeyondLimit(int position, int added) {
    // characterCount() includes the closing paragraph separator, hence the minus one.
    if (added <= 0 || script_->characterCount() - 1 <= kScriptCharacterLimit)
        return;
    // The document cannot change while it tells of a change: the excess goes just after.
    QTimer::singleShot(0, this, [this, position, added, script = script_] {
        // Recomputed when the timer fires, as more edits may have come in between; the captured
        // script pointer makes a document replaced meanwhile a no-op.
        const int over = static_cast<int>(script_->characterCount() - 1 - kScriptCharacterLimit);
        if (script != script_ || over <= 0)
            return;
        QTextCursor cursor(script_);
        // Only the end of the inserted run is cut, never text that was there before. With 131070
        // characters and 5 pasted at 100, over is 3 and positions 102 to 105 go, keeping 2 of the
        // 5.
        cursor.setPosition(position + added - std::min(over, added));
        cursor.setPosition(position + added, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        doc_.Prompts().Beep(BeepKind::Exclamation);
    });
}

bool CScriptDlg::IsModified() const {
    return script_->isModified();
}

void CScriptDlg::SetScriptPath(const std::string& path) {
    scriptPath_ = path;
    setWindowTitle(QString::fromStdString(FileTitle(path)));
    script_->setModified(false);
}

bool CScriptDlg::OfferToSave() {
    // True when unchanged, when the user declines (the changes are dropped) or when the save
    // succeeds.
    return !IsModified() ||
           !doc_.Prompts().AskYesNo(SaveChangesText(hooks_->ScriptPath(), "Script File")) ||
           SaveScript();
}

bool CScriptDlg::LoadScript(const std::optional<std::string>& given) {
    std::optional<std::string> path = given;
    if (!path)
        path = doc_.Prompts().AskOpenFile({kScriptFilter, doc_.DialogFolder(), {}, {}, false});
    if (!path)
        return false;
    std::string error;
    // Read before asking about saving, so an unreadable file leaves the current text in place and
    // asks nothing.
    std::unique_ptr<QTextDocument> script = ReadScriptFile(*path, error);
    if (!script) {
        // ReadScriptFile's message omits the path, so it is put in front here.
        doc_.Prompts().ShowError(*path + " " + error);
        return false;
    }
    if (!OfferToSave())
        return false;
    Adopt(std::move(script));
    SetScriptPath(*path);
    return true;
}

bool CScriptDlg::SaveScript(const std::optional<std::string>& given) {
    std::optional<std::string> path = given;
    if (!path) {
        const bool named = scriptPath_ != kNoScript;
        path = doc_.Prompts().AskSaveFile(
            {kScriptFilter, named ? FolderOf(scriptPath_) : doc_.DialogFolder(),
             named ? FileName(scriptPath_) : std::string(), "rtf", true});
    }
    if (!path)
        return false;
    std::string error;
    if (!WriteScriptFile(*path, *script_, error)) {
        doc_.Prompts().ShowError(*path + " " + error);
        return false;
    }
    // An exported copy keeps the window's path and title, and its modified flag, since
    // SetScriptPath is what clears that flag.
    if (!IsExportedScriptPath(*path))
        SetScriptPath(*path);
    return true;
}

const std::vector<double>& CScriptDlg::LineBottoms() {
    const int width = editor_->viewport()->width();
    // The cache is stale after any text change (linesCounted_ is cleared) or after a width change,
    // which rewraps paragraphs.
    if (linesCounted_ && width == countedWidth_)
        return lineBottoms_;
    lineBottoms_.clear();
    QAbstractTextDocumentLayout* layout = script_->documentLayout();
    for (QTextBlock block = script_->begin(); block.isValid(); block = block.next()) {
        // Asking for a block's place lays the text out that far.
        const double top = layout->blockBoundingRect(block).top();
        const QTextLayout* lines = block.layout();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            // line.y() is relative to its block, so the block's top is added. A block at 40 with a
            // line at 15 of height 15 ends at 70.
            lineBottoms_.push_back(top + line.y() + line.height());
        }
    }
    linesCounted_ = true;
    countedWidth_ = width;
    return lineBottoms_;
}

int CScriptDlg::LineCount() {
    return static_cast<int>(LineBottoms().size());
}

int CScriptDlg::FirstVisibleLine() {
    const std::vector<double>& bottoms = LineBottoms();
    if (bottoms.empty())
        return 0;
    // The first line whose bottom lies below the top of the view, even in part.
    const double top = editor_->verticalScrollBar()->value();
    const auto line = std::upper_bound(bottoms.begin(), bottoms.end(), top);
    return static_cast<int>(std::min(line - bottoms.begin(), std::ssize(bottoms) - 1));
}

void CScriptDlg::ScrollToLine(int line) {
    const std::vector<double>& bottoms = LineBottoms();
    line = std::clamp(line, 0, static_cast<int>(bottoms.size()));
    editor_->verticalScrollBar()->setValue(
        line == 0 ? 0 : static_cast<int>(std::ceil(bottoms[static_cast<size_t>(line - 1)])));
}

void CScriptDlg::FrameChanged(int32_t frame) {
    // A hidden window does not follow; showEvent brings it up to date.
    if (isVisible())
        SyncToFrame(frame);
}

void CScriptDlg::SyncToFrame(int32_t frame) {
    Element* scene = doc_.SceneAt(doc_.CurrentFrame());
    // Moving the show to where the user scrolled: the script is already there.
    if (!scene || leading_)
        return;
    // Runs before lines are counted, since a newly adopted script changes the count.
    FollowSceneScript(*scene, frame);
    const int target = ScriptLineForFrame(frame, scene->StartFrame, scene->EndFrame, LineCount());
    // Already there: no scroll, so the view does not jitter on every frame within one line.
    if (target == FirstVisibleLine())
        return;
    syncing_ = true;
    ScrollToLine(target);
    syncing_ = false;
    // Remembered so that FrameFromScroll compares the next scroll by hand with where the window
    // put itself.
    lastSeenLine_ = FirstVisibleLine();
}

void CScriptDlg::FollowSceneScript(Element& scene, int32_t frame) {
    const Element* element = doc_.FindKindAt(ElementKind::Script, frame, &scene);
    if (!element || element->FilePath().empty() || element->FilePath() == followedScript_ ||
        IsModified())
        return;
    // Set before reading, so a script that cannot be read, or is already shown, is not tried again
    // until the show meets a different one.
    followedScript_ = element->FilePath();
    if (followedScript_ == scriptPath_)
        return;
    std::string error;
    if (auto script = ReadScriptFile(followedScript_, error)) {
        // Adopt puts the view at the top; SyncToFrame then scrolls it to the target line.
        Adopt(std::move(script));
        SetScriptPath(followedScript_);
    }
}

void CScriptDlg::FrameFromScroll() {
    if (syncing_)
        return;
    const int first = FirstVisibleLine();
    if (first == lastSeenLine_)
        return;
    lastSeenLine_ = first;
    const Element* scene = doc_.SceneAt(doc_.CurrentFrame());
    const int lines = LineCount();
    if (!scene || lines <= 0)
        return;
    leading_ = true;
    doc_.GoToFrame(FrameForScriptLine(first, scene->StartFrame, scene->EndFrame, lines), true);
    leading_ = false;
}

void CScriptDlg::ToggleShown() {
    if (isVisible()) {
        hide();
        return;
    }
    // showNormal also restores a minimised window, and raise brings it above its siblings.
    showNormal();
    raise();
}
