#pragma once
// The X server's own keyboard, pressed through its test extension, for keys
// that must go where the server sends them: to the window that holds the
// server's input focus, as a user's keys do, not straight to a widget as
// QTest delivers them. Opened on the display the test runs on.

#include <QString>

#include <memory>

namespace testsupport {

class ServerKeyboard {
public:
    ServerKeyboard();
    ~ServerKeyboard();
    ServerKeyboard(const ServerKeyboard&) = delete;
    ServerKeyboard& operator=(const ServerKeyboard&) = delete;

    // Whether the display and its test extension are there.
    bool usable() const;
    // Presses and lets go each key of printable ASCII `text`, Shift held for
    // the characters that need it; false when a character has no key.
    bool type(const QString& text);
    // The Tab key, pressed and let go.
    void tab();
    // Waits until the server has handled every key sent so far.
    void sync();
    // Gives `window` (a top-level window's X id) the server's input focus, as
    // a click-to-focus window manager does on a click into it: with none
    // running, a window that closed can leave the focus nowhere, and the keys
    // are dropped. Waits until the server has done it.
    bool focus(unsigned long window);

private:
    struct Connection;
    std::unique_ptr<Connection> m_x;
};

} // namespace testsupport
