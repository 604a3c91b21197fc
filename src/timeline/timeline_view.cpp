/*
 * Hosts the timeline in a scroll area and ties the painter, the layout and the TimelineEditor to
 * Qt's events. The painted show is cached in content_ until a layout, a resize or a scroll marks
 * it stale. Each paint copies the cache into buffer_ and draws the cut line and the armed rubber
 * band on that copy. A press on a bar starts holdTimer_, whose timeout arms a drag; mouse moves
 * then step the drag and the release drops it. The scrolling_ flag marks the scrolls the view
 * makes itself, so only a user's horizontal scroll scrubs the current frame.
 */
#include "timeline/timeline_view.h"

#include "model/doc.h"
#include "platform/profile_store.h"
#include "platform/prompter.h"
#include "platform/settings_keys.h"
#include "timeline/time_scale.h"
#include "timeline/timeline_cursors.h"
#include "timeline/timeline_hits.h"
#include "timeline/timeline_host.h"
#include "timeline/timeline_painter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int kAutoScrollX = 20;
constexpr int kAutoScrollY = 12;

} // namespace

CTimeline::CTimeline(CDoc& doc, TimelineHost& host, InfoDialogs& dialogs, QWidget* parent)
    : QAbstractScrollArea(parent), doc_(doc), host_(host), dialogs_(dialogs), editor_(doc) {
    ProfileStore& profile = doc_.Profile();
    // The scale is stored per frame rate and clamped to 15–960 frames on reading, so a bad profile
    // value can't reach the layout.
    editor_.Scale = std::clamp(profile.Get(Settings::TimelineScale(doc_.FrameRate)), 15, 960);
    movePlay_ = profile.Get(Settings::MovePlay) != 0;
    // The watch keeps movePlay_ in step whenever the setting changes elsewhere.
    movePlayWatch_ =
        profile.OnChange(Settings::MovePlay, [this](int value) { movePlay_ = value != 0; });
    doc_.TimelineScale = editor_.Scale;
    holdTimer_.setSingleShot(true);
    holdTimer_.setInterval(kHoldMilliseconds);
    connect(&holdTimer_, &QTimer::timeout, this, &CTimeline::Arm);
    setFocusPolicy(Qt::StrongFocus);
    // Mouse tracking is needed because ChooseCursor runs on moves made with no button held.
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    doc_.AddObserver(this);
    // Layout runs last, once the viewport and the scroll bars exist.
    Layout();
}

CTimeline::~CTimeline() {
    doc_.RemoveObserver(this);
}

// ---- scale and layout

void CTimeline::SetScale(int32_t scale) {
    editor_.Scale = scale;
    doc_.TimelineScale = scale;
    // The write is keyed by the current frame rate, so each rate keeps its own scale.
    doc_.Profile().Write(Settings::TimelineScale(doc_.FrameRate), scale);
    emit ScaleChanged(scale);
    editor_.Reselect();
    Redraw();
}

void CTimeline::HalveScale() {
    SetScale(HalvedScale(editor_.Scale));
}

void CTimeline::DoubleScale() {
    SetScale(DoubledScale(editor_.Scale));
}

void CTimeline::Layout() {
    layout_ = LayOutTimeline(doc_, editor_.Scale, viewport()->size());
    SetScrollSizes();
}

void CTimeline::SetScrollSizes() {
    const QSize client = viewport()->size();
    const bool wasScrolling = scrolling_;
    // Changing a range can clamp a bar's value and call scrollContentsBy; scrolling_ stops that
    // from scrubbing. The previous value is put back, not false, so a caller that has already set
    // the flag keeps it.
    scrolling_ = true;
    horizontalScrollBar()->setRange(0, std::max(0, layout_.LayoutRect.width() - client.width()));
    verticalScrollBar()->setRange(0, std::max(0, layout_.LayoutRect.height() - client.height()));
    // A horizontal page is the width of Scale frames, and one arrow step is one jog.
    horizontalScrollBar()->setPageStep(FrameToX(editor_.Scale, editor_.Scale));
    verticalScrollBar()->setPageStep(std::max(1, layout_.InnerRect.height()));
    horizontalScrollBar()->setSingleStep(FrameToX(host_.JogAmount(), editor_.Scale));
    verticalScrollBar()->setSingleStep(kRowHeight);
    scrolling_ = wasScrolling;
}

void CTimeline::Redraw() {
    Layout();
    contentStale_ = true;
    host_.ShowTime(doc_.CurrentFrame());
    viewport()->update();
}

int32_t CTimeline::FrameAt(QPoint point) const {
    return XToFrame(Logical(point).x(), editor_.Scale);
}

QPoint CTimeline::ScrollPosition() const {
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

// ---- drawing

// The rubber band in client coordinates, clipped to the inner rectangle; empty when unarmed.
QRect CTimeline::Band() const {
    if (!armed_)
        return {};
    // SelRect is in logical coordinates; subtracting the scroll position puts it in client
    // coordinates.
    return editor_.SelRect.translated(-ScrollPosition()).intersected(layout_.InnerRect);
}

void CTimeline::PaintContent() {
    const QSize size = viewport()->size();
    // The image is only recreated when the size changes; otherwise it is refilled and repainted in
    // place.
    if (content_.size() != size)
        content_ = QImage(size, QImage::Format_RGB32);
    // The layout leaves the bottom row to the background, as the printed timeline does.
    content_.fill(Qt::white);
    QPainter painter(&content_);
    // Translating by the scroll position lets the painter draw in logical coordinates, with the
    // visible part being the rectangle at the scroll position of viewport size.
    painter.translate(-ScrollPosition());
    TimelineLook look;
    look.Scale = editor_.Scale;
    // LoopRange fills in the start and end frames and tells whether looping is on.
    look.LoopOn = host_.LoopRange(look.LoopStart, look.LoopEnd);
    TimelinePainter(doc_, look)
        .Paint(Surface(painter), layout_.LayoutRect, QRect(ScrollPosition(), size));
    contentStale_ = false;
}

void CTimeline::paintEvent(QPaintEvent*) {
    if (contentStale_ || content_.size() != viewport()->size())
        PaintContent();
    // The deep copy keeps the cut line and the XOR band off the cache, so the next frame during
    // play needs a copy, not a repaint.
    buffer_ = content_.copy();
    {
        QPainter painter(&buffer_);
        DrawCutLine(Surface(painter), CutLineRect(doc_.CurrentFrame(), editor_.Scale,
                                                  layout_.InnerRect, ScrollPosition().x()));
        if (const QRect band = Band(); !band.isEmpty())
            XorRect(Surface(painter), band, 2);
    }
    QPainter(viewport()).drawImage(0, 0, buffer_);
}

void CTimeline::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    Layout();
    contentStale_ = true;
}

// Dragging the scroll bar scrubs: the frame in the middle of the view becomes current.
void CTimeline::scrollContentsBy(int dx, int) {
    // Any scroll makes the cache stale, because it holds only the visible part.
    contentStale_ = true;
    if (dx != 0 && !scrolling_) {
        // The frame at the middle of the inner width becomes current: at scroll x 600 with an
        // inner width of 400, it is the frame at x 800. Vertical scrolls never scrub.
        MoveToFrame(XToFrame(ScrollPosition().x() + layout_.InnerRect.width() / 2, editor_.Scale));
        host_.ShowTime(doc_.CurrentFrame());
    }
    viewport()->update();
}

void CTimeline::MoveToFrame(int32_t frame) {
    doc_.MoveTo(std::max(0, frame), false);
}

void CTimeline::ScrollToFrame(int32_t frame, bool refreshStage) {
    const int x = FrameToX(frame, editor_.Scale);
    const int scrollX = ScrollPosition().x();
    scrolling_ = true;
    // A frame past the right edge is scrolled to the left side of the view, and one before the
    // left edge to the right side. QScrollBar clamps values beyond its range.
    if (x > scrollX + RightEdge(layout_.InnerRect))
        horizontalScrollBar()->setValue(std::max(0, x));
    else if (x < scrollX)
        horizontalScrollBar()->setValue(std::max(0, x - layout_.InnerRect.width()));
    scrolling_ = false;
    // Frames below 1 are made 0 before the document moves.
    MoveToFrame(frame < 1 ? 0 : frame);
    host_.ShowTime(doc_.CurrentFrame());
    viewport()->update();
    if (refreshStage)
        host_.RefreshStage();
}

void CTimeline::FrameChanged(int32_t) {
    viewport()->update();
}

void CTimeline::RedrawViews() {
    editor_.Reselect();
    Redraw();
}

// ---- the mouse

void CTimeline::mousePressEvent(QMouseEvent* event) {
    const QPoint point = Logical(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        const TimelineEditor::Press press = editor_.ButtonDown(point, layout_.InnerRect);
        // A press off any bar starts no hold, so it can never arm a drag.
        if (!press.onBar)
            return;
        holdTimer_.start();
        host_.ShowTime(press.shownFrame);
        if (press.key)
            host_.ShowKeyInfo(*press.key);
    } else if (event->button() == Qt::RightButton) {
        if (editor_.RightPress(point, event->modifiers() & Qt::ShiftModifier, dialogs_))
            Redraw();
    }
}

void CTimeline::Arm() {
    armed_ = true;
    doc_.Prompts().Beep(BeepKind::Information);
    viewport()->update();
}

void CTimeline::mouseMoveEvent(QMouseEvent* event) {
    const QPoint client = event->position().toPoint();
    // Moves with the button held while armed drag; moves while unarmed only pick the cursor; armed
    // moves without the button do nothing.
    if (armed_ && (event->buttons() & Qt::LeftButton)) {
        host_.ShowTime(editor_.BandFrame());
        // Scrolling happens before DragStep so that the step converts the point with the new
        // scroll position. Auto-scroll only advances on mouse moves.
        AutoScroll(client);
        editor_.DragStep(Logical(client), layout_);
        viewport()->update();
    } else if (!armed_) {
        ChooseCursor(Logical(client));
    }
}

void CTimeline::AutoScroll(QPoint client) {
    // The edge zone is 6 units inside the inner rectangle; each move beyond it scrolls 20 units
    // sideways or 12 down. A key drag never scrolls vertically.
    const QRect inner = layout_.InnerRect.adjusted(6, 6, -6, -6);
    QScrollBar* across = horizontalScrollBar();
    QScrollBar* down = verticalScrollBar();
    scrolling_ = true;
    if (client.x() > inner.right())
        across->setValue(across->value() + kAutoScrollX);
    else if (client.x() < inner.left())
        across->setValue(std::max(0, across->value() - kAutoScrollX));
    if (editor_.DragMode != TimelineEditor::KeyDrag) {
        if (client.y() > inner.bottom())
            down->setValue(down->value() + kAutoScrollY);
        else if (client.y() < inner.top())
            down->setValue(std::max(0, down->value() - kAutoScrollY));
    }
    scrolling_ = false;
}

void CTimeline::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // Stopping the timer here means a release before the hold ends always counts as a click.
    holdTimer_.stop();
    const QPoint client = event->position().toPoint();
    const QPoint point = Logical(client);
    const int32_t frame = XToFrame(point.x(), editor_.Scale);
    if (!armed_) {
        // Only a click above the inner rectangle's bottom selects. Any unarmed release then makes
        // the frame a key with Ctrl, or jumps to that frame otherwise.
        if (client.y() < BottomEdge(layout_.InnerRect)) {
            editor_.Click(point, event->modifiers() & Qt::ShiftModifier);
            Redraw();
        }
        if (event->modifiers() & Qt::ControlModifier)
            editor_.KeyFrameAt(frame);
        else
            ScrollToFrame(frame, true);
        return;
    }
    armed_ = false;
    // The stage is refreshed only when the drop changed the show; the view is redrawn and the
    // frame made current either way.
    if (editor_.Drop(point))
        host_.RefreshStage();
    Redraw();
    ScrollToFrame(frame, true);
}

void CTimeline::ChooseCursor(QPoint point) {
    Element* element = ElementAt(doc_, editor_.Scale, point.x(), point.y(), false);
    // With no element under the point, or an unselected element with no key under it, the cursor
    // is left as it is.
    if (!element)
        return;
    const QRect& selected = editor_.SelRect;
    if (editor_.KeyUnder(element, point, false) >= 0) {
        viewport()->setCursor(TimelineCursorShape(TimelineCursor::Camera));
    } else if (element->Selected()) {
        TimelineCursor shape = TimelineCursor::OpenHand;
        // Both the point and SelRect are logical; within 7 units of either end of the selection
        // the cursor points at that end.
        if (point.x() - selected.left() < 7)
            shape = TimelineCursor::PointLeft;
        else if (RightEdge(selected) - point.x() < 7)
            shape = TimelineCursor::PointRight;
        viewport()->setCursor(TimelineCursorShape(shape));
    }
}

// ---- keys

void CTimeline::keyPressEvent(QKeyEvent* event) {
    const int32_t now = doc_.CurrentFrame();
    // Right arrow, keypad plus and Page Down stop at ShowLength; End goes to ShowLength − 1.
    const int32_t last = layout_.ShowLength;
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    auto go = [&](int32_t frame) { ScrollToFrame(frame, true); };
    switch (event->key()) {
    case Qt::Key_Shift:
        doc_.ShiftDown = true;
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Backtab, or Tab with Shift held, searches in the other direction; ShiftDown is kept on
        // the document by the Shift key's press and release.
        go(doc_.KeyFrameNear(now, doc_.ShiftDown || event->key() == Qt::Key_Backtab));
        break;
    case Qt::Key_Left:
        go(std::max(0, now - host_.JogAmount()));
        break;
    case Qt::Key_Right:
        go(std::min(last, now + host_.JogAmount()));
        break;
    case Qt::Key_Minus:
        if (keypad)
            go(std::max(0, now - 1));
        break;
    case Qt::Key_Plus:
        if (keypad)
            go(std::min(last, now + 1));
        break;
    case Qt::Key_PageUp:
        // Page Up and Page Down move by Scale frames, the span of one band.
        go(std::max(0, now - editor_.Scale));
        break;
    case Qt::Key_PageDown:
        go(std::min(last, now + editor_.Scale));
        break;
    case Qt::Key_Home:
        go(0);
        break;
    case Qt::Key_End:
        go(last - 1);
        break;
    case Qt::Key_Up:
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Down:
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case Qt::Key_P:
        host_.Play(1);
        break;
    case Qt::Key_R:
        host_.Play(-1);
        break;
    case Qt::Key_0:
    case Qt::Key_O:
        // 0 and O both restart play forward from frame 0.
        doc_.SetCurrentFrame(0);
        host_.Play(1);
        break;
    case Qt::Key_Delete:
        doc_.DeleteSelectedElements();
        break;
    default:
        // Unhandled keys go to the scroll area's own handling.
        QAbstractScrollArea::keyPressEvent(event);
        break;
    }
}

void CTimeline::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Shift)
        doc_.ShiftDown = false;
    QAbstractScrollArea::keyReleaseEvent(event);
}

// Losing the focus stands for losing the mouse: the drag is off without erasing the band.
void CTimeline::focusOutEvent(QFocusEvent* event) {
    // ShiftDown is cleared because the Shift key's release may go to another widget.
    doc_.ShiftDown = false;
    armed_ = false;
    holdTimer_.stop();
    QAbstractScrollArea::focusOutEvent(event);
}
