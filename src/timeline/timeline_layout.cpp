/*
 * Works out the timeline's extent from the document: the tallest scene's stacked rows and the show
 * length give the drawable rectangle, which never shrinks below the client area.
 */
#include "timeline/timeline_layout.h"

#include "model/doc.h"
#include "model/show_length.h"
#include "timeline/time_scale.h"

#include <algorithm>

bool HasRowBar(const Element& element) {
    const ElementKind kind = element.Kind();
    // An element that is not movable draws no row of its own, whatever its kind.
    return element.Movable() && (kind == ElementKind::Actor || kind == ElementKind::Scene ||
                                 kind == ElementKind::Script);
}

int SceneRowsBottom(const Element& scene) {
    int y = kFirstChildRow;
    bool sounds = false, movies = false;
    for (int i = 0; i < scene.ChildCount(); ++i) {
        const Element& child = *scene.GetChild(i);
        sounds |= child.Kind() == ElementKind::Sound;
        movies |= child.Kind() == ElementKind::Movie;
        if (HasRowBar(child))
            y += kRowHeight;
        // Grandchildren with bars add rows too; levels deeper than that are not counted.
        for (int j = 0; j < child.ChildCount(); ++j)
            if (HasRowBar(*child.GetChild(j)))
                y += kRowHeight;
    }
    // At most one sound row and one movie row, however many tracks.
    return y + (sounds ? kRowHeight : 0) + (movies ? kRowHeight : 0);
}

TimelineLayout LayOutTimeline(const CDoc& doc, int32_t scale, QSize client) {
    TimelineLayout layout;
    layout.ShowLength = ShowLength(doc);
    int height = 0;
    for (int i = 0; i < doc.SceneCount(); ++i)
        height = std::max(height, SceneRowsBottom(*doc.Scene(i)));
    // One frame past the show's end, so the last frame's bar fits.
    const int right = std::max(FrameToX(layout.ShowLength + 1, scale), client.width());
    // A 4-unit margin below the tallest scene.
    const int bottom = std::max(height + 4, client.height() - 1);
    layout.LayoutRect = EdgeBox(0, 0, right, bottom);
    // Insets the client area by 30 across and 4 down, whatever the content size.
    layout.InnerRect = EdgeBox(30, 4, client.width() - 30, client.height() - 4);
    return layout;
}
