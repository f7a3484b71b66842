#pragma once
// The newest frame of a sonar on its way from the thread that decodes it to
// the GUI thread. A frame put while another still waits takes its place, and
// the one it replaced is counted: when frames come faster than the GUI thread
// takes them, it takes the newest, never a queue, and the memory a frame
// waits in stays that of one frame. The buffers are kept and reused: a
// frame's megabytes are copied into memory already there, not allocated and
// handed back to the system for every ping.
//
// One mutex guards the frame; nothing is called under it.

#include "ECDLogDataTypes/TgtImg.h"

#include <cstdint>
#include <mutex>

namespace lumora {

class LatestFrame {
public:
    // The delivering thread: a copy of `frame` waits in place of any not yet
    // taken. True when none waited, so the taker is to be told.
    bool put(const CTgtImg& frame);
    // The taking thread: the waiting frame into `out` (whose buffers the next
    // put reuses), and how many frames it replaced since the last take. False,
    // `out` untouched, when none waits.
    bool take(CTgtImg& out, std::uint64_t& replaced);

    bool waiting() const;
    std::uint64_t replacedTotal() const;

private:
    mutable std::mutex m_mutex;
    CTgtImg m_frame;
    bool m_full = false;
    std::uint64_t m_replaced = 0;        // since the last take
    std::uint64_t m_replacedTotal = 0;
};

} // namespace lumora
