#include "timeline/timeline_view.h"

#include "model/doc.h"
#include "model/info_dialog_calls.h"
#include "model/info_dialogs.h"
#include "model/media_hooks.h"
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
    : QAbstractScrollArea(parent), doc_(doc), host_(host), dialogs_(dialogs) {
    ProfileStore& profile = doc_.Profile();
    scale_ = std::clamp(profile.Get(Settings::TimelineScale(doc_.FrameRate)), 15, 960);
    movePlay_ = profile.Get(Settings::MovePlay) != 0;
    movePlayWatch_ =
        profile.OnChange(Settings::MovePlay, [this](int value) { movePlay_ = value != 0; });
    doc_.TimelineScale = scale_;
    holdTimer_.setSingleShot(true);
    holdTimer_.setInterval(kHoldMilliseconds);
    connect(&holdTimer_, &QTimer::timeout, this, &CTimeline::Arm);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    doc_.AddObserver(this);
    Layout();
}

CTimeline::~CTimeline() {
    doc_.RemoveObserver(this);
}

// ---- scale and layout

void CTimeline::SetScale(int32_t scale) {
    scale_ = scale;
    doc_.TimelineScale = scale;
    doc_.Profile().Write(Settings::TimelineScale(doc_.FrameRate), scale);
    emit ScaleChanged(scale);
    selRect_ = ComputeSelectionRect(doc_, scale_);
    Redraw();
}

void CTimeline::HalveScale() {
    SetScale(HalvedScale(scale_));
}

void CTimeline::DoubleScale() {
    SetScale(DoubledScale(scale_));
}

void CTimeline::Layout() {
    layout_ = LayOutTimeline(doc_, scale_, viewport()->size());
    SetScrollSizes();
}

void CTimeline::SetScrollSizes() {
    const QSize client = viewport()->size();
    const bool wasScrolling = scrolling_;
    scrolling_ = true;
    horizontalScrollBar()->setRange(0, std::max(0, layout_.LayoutRect.width() - client.width()));
    verticalScrollBar()->setRange(0, std::max(0, layout_.LayoutRect.height() - client.height()));
    horizontalScrollBar()->setPageStep(FrameToX(scale_, scale_));
    verticalScrollBar()->setPageStep(std::max(1, layout_.InnerRect.height()));
    horizontalScrollBar()->setSingleStep(FrameToX(host_.JogAmount(), scale_));
    verticalScrollBar()->setSingleStep(kRowHeight);
    scrolling_ = wasScrolling;
}

void CTimeline::Redraw() {
    Layout();
    contentStale_ = true;
    host_.ShowTime(doc_.CurrentFrame);
    viewport()->update();
}

int32_t CTimeline::FrameAt(QPoint point) const {
    return XToFrame(Logical(point).x(), scale_);
}

QPoint CTimeline::ScrollPosition() const {
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

// ---- drawing

// The rubber band in client coordinates, clipped to the inner rectangle; empty when unarmed.
QRect CTimeline::Band() const {
    if (!armed_)
        return {};
    return selRect_.translated(-ScrollPosition()).intersected(layout_.InnerRect);
}

void CTimeline::PaintContent() {
    const QSize size = viewport()->size();
    if (content_.size() != size)
        content_ = QImage(size, QImage::Format_RGB32);
    // The layout leaves the bottom row to the background, as the printed timeline does.
    content_.fill(Qt::white);
    QPainter painter(&content_);
    painter.translate(-ScrollPosition());
    TimelineLook look;
    look.Scale = scale_;
    look.LoopOn = host_.LoopRange(look.LoopStart, look.LoopEnd);
    TimelinePainter(doc_, look)
        .Paint(Surface(painter), layout_.LayoutRect, QRect(ScrollPosition(), size));
    contentStale_ = false;
}

void CTimeline::paintEvent(QPaintEvent*) {
    if (contentStale_ || content_.size() != viewport()->size())
        PaintContent();
    buffer_ = content_.copy();
    {
        QPainter painter(&buffer_);
        DrawCutLine(Surface(painter), CutLineRect(doc_.CurrentFrame, scale_, layout_.InnerRect,
                                                  ScrollPosition().x()));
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
    contentStale_ = true;
    if (dx != 0 && !scrolling_) {
        MoveToFrame(XToFrame(ScrollPosition().x() + layout_.InnerRect.width() / 2, scale_));
        host_.ShowTime(doc_.CurrentFrame);
    }
    viewport()->update();
}

void CTimeline::MoveToFrame(int32_t frame) {
    doc_.CurrentFrame = std::max(0, frame);
    doc_.GoToFrame(doc_.CurrentFrame, false);
}

void CTimeline::ScrollToFrame(int32_t frame, bool refreshStage) {
    const int x = FrameToX(frame, scale_);
    const int scrollX = ScrollPosition().x();
    scrolling_ = true;
    if (x > scrollX + RightEdge(layout_.InnerRect))
        horizontalScrollBar()->setValue(std::max(0, x));
    else if (x < scrollX)
        horizontalScrollBar()->setValue(std::max(0, x - layout_.InnerRect.width()));
    scrolling_ = false;
    MoveToFrame(frame < 1 ? 0 : frame);
    host_.ShowTime(doc_.CurrentFrame);
    viewport()->update();
    if (refreshStage)
        host_.RefreshStage();
}

void CTimeline::FrameChanged(int32_t) {
    viewport()->update();
}

void CTimeline::RedrawViews() {
    selRect_ = ComputeSelectionRect(doc_, scale_);
    Redraw();
}

// ---- the mouse

void CTimeline::mousePressEvent(QMouseEvent* event) {
    const QPoint point = Logical(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        PressLeft(point);
    else if (event->button() == Qt::RightButton)
        PressRight(point, event->modifiers() & Qt::ShiftModifier);
}

void CTimeline::PressLeft(QPoint point) {
    pressPoint_ = point;
    grabOffset_ = point - selRect_.topLeft();
    const int32_t frame = XToFrame(point.x(), scale_);
    Element* element = ElementAt(doc_, scale_, point.x(), point.y(), false);
    if (!element)
        return;
    holdTimer_.start();
    if (point.x() - selRect_.left() < 6) {
        dragMode_ = StartEdge;
    } else if (RightEdge(selRect_) - point.x() < 12) {
        dragMode_ = EndEdge;
        grabOffset_.setX(point.x() - RightEdge(selRect_));
    } else {
        dragMode_ = WholeBar;
    }
    host_.ShowTime(XToFrame(dragMode_ == EndEdge ? RightEdge(selRect_) : selRect_.left(), scale_));
    if (KeyUnder(element, point, true) >= 0) {
        dragMode_ = KeyDrag;
        const int x = FrameToX(frame, scale_);
        selRect_ = EdgeBox(x, layout_.InnerRect.top(), x + 1, BottomEdge(layout_.InnerRect));
        grabOffset_ = QPoint(selRect_.left(), point.y());
        KeyFrame first;
        if (doc_.CameraOf(element)->GetKey(0, first))
            host_.ShowKeyInfo(first);
    }
}

// A scene's keys are marked in its camera row: a press on the scene's own bar is on the bar, so
// that its start edge, where the first camera key always lies, can be dragged.
int CTimeline::KeyUnder(Element* element, QPoint point, bool loose) {
    if (element && element->Kind() == ElementKind::Scene && point.y() < kCameraRow)
        return -1;
    return KeyIndexAt(doc_, scale_, element, point.x(), loose);
}

void CTimeline::Arm() {
    armed_ = true;
    doc_.Prompts().Beep(BeepKind::Information);
    viewport()->update();
}

void CTimeline::mouseMoveEvent(QMouseEvent* event) {
    const QPoint client = event->position().toPoint();
    if (armed_ && (event->buttons() & Qt::LeftButton))
        DragStep(client);
    else if (!armed_)
        ChooseCursor(Logical(client));
}

void CTimeline::AutoScroll(QPoint client) {
    const QRect inner = layout_.InnerRect.adjusted(6, 6, -6, -6);
    QScrollBar* across = horizontalScrollBar();
    QScrollBar* down = verticalScrollBar();
    scrolling_ = true;
    if (client.x() > inner.right())
        across->setValue(across->value() + kAutoScrollX);
    else if (client.x() < inner.left())
        across->setValue(std::max(0, across->value() - kAutoScrollX));
    if (dragMode_ != KeyDrag) {
        if (client.y() > inner.bottom())
            down->setValue(down->value() + kAutoScrollY);
        else if (client.y() < inner.top())
            down->setValue(std::max(0, down->value() - kAutoScrollY));
    }
    scrolling_ = false;
}

void CTimeline::DragStep(QPoint client) {
    host_.ShowTime(XToFrame(dragMode_ == EndEdge ? RightEdge(selRect_) : selRect_.left(), scale_));
    AutoScroll(client);
    const QPoint point = Logical(client);
    QRect rect = selRect_;
    // A scene's band stays on the scene; any other moves in whole rows and is one row high.
    if (rect.height() != 23) {
        const int v = point.y() - grabOffset_.y() - 1;
        rect =
            EdgeBox(rect.left(), v - v % kRowHeight + 4, RightEdge(rect), v - v % kRowHeight + 16);
    }
    switch (dragMode_) {
    case StartEdge: {
        const int left = std::max(30, std::min(point.x() - grabOffset_.x(), RightEdge(rect) - 6));
        rect = EdgeBox(left, rect.top(), RightEdge(rect), BottomEdge(rect));
        break;
    }
    case EndEdge: {
        const int right = std::min(std::max(point.x() - grabOffset_.x(), rect.left() + 6),
                                   RightEdge(layout_.LayoutRect));
        rect = EdgeBox(rect.left(), rect.top(), right, BottomEdge(rect));
        break;
    }
    case WholeBar:
        rect.moveLeft(point.x() - grabOffset_.x());
        break;
    default:
        rect.moveTopLeft({point.x(), layout_.InnerRect.top()});
        break;
    }
    selRect_ = rect;
    viewport()->update();
}

void CTimeline::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        ReleaseLeft(event->position().toPoint(), event->modifiers());
}

void CTimeline::ReleaseLeft(QPoint client, Qt::KeyboardModifiers modifiers) {
    holdTimer_.stop();
    const QPoint point = Logical(client);
    const int32_t frame = XToFrame(point.x(), scale_);
    if (!armed_) {
        if (client.y() < BottomEdge(layout_.InnerRect))
            Click(point, modifiers);
        if (modifiers & Qt::ControlModifier) {
            doc_.CurrentFrame = frame;
            doc_.SetKeyFrame(frame, false);
        } else {
            ScrollToFrame(frame, true);
        }
        return;
    }
    armed_ = false;
    ReleaseArmed(point);
    selRect_ = ComputeSelectionRect(doc_, scale_);
    Redraw();
    ScrollToFrame(frame, true);
}

void CTimeline::Click(QPoint point, Qt::KeyboardModifiers modifiers) {
    Element* element = ElementAt(doc_, scale_, point.x(), point.y(), false);
    if (!element || !(modifiers & Qt::ShiftModifier))
        SelectAll(doc_, false);
    if (element)
        element->SetSelected(!element->Selected());
    selRect_ = ComputeSelectionRect(doc_, scale_);
    Redraw();
}

void CTimeline::ReleaseArmed(QPoint point) {
    if (dragMode_ == KeyDrag) {
        DropKey();
        return;
    }
    Element* pressed = ElementAt(doc_, scale_, point.x(), pressPoint_.y(), true);
    Element* dropped = ElementAt(doc_, scale_, point.x(), selRect_.top() + 1, true);
    if (dropped != pressed) {
        // A band dropped on another row: the pressed element is drawn before that one.
        if (pressed && dropped && pressed->Parent() && pressed->Parent() == dropped->Parent()) {
            doc_.SaveUndo(pressed->Parent());
            pressed->Parent()->MoveChildBefore(pressed, dropped);
        }
        return;
    }
    if (point.y() > kFirstChildRow)
        return;
    switch (dragMode_) {
    case StartEdge:
        RetimeSelected(XToFrame(selRect_.left(), scale_), -1, true);
        break;
    case EndEdge:
        RetimeSelected(-1, XToFrame(RightEdge(selRect_), scale_), true);
        break;
    default: {
        const int32_t offset = XToFrame(point.x() - pressPoint_.x() + 30, scale_);
        RetimeSelected(offset, offset, false);
        break;
    }
    }
}

void CTimeline::RetimeSelected(int32_t start, int32_t end, bool absolute) {
    for (int i = 0; i < doc_.SceneCount(); ++i) {
        Element& scene = *doc_.Scene(i);
        if (scene.Selected()) {
            doc_.SaveUndo(&scene);
            for (int j = 0; j < scene.ChildCount(); ++j)
                doc_.SaveUndo(scene.GetChild(j));
            doc_.SetRange(scene, start, end, doc_.ScaleKeys, absolute, true);
            continue;
        }
        for (int j = 0; j < scene.ChildCount(); ++j) {
            Element& child = *scene.GetChild(j);
            if (!child.Selected())
                continue;
            doc_.SaveUndo(&child);
            doc_.SetRange(child, start, end, doc_.ScaleKeys, absolute, true);
        }
    }
}

// A dragged key takes the frame it was dropped at, or is deleted when dropped within 3 frames
// of its element's start or at or past its end. The first key never moves.
void CTimeline::DropKey() {
    Element* element = ElementAt(doc_, scale_, pressPoint_.x(), pressPoint_.y(), false);
    Element* source = doc_.CameraOf(element);
    if (!source)
        return;
    doc_.SaveUndo(source);
    const int k = KeyIndexAt(doc_, scale_, source, pressPoint_.x(), true);
    if (k >= 1) {
        KeyFrame key;
        source->GetKey(k, key);
        const int32_t n = XToFrame(selRect_.left(), scale_) - source->StartFrame;
        if (source->StartFrame + n < source->EndFrame && n >= 3) {
            key.Frame = n;
            source->SetKey(k, key);
            doc_.CurrentFrame = source->StartFrame + n;
        } else {
            source->DeleteKey(k);
        }
    }
    source->NormalizeKeys();
    host_.RefreshStage();
}

void CTimeline::ChooseCursor(QPoint point) {
    Element* element = ElementAt(doc_, scale_, point.x(), point.y(), false);
    if (!element)
        return;
    if (KeyUnder(element, point, false) >= 0) {
        viewport()->setCursor(TimelineCursorShape(TimelineCursor::Camera));
    } else if (element->Selected()) {
        TimelineCursor shape = TimelineCursor::OpenHand;
        if (point.x() - selRect_.left() < 7)
            shape = TimelineCursor::PointLeft;
        else if (RightEdge(selRect_) - point.x() < 7)
            shape = TimelineCursor::PointRight;
        viewport()->setCursor(TimelineCursorShape(shape));
    }
}

// ---- the right button: the information dialogs

void CTimeline::PressRight(QPoint point, bool shift) {
    Element* element = ElementAt(doc_, scale_, point.x(), point.y(), false);
    if (!element)
        return;
    const int k = KeyUnder(element, point, true);
    if (k >= 0)
        EditKey(*element, k, point.x(), shift);
    else
        EditElement(*element);
}

void CTimeline::EditKey(Element& element, int k, int x, bool shift) {
    Element* source = doc_.CameraOf(&element);
    KeyFrame key;
    if (!source || !source->GetKey(k, key))
        return;
    if (shift) {
        dialogs_.ShowText(KeyListing(k, element, key));
        return;
    }
    doc_.SaveUndo(source);
    doc_.GoToFrame(XToFrame(x, scale_), true);
    const int32_t oldFrame = key.Frame;
    dialogs_.KeyFrameInfo(*source, k, keyClipboard_, element.Kind() == ElementKind::Scene,
                          element.FilePath());
    // Whatever the button, the key keeps a frame inside the element and the first key stays
    // at its start.
    source->GetKey(k, key);
    if (k == 0)
        key.Frame = 0;
    else if (key.Frame < 1 || key.Frame >= element.EndFrame - element.StartFrame)
        key.Frame = oldFrame;
    source->SetKey(k, key);
    source->NormalizeKeys();
    Redraw();
}

void CTimeline::EditElement(Element& element) {
    Element before;
    before.CopyFrom(element);
    // The dialog stores its fields into the element on OK.
    const std::optional<InfoChanges> changes = dialogs_.ActorInfo(element);
    if (!changes)
        return;
    SaveUndoAsBefore(element, before);
    const int32_t oldLength = before.EndFrame - before.StartFrame;
    const int32_t newLength = element.EndFrame - element.StartFrame;
    if (doc_.ScaleKeys && newLength != oldLength)
        element.ScaleKeys(oldLength, newLength);
    const int32_t shift = element.StartFrame - before.StartFrame;
    for (int i = 0; i < element.ChildCount(); ++i) {
        Element& child = *element.GetChild(i);
        doc_.SaveUndo(&child);
        doc_.SetRange(child, shift, shift, doc_.ScaleKeys, false, true);
    }
    if (changes->picture)
        ReloadFile(element);
    Redraw();
}

// The undo copy of an element the dialog has already changed: taken from the element as it
// was, so that a Cancel leaves no undo step and Undo puts the old fields back.
void CTimeline::SaveUndoAsBefore(Element& element, const Element& before) {
    Element after;
    after.CopyFrom(element);
    element.CopyFrom(before);
    doc_.SaveUndo(&element);
    element.CopyFrom(after);
}

// A file newly chosen in the information dialog is loaded as its kind loads files.
void CTimeline::ReloadFile(Element& element) {
    switch (element.Kind()) {
    case ElementKind::Scene:
        doc_.OpenSet(element.FilePath(), &element, false, false);
        break;
    case ElementKind::Actor:
        doc_.Pictures().LoadActorPicture(element, true);
        break;
    case ElementKind::Sound:
        if (const auto length = doc_.Sounds().SoundLength(element.FilePath(), doc_.FrameRate))
            element.EndFrame = element.StartFrame + *length;
        break;
    case ElementKind::Movie:
        if (const auto length = doc_.Movies().MovieLength(element.FilePath(), doc_.FrameRate))
            element.EndFrame = element.StartFrame + *length;
        break;
    case ElementKind::Script:
        doc_.Scripts().LoadScript(element.FilePath());
        break;
    default:
        break;
    }
    doc_.GoToFrame(doc_.CurrentFrame, true);
}

// ---- keys

void CTimeline::keyPressEvent(QKeyEvent* event) {
    const int32_t now = doc_.CurrentFrame;
    const int32_t last = layout_.ShowLength;
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    auto go = [&](int32_t frame) { ScrollToFrame(frame, true); };
    switch (event->key()) {
    case Qt::Key_Shift:
        doc_.ShiftDown = true;
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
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
        go(std::max(0, now - scale_));
        break;
    case Qt::Key_PageDown:
        go(std::min(last, now + scale_));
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
        doc_.CurrentFrame = 0;
        host_.Play(1);
        break;
    case Qt::Key_Delete:
        doc_.DeleteSelectedElements();
        break;
    default:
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
    doc_.ShiftDown = false;
    armed_ = false;
    holdTimer_.stop();
    QAbstractScrollArea::focusOutEvent(event);
}
