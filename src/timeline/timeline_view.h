#pragma once

#include "model/doc_observer.h"
#include "model/keyframe.h"
#include "platform/profile_store.h"
#include "timeline/timeline_editing.h"
#include "timeline/timeline_layout.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QTimer>

class CDoc;
class InfoDialogs;
class TimelineHost;

// The timeline pane: the whole show against time, scrolled sideways and down. It keeps the
// picture of what is visible and paints it again only when the show, the scroll or the size
// changes; the cut line and the rubber band go over a copy of it in the back buffer, so that
// following the current frame during play costs a copy, not a repaint.
//
// A press on a bar starts a 500 ms hold; a press held that long arms a drag (a beep and the
// rubber band), so a quick click always selects and moves the current frame. What presses,
// drags and releases do to the show is the `TimelineEditor`'s; the pane keeps the mouse, the
// hold, the cursors, the scrolling and the painting.
class CTimeline : public QAbstractScrollArea, public DocObserver {
    Q_OBJECT
public:
    static constexpr int kHoldMilliseconds = 500;

    CTimeline(CDoc& doc, TimelineHost& host, InfoDialogs& dialogs, QWidget* parent = nullptr);
    ~CTimeline() override;

    int32_t Scale() const { return editor_.Scale; }
    // The status bar's scale buttons: each writes Timeline/Scale and redraws.
    void HalveScale();
    void DoubleScale();
    bool MovePlay() const { return movePlay_; }
    int32_t ShowLength() const { return layout_.ShowLength; }
    // The frame under a point of the viewport.
    int32_t FrameAt(QPoint point) const;

    // Lays out again and repaints.
    void Redraw();
    // Scrolls so that the frame is visible, makes it current and shows it everywhere.
    void ScrollToFrame(int32_t frame, bool refreshStage);

    const QImage& BackBuffer() const { return buffer_; }
    bool Armed() const { return armed_; }
    const TimelineEditor& Editor() const { return editor_; }

    // DocObserver
    void FrameChanged(int32_t frame) override;
    void RedrawViews() override;

signals:
    // The scale changed: the status bar's scale text follows.
    void ScaleChanged(int32_t scale);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Tab steps between keys here, not between widgets.
    bool focusNextPrevChild(bool) override { return false; }

private:
    void SetScale(int32_t scale);
    void Layout();
    void PaintContent();
    void SetScrollSizes();
    void Arm();
    void ChooseCursor(QPoint point);
    void AutoScroll(QPoint client);
    void MoveToFrame(int32_t frame);

    QPoint ScrollPosition() const;
    QPoint Logical(QPoint client) const { return client + ScrollPosition(); }
    QRect Band() const;

    CDoc& doc_;
    TimelineHost& host_;
    InfoDialogs& dialogs_;
    bool movePlay_ = true; // "Moving Timeline", following Timeline/MovePlay
    SettingWatch movePlayWatch_;
    TimelineLayout layout_;
    QImage content_; // the visible part of the show, without the cut line and band
    bool contentStale_ = true;
    QImage buffer_;
    QTimer holdTimer_;
    bool armed_ = false;
    bool scrolling_ = false; // the view scrolls itself: the current frame stays
    TimelineEditor editor_;
};
