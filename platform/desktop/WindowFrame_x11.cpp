// Qt's headers come before Xlib's, whose macros (Status, Bool) clash with them.
#include <QDeadlineTimer>

#include "platform/desktop/WindowFrame.h"
#include "platform/desktop/X11Display.h"
#include "platform/desktop/X11ErrorTrap.h"
#include "platform/desktop/X11Properties_x11.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <memory>
#include <poll.h>

namespace platform {
namespace {

// _NET_FRAME_EXTENTS holds left, right, top, bottom.
constexpr std::size_t kExtentCount = 4;

using TDisplayPtr = std::unique_ptr<Display, decltype(&XCloseDisplay)>;

std::vector<long> ExtentsProperty(Display* display, Window window) {
    return ReadLongs(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
}

// Reads the connection's events until one says the property changed on the window, or
// the deadline passes; false then.
bool WaitForPropertyChange(Display* display, Window window, Atom property,
                           const QDeadlineTimer& deadline) {
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == PropertyNotify && event.xproperty.window == window &&
                event.xproperty.atom == property)
                return true;
        }
        const auto remainingMs = deadline.remainingTime();
        if (remainingMs <= 0)
            return false;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(remainingMs));
    }
}

// The window manager answers the request by setting the property on the window. The
// answer is waited for on a connection of our own: Qt's connection hands every event to
// Qt's queue, out of reach here.
std::vector<long> AskExtents(Display* display, Window window, int boundMs) {
    std::vector<long> extents = ExtentsProperty(display, window);
    if (extents.size() == kExtentCount ||
        !WindowManagerSupports(display, "_NET_REQUEST_FRAME_EXTENTS"))
        return extents;
    const TDisplayPtr own(XOpenDisplay(DisplayString(display)), &XCloseDisplay);
    if (!own)
        return extents;
    EndEventLoopOnLossOf(own.get());
    {
        TX11ErrorTrap trap(own.get());
        XSelectInput(own.get(), window, PropertyChangeMask);
        if (trap.Failed()) // the window is gone
            return extents;
    }
    // Heard of from now on; an answer to an earlier request may be there already.
    if ((extents = ExtentsProperty(display, window)).size() == kExtentCount)
        return extents;
    SendToWindowManager(own.get(), window, "_NET_REQUEST_FRAME_EXTENTS", {0, 0, 0, 0, 0});
    if (WaitForPropertyChange(own.get(), window, AtomNamed(own.get(), "_NET_FRAME_EXTENTS"),
                              QDeadlineTimer(boundMs)))
        extents = ExtentsProperty(display, window);
    return extents;
}

// ICCCM: without a gravity in the window's size hints, north-west gravity holds.
bool PositionIsFrames(Display* display, Window window) {
    XSizeHints hints{};
    long supplied = 0;
    if (!XGetWMNormalHints(display, window, &hints, &supplied) || !(hints.flags & PWinGravity))
        return true;
    return hints.win_gravity != StaticGravity;
}

} // namespace

TWindowFrame FrameOfWindow(TWindowHandle handle, int boundMs) {
    TWindowFrame frame;
    Display* display = QtX11Display();
    const auto window = static_cast<Window>(handle);
    if (!display || !window)
        return frame;
    frame.PositionIsFrames = PositionIsFrames(display, window);
    const std::vector<long> extents = AskExtents(display, window, boundMs);
    if (extents.size() == kExtentCount)
        frame.Extents = QMargins(static_cast<int>(extents[0]), static_cast<int>(extents[2]),
                                 static_cast<int>(extents[1]), static_cast<int>(extents[3]));
    return frame;
}

} // namespace platform
