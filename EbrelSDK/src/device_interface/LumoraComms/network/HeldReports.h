#pragma once
// Records for the host's handlers that a thread makes while it holds a
// library lock. Each is copied into the thread's queue and handed to the
// handler on the same thread, in the order the records were made, as soon as
// the thread has let go of its last library lock (the lock wrapper calls
// back): the host's handler never runs under a library lock, whichever path
// the record came by. A record that needs the host's answer first (its sync
// functions) waits in the same queue as a task, so that it keeps its place
// among the records made before and after it.

#include "LumoraComms/LmrTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lmr {

class CLumoraNetwork;

enum class HostHandler : uint8_t { Sonar, Hub };

// A message passed with length -1 carries no size: the host reads its type's
// layout, and a pointer into the transport's receive slot left 2048 bytes
// readable. A held copy of one is as long, zero-filled past the message.
constexpr size_t HeldMessageReadableBytes = 2048;

struct HeldReport {
    enum class Kind : uint8_t { Bytes, BeamColumn, Ports, Adapters, Task };

    CLumoraNetwork* network = nullptr;
    HostHandler handler = HostHandler::Sonar;
    Kind kind = Kind::Bytes;
    int32_t type = 0;
    int32_t length = 0;
    std::vector<uint8_t> bytes;            // Bytes; a column's samples
    LmrBeamColumnRecord column{};          // BeamColumn, its samples in `bytes`
    std::vector<LmrComPortRecord> ports;   // Ports
    std::vector<std::string> adapters;     // Adapters
    std::function<void()> task;            // Task: run in the record's turn, no library lock held
};

namespace heldreports {

// A slot at the end of this thread's queue, its contents to be filled in by
// the caller. The thread holds a library lock.
HeldReport& hold(CLumoraNetwork* network, HostHandler handler, HeldReport::Kind kind, int32_t type,
                 int32_t length);
// A task at the end of this thread's queue, run in its turn once the thread
// has let go of its last library lock. The thread holds one.
void holdTask(CLumoraNetwork* network, std::function<void()> task);

} // namespace heldreports
} // namespace lmr
