#pragma once

#include <QObject>

#include <string>

class CommandSet;
class QLabel;
class QStatusBar;
class QToolButton;

// The timeline's zoom steps: frames per 60 pixels, halved down to 15 or doubled up to 960.
int HalvedTimelineScale(int scale);
int DoubledTimelineScale(int scale);
// What the scale text says for a zoom at a frame rate (x 100): whole seconds per 60 pixels, or
// half a second.
std::string TimelineScaleText(int scale, int frameRate);

// The buttons on the status bar: the transport's reverse, stop and play in the middle, and at
// the right the timeline's zoom buttons either side of the text that names the zoom. They sit
// at fixed places measured from the bar's width, kept there on every resize.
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
    QToolButton* transport_[3];
    QToolButton* scaleDown_;
    QToolButton* scaleUp_;
    QLabel* scaleText_;
};
