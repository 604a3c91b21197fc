#include "support/x_screen.h"

// Xlib's macros (None, Bool, Status) clash with much else: it stays in this file.
#include <X11/Xlib.h>

void XScreen::CloseWindow(unsigned long window) const {
    ::Display* x = XOpenDisplay(display_.c_str());
    if (!x)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, window, False, NoEventMask, &event);
    XFlush(x);
    XCloseDisplay(x);
}

unsigned long XScreen::TopLevelUnderPointer() const {
    ::Display* x = XOpenDisplay(display_.c_str());
    if (!x)
        return 0;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    XQueryPointer(x, DefaultRootWindow(x), &root, &child, &rootX, &rootY, &winX, &winY, &mask);
    XCloseDisplay(x);
    return child;
}
