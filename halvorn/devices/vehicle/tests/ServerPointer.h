#pragma once
// The X server's own pointer, moved and pressed through its test extension,
// for input that must come from the server itself (a system drag follows
// only the server's pointer). Opened on the display the test runs on.

#include <QPoint>

#include <memory>

namespace vehicletest {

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

private:
    struct Connection;
    std::unique_ptr<Connection> m_x;
};

} // namespace vehicletest
