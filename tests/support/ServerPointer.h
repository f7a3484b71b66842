#pragma once
// The X server's own pointer, moved and pressed through its test extension,
// for input that must come from the server itself (a system drag follows
// only the server's pointer; a wheel step goes where the pointer is; a
// button's events carry the modifier keys the server holds).
// Opened on the display the test runs on.

#include <QPoint>

#include <memory>

namespace testsupport {

class ServerPointer {
public:
    ServerPointer();
    ~ServerPointer();
    ServerPointer(const ServerPointer&) = delete;
    ServerPointer& operator=(const ServerPointer&) = delete;

    // Whether the display and its test extension are there.
    bool usable() const;
    void moveTo(QPoint global);
    void press();
    void release();
    // One notch of the wheel, away from the user (up) or towards them.
    void wheel(bool up);
    // The left Ctrl key held down or let go, for the pointer's gestures that take it.
    void holdControl(bool down);

private:
    struct Connection;
    std::unique_ptr<Connection> m_x;
};

} // namespace testsupport
