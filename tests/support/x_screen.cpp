/*
 * Carries out XScreen's requests through Xlib: each XScreen call opens its own connection to the
 * screen's display, makes one request and closes it, and gives back an empty or zero result if the
 * display cannot be opened, while an XPixelProbe keeps one connection for its whole life so that
 * many pixel reads pay the connect cost only once.
 */
#include "support/x_screen.h"

// Xlib's macros (None, Bool, Status) clash with much else: it stays in this file.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

void XScreen::CloseWindow(unsigned long window) const {
    ::Display* x = XOpenDisplay(display_.c_str());
    if (!x)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    // A WM_PROTOCOLS client message naming WM_DELETE_WINDOW is what a window manager sends for its
    // close button; format 32 makes the data longs.
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, window, False, NoEventMask, &event);
    // Flushed before closing so the event actually leaves this connection.
    XFlush(x);
    XCloseDisplay(x);
}

XScreen::Pointer XScreen::PointerShown() const {
    Pointer pointer;
    ::Display* x = XOpenDisplay(display_.c_str());
    if (!x)
        return pointer;
    if (XFixesCursorImage* image = XFixesGetCursorImage(x)) {
        pointer.width = image->width;
        pointer.height = image->height;
        pointer.hotX = image->xhot;
        pointer.hotY = image->yhot;
        // The cursor image holds width × height pixels; widening to size_t keeps that product from
        // overflowing int.
        pointer.argb.assign(image->pixels, image->pixels + size_t{image->width} * image->height);
        XFree(image);
    }
    XCloseDisplay(x);
    return pointer;
}

XPixelProbe::XPixelProbe(const XScreen& screen)
    : display_(XOpenDisplay(screen.Display().c_str())) {}

XPixelProbe::~XPixelProbe() {
    if (display_)
        XCloseDisplay(static_cast<::Display*>(display_));
}

QRgb XPixelProbe::Pixel(int x, int y) const {
    auto* x11 = static_cast<::Display*>(display_);
    XImage* image = XGetImage(x11, DefaultRootWindow(x11), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return static_cast<QRgb>(pixel & 0xFFFFFF);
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
