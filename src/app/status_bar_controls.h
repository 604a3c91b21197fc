#pragma once

#include <QObject>

#include <string>

class CommandSet;
class QLabel;
class QStatusBar;
class QToolButton;

// The timeline's zoom buttons at the right of the status bar, either side of the text that
// names the zoom, kept at fixed places from the bar's right end on every resize. (The
// transport's mirror buttons in its middle come with the transport pane.)
class StatusBarControls : public QObject {
    Q_OBJECT
public:
    StatusBarControls(QStatusBar& bar, CommandSet& commands);

    void SetScaleText(int scale, int frameRate);
    QLabel* ScaleText() const { return scaleText_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();

    QStatusBar& bar_;
    QToolButton* scaleDown_;
    QToolButton* scaleUp_;
    QLabel* scaleText_;
};
