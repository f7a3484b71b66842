/*
 * Drives the X server's pointer, and its left Ctrl key, through a display connection of its own.
 * Without a display or the XTest extension the connection stays null and each action does nothing,
 * so a test asks usable first. Every action flushes its events but does not wait for the server to
 * handle them.
 */
#include "support/ServerPointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace testsupport {

struct ServerPointer::Connection {
    Display* display = nullptr;
};

namespace {

constexpr unsigned kLeftButton = 1;
constexpr unsigned kWheelUp = 4;   // the core protocol's wheel buttons
constexpr unsigned kWheelDown = 5;

} // namespace

ServerPointer::ServerPointer() : m_x(std::make_unique<Connection>())
{
    m_x->display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (m_x->display && !XTestQueryExtension(m_x->display, &event, &error, &major, &minor)) {
        XCloseDisplay(m_x->display);
        m_x->display = nullptr;
    }
}

ServerPointer::~ServerPointer()
{
    if (m_x->display)
        XCloseDisplay(m_x->display);
}

bool ServerPointer::usable() const { return m_x->display != nullptr; }

void ServerPointer::moveTo(QPoint global)
{
    if (!m_x->display)
        return;
    // Screen -1 means the one the pointer is on; the coordinates count from that screen's root
    // window.
    XTestFakeMotionEvent(m_x->display, -1, global.x(), global.y(), CurrentTime);
    XFlush(m_x->display);
}

// The button stays down until release, so moves made in between form a drag.
void ServerPointer::press()
{
    if (!m_x->display)
        return;
    XTestFakeButtonEvent(m_x->display, kLeftButton, True, CurrentTime);
    XFlush(m_x->display);
}

void ServerPointer::release()
{
    if (!m_x->display)
        return;
    XTestFakeButtonEvent(m_x->display, kLeftButton, False, CurrentTime);
    XFlush(m_x->display);
}

void ServerPointer::wheel(bool up)
{
    if (!m_x->display)
        return;
    // X has no wheel event in its core protocol: a notch is a press and release of button 4 or 5.
    const unsigned button = up ? kWheelUp : kWheelDown;
    XTestFakeButtonEvent(m_x->display, button, True, CurrentTime);
    XTestFakeButtonEvent(m_x->display, button, False, CurrentTime);
    XFlush(m_x->display);
}

// Pair each true with a false, or later clicks and wheel steps still carry Ctrl. Keycode 0 means
// the keyboard map has no such key.
void ServerPointer::holdControl(bool down)
{
    if (!m_x->display)
        return;
    const KeyCode control = XKeysymToKeycode(m_x->display, XK_Control_L);
    if (control == 0)
        return;
    XTestFakeKeyEvent(m_x->display, control, down ? True : False, CurrentTime);
    XFlush(m_x->display);
}

} // namespace testsupport
