#pragma once

#include <cstdint>
#include <string>

// How the document tells the views about changes without knowing them. The views (stage,
// timeline, monitor, script window, main frame) implement what they need.
class DocObserver {
public:
    virtual ~DocObserver() = default;
    // The current frame moved (the script window follows it).
    virtual void FrameChanged(int32_t /*frame*/) {}
    // The show changed: the timeline and the stage redraw.
    virtual void RedrawViews() {}
    // The main window's title changed.
    virtual void TitleChanged(const std::string& /*title*/) {}
    // Undo or Redo has become possible or impossible (the menu greys them).
    virtual void UndoChanged() {}
};
