#pragma once

#include "model/doc_observer.h"

#include <QMainWindow>

class CDoc;
class CMonitor;
class CStage;
class InfoColumn;
class QLabel;
class QSplitter;

// The main window. Its client area is split as the program has always laid it out: the stage
// at the top left, the monitor above the transport controls at the top right, and the timeline
// across the bottom.
class CMainFrame : public QMainWindow, public DocObserver {
    Q_OBJECT
public:
    explicit CMainFrame(CDoc& doc);
    ~CMainFrame() override;

    CMonitor& Monitor() { return *monitor_; }
    CStage& Stage() { return *stage_; }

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
    void resizeEvent(QResizeEvent* event) override;

private:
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
};
