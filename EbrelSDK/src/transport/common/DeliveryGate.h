#pragma once
// Lets a connection call its owner with no lock held across the call, while
// its close still waits for a call under way.
//
// Each delivery runs under a pass taken from the gate. close() gives no pass
// from then on and returns once the passes of other threads have ended, so
// nothing is delivered after it returns. A pass of the closing thread itself
// (a callback that closes its own connection) is not waited for: that
// delivery asks closed() after its callback and stops there.
//
// The gate's own lock is a signal lock, held only to count passes. A close
// holds no library lock below the handler lock: the delivery it may wait
// for may need any of them. The checked builds check it at every close of a
// gate that has given a pass.

#include "transport/LockOrder.h"

#include <atomic>

namespace rdx {

class DeliveryGate {
public:
    class Pass {
    public:
        Pass() = default;
        Pass(Pass&& other) noexcept : m_gate(other.m_gate) { other.m_gate = nullptr; }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        Pass& operator=(Pass&&) = delete;
        ~Pass();
        explicit operator bool() const { return m_gate != nullptr; }

    private:
        friend class DeliveryGate;
        explicit Pass(DeliveryGate* gate) : m_gate(gate) {}
        DeliveryGate* m_gate = nullptr;
    };

    DeliveryGate() = default;
    ~DeliveryGate();
    DeliveryGate(const DeliveryGate&) = delete;
    DeliveryGate& operator=(const DeliveryGate&) = delete;

    // A pass while the gate is open, else an empty one.
    Pass enter();
    void close();
    // Opens a closed gate again (a monitor started after a stop).
    void reopen();
    bool closed() const;

private:
    void leave();

    mutable lmr::OrderedMutex m_mutex{lmr::LockLevel::Signal};
    lmr::OrderedConditionVariable m_left;
    int m_passes = 0;                    // under m_mutex
    std::atomic<bool> m_passGiven{false};
    std::atomic<bool> m_closed{false};   // changed under m_mutex
};

} // namespace rdx
