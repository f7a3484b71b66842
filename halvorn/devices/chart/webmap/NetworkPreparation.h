#pragma once
// Qt sets up its view of the machine's networks the first time a network
// access manager is made in the process: it loads its bearer plugins and has
// each ask its network service (NetworkManager, ConnMan) over D-Bus, on Qt's
// own thread, while the maker of the manager waits. On the GUI thread that
// wait freezes the window, for tens of milliseconds on a busy machine. The
// web map has its file thread call this first, so that the manager it makes
// afterwards finds the set-up done.

#include <functional>

class QObject;

namespace gui {

using NetworkPreparation = std::function<void()>;

// Qt's set-up, done once in the process; a call after it does nothing much.
void prepareQtNetwork();

// Runs prepare on Qt's global thread pool (which the application joins as it
// ends), then done on receiver's thread, unless receiver is gone by then.
// Called on receiver's thread.
void prepareQtNetworkOffThread(QObject* receiver, NetworkPreparation prepare, std::function<void()> done);

} // namespace gui
