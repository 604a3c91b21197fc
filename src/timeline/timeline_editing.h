#pragma once

#include "model/keyframe.h"
#include "timeline/timeline_layout.h"

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <optional>

class CDoc;
class Element;
class InfoDialogs;

// What a press, a drag step and a release on the timeline do to the show, apart from drawing,
// the hold that arms a drag, scrolling and cursors. Points are logical points of the timeline
// (a client point plus the scroll position). Dragged edges retime the selected bars, a dragged
// whole bar moves them, a bar dropped on another row reorders, and a dragged key moves or,
// dropped outside its element, is deleted. Each drop and each dialog's edit is one undo step.
class TimelineEditor {
public:
    enum Mode { StartEdge = 1, EndEdge = 2, WholeBar = 3, KeyDrag = 4 };

    explicit TimelineEditor(CDoc& doc) : doc_(doc) {}

    int32_t Scale = 30; // frames per 60 logical units, as the view shows them
    // The box round the selected bars; during a drag, the band that is dragged.
    QRect SelRect = EdgeBox(0, 0, 0, 0);
    int DragMode = WholeBar;
    QPoint PressPoint;
    QPoint GrabOffset;     // the press point minus the band's corner (for a key drag, its left)
    KeyFrame KeyClipboard; // the KeyFrame dialog's copy and paste

    // The selection box again, after the selection, the show or the scale changed.
    void Reselect();
    // The frame the band's dragged edge stands at (its start, or its end for an end drag).
    int32_t BandFrame() const;
    // The key of the element's key source under the point, or -1. A scene's keys are hit in
    // its camera row only, so that its start edge, where the first camera key lies, can be
    // dragged. `loose` hits an unselected element's keys too.
    int KeyUnder(Element* element, QPoint point, bool loose) const;

    struct Press {
        bool onBar = false;          // a bar is under the point: a held press arms a drag
        int32_t shownFrame = 0;      // for the player's time box: the band's edge (BandFrame)
        std::optional<KeyFrame> key; // a key is under it: the key source's first key
    };
    // A left press: what a drag from here would move. `inner` is the layout's inner rectangle.
    Press ButtonDown(QPoint point, const QRect& inner);
    // One step of an armed drag: the band follows the point.
    void DragStep(QPoint point, const TimelineLayout& layout);
    // The release of an armed drag: the band's move applied to the show (one undo step), and
    // the selection box again. True when a key was dropped (the stage shows it at once).
    bool Drop(QPoint point);
    // The release of a press that never armed: the bar under the point is selected alone, or
    // added to the selection with Shift; nothing under it clears the selection.
    void Click(QPoint point, bool shift);
    // A Control-click: the changed elements are keyed at the frame.
    void KeyFrameAt(int32_t frame);

    // A right press: the KeyFrame dialog on a key (with Shift, the key's listing) or the element
    // dialog on a bar. True when the show may have changed.
    bool RightPress(QPoint point, bool shift, InfoDialogs& dialogs);

private:
    void RetimeSelected(int32_t start, int32_t end, bool absolute);
    void DropKey();
    bool EditKey(Element& element, int keyIndex, int x, bool shift, InfoDialogs& dialogs);
    bool EditElement(Element& element, InfoDialogs& dialogs);
    void ReloadFile(Element& element);

    CDoc& doc_;
};
