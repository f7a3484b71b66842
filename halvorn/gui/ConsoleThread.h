#pragma once
// The thread on which the client and every client node live; it runs an event loop.

#include <QThread>

namespace gui {

class ConsoleThread : public QThread {
    Q_OBJECT
public:
    explicit ConsoleThread(QObject* parent = nullptr) : QThread(parent) {}

protected:
    void run() override;
};

} // namespace gui
