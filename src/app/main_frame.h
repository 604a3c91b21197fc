#pragma once

#include "model/doc_observer.h"

#include <QMainWindow>

class CDoc;
class Element;
class CommandSet;
class CMonitor;
class CStage;
class InfoColumn;
class QLabel;
class QSplitter;
class QToolBar;
class StatusBarControls;

// Settings whose owners (stage editing, the timeline, the transport pane) are not part of the
// window yet: the frame keeps the flags its menu shows and flips, read from and written to the
// profile like every other; each owner reads its own at start-up.
struct PendingFlags {
    bool ShowOnDrag = true;
    bool GridSnap = false;
    bool MovePlay = true;
    bool MoveCamera = false;
    bool PlayAudio = true;
};

// The main window. Its client area is split as the program has always laid it out: the stage
// at the top left, the monitor above the transport controls at the top right, and the timeline
// across the bottom.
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
    const PendingFlags& Pending() const { return pending_; }

    // Opens a show, a set or a picture by its type (the command line, dropped files and the
    // recent-file list come here); a show that opens goes to the top of the recent files.
    void OpenFile(const std::string& path);
    // The toolbar's wall and floor buttons are there only outside rostrum mode.
    void ShowPanelButtons();

    // Sizes the stage column and the top row; the monitor keeps the show's picture shape and
    // the transport pane takes what is left below it. A negative size keeps the present one.
    void SetPaneSizes(int stageWidth, int stageHeight);
    // Puts the window where it was last closed, pulled back onto the screen.
    void RestoreGeometry();

    // DocObserver
    void TitleChanged(const std::string& title) override;
    void RedrawViews() override;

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
    void RefreshRecentFiles();
    std::string RecentFile(int index) const;
    void FlipRostrumMode();
    void FlipCameraPath();
    void SetTimelineScale(int scale);
    void DropUnloadedActor(Element& scene, bool say);
    QWidget* MakePane(const QString& name);
    // The info column sits at the left of the timeline pane, 32 pixels wide, from 155 pixels
    // above its bottom to 12 above, inset by 3.
    void PlaceInfoColumn();

    CDoc& doc_;
    QSplitter* outer_ = nullptr;
    QSplitter* topRow_ = nullptr;
    QSplitter* rightColumn_ = nullptr;
    CMonitor* monitor_ = nullptr;
    CStage* stage_ = nullptr;
    QWidget* timeline_ = nullptr;
    InfoColumn* info_ = nullptr;
    QLabel* summary_ = nullptr;
    bool settingPanes_ = false;
    CommandSet* commands_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    StatusBarControls* statusControls_ = nullptr;
    PendingFlags pending_;
};
