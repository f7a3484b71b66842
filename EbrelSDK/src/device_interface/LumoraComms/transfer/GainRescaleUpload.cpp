/*
 * Drives one gain curve to the sonar as a state machine that moves one step per worker call. A
 * changed gain is armed from idle, the next step builds and sends the message, and later steps
 * complete it on a matching echo or resend it. Acknowledgements are only stored when they arrive;
 * the next step judges them. A completed upload stays complete until the status toggle flips or a
 * restart makes it idle.
 */
#include "transfer/GainRescaleUpload.h"

#include "transfer/GainRescaleCurve.h"

#include <algorithm>
#include <cstring>

namespace lmr {

CBMGRescaleMutex::CBMGRescaleMutex(ILmrDevice* owner) : LmrDevSend(owner)
{
    // buildMessage writes from GainOffset on, so these header bytes are set once and stay.
    m_message[0] = MessageType;
    m_message[1] = 1;
    m_message[7] = 1;
}

void CBMGRescaleMutex::StoreAcknowledgement(uint8_t echoedGain)
{
    std::lock_guard lock(m_mutex);
    m_ackGain = echoedGain;
    m_ackArrived = true;
}

void CBMGRescaleMutex::OnStatusToggle(bool toggle)
{
    std::lock_guard lock(m_mutex);
    if (!m_toggleSeen) {
        m_toggleSeen = true;
        m_lastToggle = toggle;
        return;
    }
    if (toggle == m_lastToggle)
        return;
    m_lastToggle = toggle;
    if (m_state == UploadState::Complete)
        m_state = UploadState::Idle;
}

bool CBMGRescaleMutex::SetGainParameter(uint16_t gain)
{
    std::lock_guard lock(m_mutex);
    if (gain == m_gain)
        return false;
    m_gain = gain;
    m_changed = true;
    return true;
}

uint16_t CBMGRescaleMutex::GainParameter() const
{
    std::lock_guard lock(m_mutex);
    return m_gain;
}

void CBMGRescaleMutex::CopyCurve(uint8_t* out, size_t length) const
{
    if (!out)
        return;
    std::lock_guard lock(m_mutex);
    // The curve bytes are zeros until the first buildMessage, and anything in out beyond 256 bytes
    // is left untouched.
    std::memcpy(out, m_message.data() + CurveOffset, std::min(length, CurveLength));
}

bool CBMGRescaleMutex::Arm()
{
    std::lock_guard lock(m_mutex);
    if (m_state != UploadState::Idle || !m_changed)
        return false;
    // Cleared on arming, so a gain set while this upload runs raises the flag again and waits for
    // the next idle state.
    m_changed = false;
    m_state = UploadState::Requested;
    return true;
}

void CBMGRescaleMutex::RestartUpload()
{
    std::lock_guard lock(m_mutex);
    m_state = UploadState::Idle;
    m_changed = true;
}

void CBMGRescaleMutex::buildMessage()
{
    const GainRescaleCurve curve = computeGainRescaleCurve(m_gain);
    m_message[GainOffset] = static_cast<uint8_t>(m_gain);
    std::copy(curve.begin(), curve.end(), m_message.begin() + CurveOffset);
    // Each step is the rise to the next curve entry; at gain 0 these are all 1. The last entry has
    // no successor and gets 0.
    for (size_t i = 0; i + 1 < CurveLength; ++i)
        m_message[StepsOffset + i] = static_cast<uint8_t>(curve[i + 1] - curve[i]);
    m_message[StepsOffset + CurveLength - 1] = 0;
}

bool CBMGRescaleMutex::countRetry()
{
    // Five resends pass and the sixth call gives up, so one curve goes out at most six times.
    if (++m_retries > MaxResends) {
        m_state = UploadState::Idle;
        return false;
    }
    return true;
}

std::optional<CBMGRescaleMutex::Message> CBMGRescaleMutex::UploadGainRescale(bool signalled)
{
    std::lock_guard lock(m_mutex);
    const bool ackArrived = m_ackArrived;
    m_ackArrived = false;

    bool send = false;
    if (m_state == UploadState::Sending && ackArrived) {
        // Only an answer to the message in flight counts; any other state
        // drops a late or stray acknowledgement.
        if (m_ackGain == m_message[GainOffset])
            m_state = UploadState::Complete;
        else
            send = countRetry();
    } else if (m_state == UploadState::Requested) {
        buildMessage();
        m_retries = 0;
        m_state = UploadState::Sending;
        send = true;
    } else if (m_state == UploadState::Sending && !signalled) {
        // Only an unsignalled step counts as a timeout; a wake-up that brought no acknowledgement
        // leaves the message in flight alone.
        send = countRetry();
    }
    if (!send)
        return std::nullopt;
    return m_message;
}

bool CBMGRescaleMutex::Upload(bool signalled)
{
    const std::optional<Message> message = UploadGainRescale(signalled);
    if (!message)
        return false;
    if (m_owner)
        m_owner->Send(message->data(), static_cast<uint32_t>(message->size()));
    return true;
}

UploadState CBMGRescaleMutex::State() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

bool CBMGRescaleMutex::Changed() const
{
    std::lock_guard lock(m_mutex);
    return m_changed;
}

uint32_t CBMGRescaleMutex::RetryCount() const
{
    std::lock_guard lock(m_mutex);
    return m_retries;
}

} // namespace lmr
