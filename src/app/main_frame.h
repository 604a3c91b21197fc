#pragma once

#include "model/doc_observer.h"
#include "platform/profile_store.h"

#include <QMainWindow>

#include <memory>
#include <optional>
#include <vector>

class BatchRecorder;
class CDoc;
class Element;
class CommandSet;
class CMonitor;
class CMView;
class CScriptDlg;
class CStage;
class CTimeline;
class InfoColumn;
class MainPlayerHost;
class MainTimelineHost;
class Player;
class PromptTimecodeAsker;
class QLabel;
class QSplitter;
class QToolBar;
class StatusBarControls;
class StoryboardCommands;

class QtFramePrompter;
class QtInfoDialogs;
class SteadyPlayClock;

// The main window. Its client area is split so that the plan and the camera's picture stand
// side by side, where a user compares them while editing: the stage at the top left, the
// monitor above the transport controls at the top right, and the timeline across the bottom.
class CMainFrame : public QMainWindow, public DocObserver {
    Q_OBJECT
public:
    // The picture edition has no set menu and stages pictures straight down.
    explicit CMainFrame(CDoc& doc, bool pictureEdition = false);
    ~CMainFrame() override;

    CMonitor& Monitor() { return *monitor_; }
    CStage& Stage() { return *stage_; }
    CommandSet& Commands() { return *commands_; }
    QToolBar& ToolBar() { return *toolbar_; }

    // Opens a show, a set or a picture by its type (the command line, dropped files and the
    // recent-file list come here); a show that opens goes to the top of the recent files. A
    // screenplay becomes a new show.
    void OpenFile(const std::string& path);
    // The toolbar's wall and floor buttons are there only outside rostrum mode.
    void ShowPanelButtons();
    CTimeline& Timeline() { return *timeline_; }
    CMView& Transport() { return *transport_; }
    ::Player& Player() { return *player_; }
    InfoColumn& Info() { return *info_; }
    CScriptDlg& Script() { return *script_; }
    // The program's name and timecode prompts, as dialogs over this window.
    QtFramePrompter& Prompts() { return *prompts_; }
    // Batch Record/AVI: `BatchRecord` runs the command with shows already listed.
    BatchRecorder& Batch() { return *batch_; }
    void BatchRecord(const std::vector<std::string>& shows);

    // Sizes the stage column and the top row; the monitor keeps the show's picture shape and
    // the transport pane takes what is left below it. A negative size keeps the present one.
    void SetPaneSizes(int stageWidth, int stageHeight);
    // Puts the window where it was last closed, pulled back onto the screen.
    void RestoreGeometry();

    // DocObserver
    void FrameChanged(int32_t frame) override;
    void TitleChanged(const std::string& title) override;
    void RedrawViews() override;
    void UndoChanged() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void MakeMenuAndToolBar(bool pictureEdition);
    void WireFileCommands();
    void WireEditCommands();
    void WireFlipCommands();
    void WireViewCommands();
    void WireSetAndActorCommands();
    void WireHelpCommands();
    void WireScriptCommands();
    // Add Script: a script over the whole scene under the current frame, shown at once.
    void AddScript();
    // Import Screenplay: a new show from the screenplay given, or from one the user chooses.
    void ImportScreenplayFrom(const std::optional<std::string>& path);
    void RefreshRecentFiles();
    std::string RecentFile(int index) const;
    void FollowPlayerSettings();
    void FlipRostrumMode();
    void FlipCameraPath();
    void MakeTimeline();
    void MakeTransport();
    // During play, whether an input goes on: the transport's own controls take theirs, and a
    // left press in the timeline asks the player to play on from the frame under it.
    bool TakesPlayInput(QObject* receiver, const QEvent& event);
    // The status bar names the scene under the current frame and gives its time.
    void ShowSceneAndTime();
    // The status bar's reverse, stop and play buttons sit in its middle.
    void PlaceMirrorButtons();
    // The info column sits at the left of the timeline pane, 32 pixels wide, from 155 pixels
    // above its bottom to 12 above, inset by 3.
    void PlaceInfoColumn();
    // The top row's height for a window with this geometry when none has been saved.
    int DefaultTopRowHeight(const QRect& window) const;

    CDoc& doc_;
    QSplitter* outer_ = nullptr;
    QSplitter* topRow_ = nullptr;
    QSplitter* rightColumn_ = nullptr;
    CMonitor* monitor_ = nullptr;
    CStage* stage_ = nullptr;
    std::unique_ptr<QtFramePrompter> prompts_;
    std::unique_ptr<PromptTimecodeAsker> asker_;
    std::unique_ptr<QtInfoDialogs> infoDialogs_;
    std::unique_ptr<MainTimelineHost> timelineHost_;
    std::unique_ptr<MainPlayerHost> playerHost_;
    std::unique_ptr<SteadyPlayClock> clock_;
    std::unique_ptr<::Player> player_;
    std::unique_ptr<BatchRecorder> batch_;
    CTimeline* timeline_ = nullptr;
    CMView* transport_ = nullptr;
    std::vector<QWidget*> mirrors_;
    InfoColumn* info_ = nullptr;
    CScriptDlg* script_ = nullptr;
    QLabel* summary_ = nullptr;
    bool settingPanes_ = false;
    CommandSet* commands_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    StatusBarControls* statusControls_ = nullptr;
    std::vector<SettingWatch> watches_;
    std::unique_ptr<StoryboardCommands> storyboards_;
};
