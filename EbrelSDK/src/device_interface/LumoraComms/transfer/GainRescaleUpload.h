#pragma once
// The gain-rescale object of a current-model sonar: the percent gain the
// sonar should rescale its images with, the 0xCB message that carries the
// curve, and the one-step upload the sonar's worker runs each cycle.
//
// Everything here is guarded by one lock (a component lock of the sonar).
// Nothing is sent while it is held: UploadGainRescale decides under the
// lock and hands the message back; Upload sends it after the lock is gone.

#include "sonar/ILmrDevice.h"
#include "transport/LockOrder.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>

namespace lmr {

enum class UploadState : uint32_t { Idle = 0, Requested = 1, Sending = 2, Complete = 3 };

class CBMGRescaleMutex : public LmrDevSend {
public:
    static constexpr uint8_t MessageType = 0xCB;
    static constexpr size_t MessageLength = 521;
    static constexpr size_t GainOffset = 8;
    static constexpr size_t CurveOffset = 9;
    static constexpr size_t StepsOffset = 265;
    static constexpr size_t CurveLength = 256;
    // Resends of one curve before the upload waits for the next change.
    static constexpr uint32_t MaxResends = 5;

    using Message = std::array<uint8_t, MessageLength>;

    explicit CBMGRescaleMutex(ILmrDevice* owner);
    virtual ~CBMGRescaleMutex() = default;
    CBMGRescaleMutex(const CBMGRescaleMutex&) = delete;
    CBMGRescaleMutex& operator=(const CBMGRescaleMutex&) = delete;

    // The sonar's acknowledgement: byte 8 of its message echoes the gain.
    void StoreAcknowledgement(uint8_t echoedGain);
    // Table-load toggle of the sonar: a change after the first one seen
    // returns a complete upload to idle, so the next change goes out again.
    void OnStatusToggle(bool toggle);
    // True when the parameter differed (the changed flag is then set).
    bool SetGainParameter(uint16_t gain);
    uint16_t GainParameter() const;
    // The curve as last built for an upload.
    void CopyCurve(uint8_t* out, size_t length) const;

    // Idle with a pending change becomes requested; true when the worker
    // should be woken for it.
    bool Arm();
    // After a sonar restart: idle with the changed flag set.
    void RestartUpload();

    // One step of the upload; the message to send, if any.
    std::optional<Message> UploadGainRescale(bool signalled);
    // The same step, sending through the owner; true when it sent.
    bool Upload(bool signalled);

    UploadState State() const;
    bool Changed() const;
    uint32_t RetryCount() const;

private:
    void buildMessage();
    // Counts one retry; true when the message may go out again.
    bool countRetry();

    mutable OrderedMutex m_mutex{LockLevel::Component};
    UploadState m_state = UploadState::Idle;
    uint16_t m_gain = 0;
    bool m_changed = true;
    uint32_t m_retries = 0;
    bool m_toggleSeen = false;
    bool m_lastToggle = false;
    uint8_t m_ackGain = 0;
    bool m_ackArrived = false;
    Message m_message{};
};

} // namespace lmr
