/*
 * Answers hit tests over the timeline's stacked rows. A point's x gives a frame through the scale,
 * the frame picks a scene, and y walks down the scene's bar, its child rows, then its sound and
 * movie track rows. KeyIndexAt finds a key near x in the element's key source, with a tolerance
 * that grows with the scale. SelectAll sets the selection three levels below the root, and
 * ComputeSelectionRect unions the rows of selected elements into one box using the same row
 * constants as the layout.
 */
#include "timeline/timeline_hits.h"

#include "model/doc.h"
#include "model/timecode.h"
#include "timeline/time_scale.h"
#include "timeline/timeline_layout.h"

#include <algorithm>
#include <climits>

namespace {

bool HoldsFrame(const Element& element, int32_t frame) {
    return element.StartFrame <= frame && frame < element.EndFrame;
}

bool IsTrack(ElementKind kind) {
    return kind == ElementKind::Sound || kind == ElementKind::Movie;
}

// Cameras take no child row; sounds and movies share the track rows below the children.
bool TakesNoRow(ElementKind kind) {
    return kind == ElementKind::Camera || IsTrack(kind);
}

// The sound row and then the movie row below a scene's children, starting at `top`.
Element* TrackAt(Element& scene, int32_t frame, int y, int top, bool loose) {
    bool sounds = false, movies = false;
    for (int i = 0; i < scene.ChildCount(); ++i) {
        sounds |= scene.GetChild(i)->Kind() == ElementKind::Sound;
        movies |= scene.GetChild(i)->Kind() == ElementKind::Movie;
    }
    if (!sounds && !movies)
        return nullptr;
    // With both kinds present, the first track row holds sounds and the second movies, so a y past
    // top + kRowHeight picks movies.
    ElementKind kind = sounds ? ElementKind::Sound : ElementKind::Movie;
    if (sounds && movies && y > top + kRowHeight)
        kind = ElementKind::Movie;
    // The first child of that kind holding the frame, or with loose the first of that kind at all.
    for (int i = 0; i < scene.ChildCount(); ++i) {
        Element* child = scene.GetChild(i);
        if (child->Kind() == kind && (loose || HoldsFrame(*child, frame)))
            return child;
    }
    return nullptr;
}

} // namespace

Element* ElementAt(CDoc& doc, int32_t scale, int x, int y, bool loose) {
    const int32_t frame = XToFrame(x, scale);
    // A frame outside every scene hits nothing.
    Element* scene = doc.FindSceneAt(frame);
    if (!scene)
        return nullptr;
    auto sceneIfHeld = [&]() { return loose || HoldsFrame(*scene, frame) ? scene : nullptr; };
    // The scene bar and its camera row, y up to 40, belong to the scene itself.
    if (y <= kFirstChildRow)
        return sceneIfHeld();
    int rowBottom = kFirstChildRow;
    int tracks = 0;
    for (int i = 0; i < scene->ChildCount(); ++i) {
        Element* child = scene->GetChild(i);
        // Each row-taking child adds 12 before the test, so the first covers y 41 to 52.
        if (!TakesNoRow(child->Kind()))
            rowBottom += kRowHeight;
        // Bit 1 records a sound child, bit 2 a movie child.
        tracks |= IsTrack(child->Kind()) ? (child->Kind() == ElementKind::Sound ? 1 : 2) : 0;
        if (y <= rowBottom && (loose || HoldsFrame(*child, frame)))
            return child;
    }
    const int trackRows = (tracks & 1 ? 1 : 0) + (tracks & 2 ? 1 : 0);
    if (y <= rowBottom + trackRows * kRowHeight)
        return TrackAt(*scene, frame, y, rowBottom, loose);
    // In rostrum mode a 28-unit band below the track rows hits the scene again.
    if (doc.RostrumMode && y <= rowBottom + trackRows * kRowHeight + 28)
        return sceneIfHeld();
    return nullptr;
}

int KeyIndexAt(CDoc& doc, int32_t scale, Element* element, int x, bool loose) {
    if (!element || (!element->Selected() && !loose))
        return -1;
    const Element* source = doc.CameraOf(element);
    if (!source || source->KeyCount() == 0)
        return -1;
    const int32_t fps = FramesPerSecond(doc.FrameRate);
    // A quarter second's worth of scale in frames, at least 3; at 24 fps and scale 30 it is 30 / 6
    // = 5.
    const int32_t tolerance = std::max(3, scale / std::max(1, fps / 4));
    // Keys are relative to the source's start; a key hits when it lies strictly within tolerance
    // of x's frame, so 4 frames either side when the tolerance is 5.
    const int32_t r = XToFrame(x, scale) - source->StartFrame - tolerance;
    const auto& keys = source->Keys();
    // When several keys lie in range, the first in key order wins.
    for (size_t k = 0; k < keys.size(); ++k)
        if (keys[k].Frame > r && keys[k].Frame < r + 2 * tolerance)
            return static_cast<int>(k);
    return -1;
}

void SelectAll(CDoc& doc, bool selected) {
    Element& root = doc.GetRoot();
    root.SetSelected(selected);
    for (int i = 0; i < root.ChildCount(); ++i) {
        Element& scene = *root.GetChild(i);
        scene.SetSelected(selected);
        for (int j = 0; j < scene.ChildCount(); ++j) {
            Element& child = *scene.GetChild(j);
            child.SetSelected(selected);
            for (int k = 0; k < child.ChildCount(); ++k)
                child.GetChild(k)->SetSelected(selected);
        }
    }
}

QRect ComputeSelectionRect(const CDoc& doc, int32_t scale) {
    int32_t first = INT_MAX, last = INT_MIN;
    int top = INT_MAX, bottom = INT_MIN;
    // Widens the frame span and the y span together.
    auto take = [&](const Element& element, int rowTop, int rowBottom) {
        first = std::min(first, element.StartFrame);
        last = std::max(last, element.EndFrame);
        top = std::min(top, rowTop);
        bottom = std::max(bottom, rowBottom);
    };
    for (int i = 0; i < doc.SceneCount(); ++i) {
        const Element& scene = *doc.Scene(i);
        // A selected scene's box covers its bar, y 4 to 26.
        if (scene.Selected())
            take(scene, 4, 26);
        int rowY = kFirstChildRow;
        int trackY = 0;
        auto visit = [&](const Element& element) {
            if (IsTrack(element.Kind()))
                trackY += kRowHeight;
            // A track's box sits trackY below rowY as rowY stands when the track is visited;
            // trackY grows by 12 for each track met.
            if (element.Selected() && IsTrack(element.Kind()))
                take(element, rowY + trackY - kRowHeight, rowY + trackY - 2);
            else if (element.Selected() && !TakesNoRow(element.Kind()))
                take(element, rowY, rowY + 10);
            if (!TakesNoRow(element.Kind()))
                rowY += kRowHeight;
        };
        for (int j = 0; j < scene.ChildCount(); ++j) {
            const Element& child = *scene.GetChild(j);
            visit(child);
            for (int k = 0; k < child.ChildCount(); ++k)
                visit(*child.GetChild(k));
        }
    }
    // first is untouched only when nothing was selected.
    if (first == INT_MAX)
        return EdgeBox(30, 0, 31, 1);
    // Adding 1 takes in the column at last's x and the bottom row's last y.
    return EdgeBox(FrameToX(first, scale), top, FrameToX(last, scale) + 1, bottom + 1);
}
