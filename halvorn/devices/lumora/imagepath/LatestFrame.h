#pragma once
// The newest frames of a sonar on their way from the thread that decodes them
// to the GUI thread. A few may wait, so a GUI thread late by a ping or two
// still takes every one, in order; a frame put while the waiting place is
// full takes the place of the oldest waiting, which is counted as replaced.
// A put that finds the place full shows that frames come faster than the GUI
// thread takes them, not that it is late by a ping or two: from then on each
// take hands over the newest waiting frame, the older ones counted as
// replaced, so the window shows the newest ping and not one a few pings old,
// until kCaughtUpTakes takes in a row have found no more than one waiting.
// A GUI thread that never lets the place fill takes every frame, in order.
// The memory frames wait in stays that of a few. The buffers are kept and
// reused: a frame's megabytes are copied into memory already there, not
// allocated and handed back to the system for every ping.
//
// One mutex guards the frames; nothing is called under it.

#include "ECDLogDataTypes/TgtImg.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace lumora {

class LatestFrame {
public:
    // How many frames may wait before the oldest gives way.
    static constexpr std::size_t kWaiting = 4;
    // Takes in a row that found at most one frame waiting: the GUI thread
    // keeps up again. One still behind finds two now and then, and stays.
    static constexpr int kCaughtUpTakes = 8;

    // The delivering thread: a copy of `frame` waits after those waiting, in
    // place of the oldest when kWaiting wait. True when none waited, so the
    // taker is to be told.
    bool put(const CTgtImg& frame);
    // The taking thread: the oldest waiting frame into `out` (whose buffers a
    // later put reuses), or the newest while behind, and how many frames were
    // replaced since the last take. False, `out` untouched, when none waits.
    bool take(CTgtImg& out, std::uint64_t& replaced);

    bool waiting() const;
    std::uint64_t replacedTotal() const;

private:
    mutable std::mutex m_mutex;
    std::array<CTgtImg, kWaiting> m_frames;   // a ring: m_count from m_first
    std::size_t m_first = 0;
    std::size_t m_count = 0;
    std::uint64_t m_replaced = 0;        // since the last take
    std::uint64_t m_replacedTotal = 0;
    bool m_behind = false;
    int m_keptUpTakes = 0;   // in a row, while behind
};

} // namespace lumora
