#pragma once
// Qt sets up its view of the machine's networks the first time a network
// access manager is made in the process: it loads its bearer plugins and has
// each ask its network service (NetworkManager, ConnMan) over D-Bus, on Qt's
// own thread, while the maker of the manager waits. On the GUI thread that
// wait freezes the window, for tens of milliseconds on a busy machine. This
// thread has Qt do it here instead, once; every manager made after it ends
// finds the set-up done. It runs once and ends (finished()); the destructor
// joins it.

#include <QThread>

#include <functional>

namespace gui {

class NetworkPreparation : public QThread {
public:
    using Prepare = std::function<void()>;
    // prepare: the set-up, Qt's own when empty.
    explicit NetworkPreparation(Prepare prepare = {});
    ~NetworkPreparation() override;

protected:
    void run() override;

private:
    Prepare m_prepare;
};

} // namespace gui
