/*
 * Sends key events to the X server over a display connection of its own. When the display cannot
 * be opened or lacks the XTest extension, the constructor leaves the pointer null, and the other
 * methods then do nothing or return false. Typing only flushes the events out; a caller that needs
 * them handled by the server calls sync afterwards.
 */
#include "support/ServerKeyboard.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace testsupport {

struct ServerKeyboard::Connection {
    Display* display = nullptr;
};

namespace {

void tap(Display* display, KeyCode key)
{
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
}

} // namespace

ServerKeyboard::ServerKeyboard() : m_x(std::make_unique<Connection>())
{
    m_x->display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (m_x->display && !XTestQueryExtension(m_x->display, &event, &error, &major, &minor)) {
        XCloseDisplay(m_x->display);
        m_x->display = nullptr;
    }
}

// Defined here because unique_ptr needs the complete Connection type to delete it.
ServerKeyboard::~ServerKeyboard()
{
    if (m_x->display)
        XCloseDisplay(m_x->display);
}

bool ServerKeyboard::usable() const { return m_x->display != nullptr; }

// Characters are checked one by one, so those before a failing one have already been queued when
// it returns false.
bool ServerKeyboard::type(const QString& text)
{
    Display* display = m_x->display;
    if (!display)
        return false;
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    for (const QChar c : text) {
        const ushort code = c.unicode();
        // Printable ASCII: the keysym is the character's own code.
        if (code < 0x20 || code > 0x7E)
            return false;
        const KeySym wanted = code;
        const KeyCode key = XKeysymToKeycode(display, wanted);
        if (key == 0)
            return false;
        // 'a' and 'A' share a key whose plain symbol is 'a': for 'A' the first lookup differs, and
        // the second, at the Shift level, must match.
        const bool shifted = XkbKeycodeToKeysym(display, key, 0, 0) != wanted;
        if (shifted && (shift == 0 || XkbKeycodeToKeysym(display, key, 0, 1) != wanted))
            return false;
        if (shifted)
            XTestFakeKeyEvent(display, shift, True, CurrentTime);
        tap(display, key);
        if (shifted)
            XTestFakeKeyEvent(display, shift, False, CurrentTime);
    }
    XFlush(display);
    return true;
}

void ServerKeyboard::tab()
{
    if (!m_x->display)
        return;
    tap(m_x->display, XKeysymToKeycode(m_x->display, XK_Tab));
    XFlush(m_x->display);
}

void ServerKeyboard::sync()
{
    if (m_x->display)
        XSync(m_x->display, False);
}

bool ServerKeyboard::focus(unsigned long window)
{
    if (!m_x->display || window == 0)
        return false;
    // The window must be viewable, or the server answers with a BadMatch error. Should it stop
    // being viewable later, the focus goes to its parent.
    XSetInputFocus(m_x->display, static_cast<Window>(window), RevertToParent, CurrentTime);
    XSync(m_x->display, False);
    return true;
}

} // namespace testsupport
