#pragma once

#include "model/doc_observer.h"

#include <QMainWindow>

class CDoc;
class QLabel;

// The main window. Its client area is split as the program has always laid it out: the stage
// at the top left, the monitor above the transport controls at the top right, and the timeline
// across the bottom.
class CMainFrame : public QMainWindow, public DocObserver {
    Q_OBJECT
public:
    explicit CMainFrame(CDoc& doc);
    ~CMainFrame() override;

    // DocObserver
    void TitleChanged(const std::string& title) override;
    void RedrawViews() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* MakePane(const QString& name);

    CDoc& doc_;
    QLabel* summary_ = nullptr;
};
