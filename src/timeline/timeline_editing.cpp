#include "timeline/timeline_editing.h"

#include "model/doc.h"
#include "model/info_dialog_calls.h"
#include "model/info_dialogs.h"
#include "model/media_hooks.h"
#include "timeline/time_scale.h"
#include "timeline/timeline_hits.h"

#include <algorithm>
#include <vector>

namespace {

// An element and everything under it, which a retiming with `recurse` changes.
void AddWithDescendants(std::vector<Element*>& elements, Element& element) {
    elements.push_back(&element);
    for (int i = 0; i < element.ChildCount(); ++i)
        AddWithDescendants(elements, *element.GetChild(i));
}

} // namespace

void TimelineEditor::Reselect() {
    SelRect = ComputeSelectionRect(doc_, Scale);
}

int32_t TimelineEditor::BandFrame() const {
    return XToFrame(DragMode == EndEdge ? RightEdge(SelRect) : SelRect.left(), Scale);
}

int TimelineEditor::KeyUnder(Element* element, QPoint point, bool loose) const {
    if (element && element->Kind() == ElementKind::Scene && point.y() < kCameraRow)
        return -1;
    return KeyIndexAt(doc_, Scale, element, point.x(), loose);
}

// ---- the left button

TimelineEditor::Press TimelineEditor::ButtonDown(QPoint point, const QRect& inner) {
    Press press;
    PressPoint = point;
    GrabOffset = point - SelRect.topLeft();
    Element* element = ElementAt(doc_, Scale, point.x(), point.y(), false);
    if (!element)
        return press;
    press.onBar = true;
    if (point.x() - SelRect.left() < 6) {
        DragMode = StartEdge;
    } else if (RightEdge(SelRect) - point.x() < 12) {
        DragMode = EndEdge;
        GrabOffset.setX(point.x() - RightEdge(SelRect));
    } else {
        DragMode = WholeBar;
    }
    press.shownFrame = BandFrame();
    if (KeyUnder(element, point, true) >= 0) {
        DragMode = KeyDrag;
        const int x = FrameToX(XToFrame(point.x(), Scale), Scale);
        SelRect = EdgeBox(x, inner.top(), x + 1, BottomEdge(inner));
        GrabOffset = QPoint(SelRect.left(), point.y());
        KeyFrame first;
        if (doc_.CameraOf(element)->GetKey(0, first))
            press.key = first;
    }
    return press;
}

void TimelineEditor::DragStep(QPoint point, const TimelineLayout& layout) {
    QRect rect = SelRect;
    // A scene's band stays on the scene; any other moves in whole rows and is one row high.
    if (rect.height() != 23) {
        const int v = point.y() - GrabOffset.y() - 1;
        rect =
            EdgeBox(rect.left(), v - v % kRowHeight + 4, RightEdge(rect), v - v % kRowHeight + 16);
    }
    switch (DragMode) {
    case StartEdge: {
        const int left = std::max(30, std::min(point.x() - GrabOffset.x(), RightEdge(rect) - 6));
        rect = EdgeBox(left, rect.top(), RightEdge(rect), BottomEdge(rect));
        break;
    }
    case EndEdge: {
        const int right = std::min(std::max(point.x() - GrabOffset.x(), rect.left() + 6),
                                   RightEdge(layout.LayoutRect));
        rect = EdgeBox(rect.left(), rect.top(), right, BottomEdge(rect));
        break;
    }
    case WholeBar:
        rect.moveLeft(point.x() - GrabOffset.x());
        break;
    default:
        rect.moveTopLeft({point.x(), layout.InnerRect.top()});
        break;
    }
    SelRect = rect;
}

bool TimelineEditor::Drop(QPoint point) {
    const bool key = DragMode == KeyDrag;
    if (key) {
        DropKey();
    } else {
        Element* pressed = ElementAt(doc_, Scale, point.x(), PressPoint.y(), true);
        Element* dropped = ElementAt(doc_, Scale, point.x(), SelRect.top() + 1, true);
        if (dropped != pressed) {
            // A band dropped on another row: the pressed element is drawn before that one.
            if (pressed && dropped && pressed->Parent() && pressed->Parent() == dropped->Parent()) {
                doc_.SaveUndo(pressed->Parent());
                pressed->Parent()->MoveChildBefore(pressed, dropped);
            }
        } else if (point.y() <= kFirstChildRow) {
            switch (DragMode) {
            case StartEdge:
                RetimeSelected(XToFrame(SelRect.left(), Scale), -1, true);
                break;
            case EndEdge:
                RetimeSelected(-1, XToFrame(RightEdge(SelRect), Scale), true);
                break;
            default: {
                const int32_t offset = XToFrame(point.x() - PressPoint.x() + 30, Scale);
                RetimeSelected(offset, offset, false);
                break;
            }
            }
        }
    }
    Reselect();
    return key;
}

// Every selected bar takes the range, a selected scene with everything in it: one undo step
// for them all.
void TimelineEditor::RetimeSelected(int32_t start, int32_t end, bool absolute) {
    std::vector<Element*> bars;
    for (int i = 0; i < doc_.SceneCount(); ++i) {
        Element& scene = *doc_.Scene(i);
        if (scene.Selected()) {
            bars.push_back(&scene);
            continue;
        }
        for (int j = 0; j < scene.ChildCount(); ++j)
            if (scene.GetChild(j)->Selected())
                bars.push_back(scene.GetChild(j));
    }
    std::vector<Element*> changed;
    for (Element* bar : bars)
        AddWithDescendants(changed, *bar);
    doc_.SaveUndo(changed);
    for (Element* bar : bars)
        doc_.SetRange(*bar, start, end, doc_.ScaleKeys, absolute, true);
}

// A dragged key takes the frame it was dropped at, or is deleted when dropped within 3 frames
// of its element's start or at or past its end. The first key never moves.
void TimelineEditor::DropKey() {
    Element* element = ElementAt(doc_, Scale, PressPoint.x(), PressPoint.y(), false);
    Element* source = doc_.CameraOf(element);
    if (!source)
        return;
    doc_.SaveUndo(source);
    const int k = KeyIndexAt(doc_, Scale, source, PressPoint.x(), true);
    if (k >= 1) {
        KeyFrame key;
        source->GetKey(k, key);
        const int32_t n = XToFrame(SelRect.left(), Scale) - source->StartFrame;
        if (source->StartFrame + n < source->EndFrame && n >= 3) {
            key.Frame = n;
            source->SetKey(k, key);
            doc_.SetCurrentFrame(source->StartFrame + n);
        } else {
            source->DeleteKey(k);
        }
    }
    source->NormalizeKeys();
}

void TimelineEditor::Click(QPoint point, bool shift) {
    Element* element = ElementAt(doc_, Scale, point.x(), point.y(), false);
    if (!element || !shift)
        SelectAll(doc_, false);
    if (element)
        element->SetSelected(!element->Selected());
    Reselect();
}

void TimelineEditor::KeyFrameAt(int32_t frame) {
    doc_.SetCurrentFrame(frame);
    doc_.SetKeyFrame(frame, false);
}

// ---- the right button: the information dialogs

bool TimelineEditor::RightPress(QPoint point, bool shift, InfoDialogs& dialogs) {
    Element* element = ElementAt(doc_, Scale, point.x(), point.y(), false);
    if (!element)
        return false;
    const int k = KeyUnder(element, point, true);
    if (k < 0)
        return EditElement(*element, dialogs);
    return EditKey(*element, k, point.x(), shift, dialogs);
}

bool TimelineEditor::EditKey(Element& element, int k, int x, bool shift, InfoDialogs& dialogs) {
    Element* source = doc_.CameraOf(&element);
    KeyFrame key;
    if (!source || !source->GetKey(k, key))
        return false;
    if (shift) {
        dialogs.ShowText(KeyListing(k, element, key));
        return false;
    }
    doc_.SaveUndo(source);
    doc_.GoToFrame(XToFrame(x, Scale), true);
    const int32_t oldFrame = key.Frame;
    dialogs.KeyFrameInfo(*source, k, KeyClipboard, element.Kind() == ElementKind::Scene,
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
    return true;
}

// The dialog stores its fields into the element on OK, so the undo copy is taken afterwards
// from the element as it was: a Cancel leaves no undo step, and Undo puts the old fields back,
// with the children that moved along, in one step.
bool TimelineEditor::EditElement(Element& element, InfoDialogs& dialogs) {
    Element before;
    before.CopyFrom(element);
    const std::optional<InfoChanges> changes = dialogs.ActorInfo(element);
    if (!changes)
        return false;
    Element after;
    after.CopyFrom(element);
    element.CopyFrom(before);
    std::vector<Element*> changed;
    AddWithDescendants(changed, element);
    doc_.SaveUndo(changed);
    element.CopyFrom(after);

    const int32_t oldLength = before.EndFrame - before.StartFrame;
    const int32_t newLength = element.EndFrame - element.StartFrame;
    if (doc_.ScaleKeys && newLength != oldLength)
        element.ScaleKeys(oldLength, newLength);
    const int32_t shift = element.StartFrame - before.StartFrame;
    for (int i = 0; i < element.ChildCount(); ++i)
        doc_.SetRange(*element.GetChild(i), shift, shift, doc_.ScaleKeys, false, true);
    if (changes->picture)
        ReloadFile(element);
    return true;
}

// A file newly chosen in the information dialog is loaded as its kind loads files.
void TimelineEditor::ReloadFile(Element& element) {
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
    doc_.GoToFrame(doc_.CurrentFrame(), true);
}
