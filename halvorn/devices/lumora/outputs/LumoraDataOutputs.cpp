/*
 * Keeps one sonar's output routing, decides whether it holds the serial port it names, and on
 * timer ticks sends a tracking sentence itself or through a sonar that holds a port. A new routing
 * enters through onSetRemV4Output, which either spreads a changed baud rate to the other sonars or
 * goes on to applyRemV4Output, where the timer, the holder flag and the message to the back end
 * are settled. Sonars find each other through the sonars hook and change each other's state
 * directly, without locks, so they must share a thread.
 */
#include "devices/lumora/outputs/LumoraDataOutputs.h"

#include "devices/lumora/outputs/PkrvtrSentence.h"

#include "framework/base/AliveTimer.h"
#include "logger/Log.h"

namespace gui::lumora {

const char* const kNoPort = "<None>";

bool namesSerialPort(const RemV4OutputEntry& entry)
{
    return entry.outputMode == kSerialOutputMode && entry.name() != kNoPort;
}

bool isSerialOutput(const RemV4OutputEntry& entry) { return namesSerialPort(entry) && entry.enabled != 0; }

bool hasSerialRemV4Output(const RemV4OutputConfig& config)
{
    for (const RemV4OutputEntry& entry : config.slots)
        if (isSerialOutput(entry))
            return true;
    return false;
}

LumoraDataOutputs::LumoraDataOutputs(unsigned deviceId, Hooks hooks)
    : m_deviceId(deviceId), m_hooks(std::move(hooks)), m_text(m_hooks.steadyClock),
      m_timer(makeAliveTimer([this] {
          // Single-shot underneath: re-armed first, so the tick sees it running.
          m_timer->start(m_intervalMs);
          onPKRVTROutputTimer();
      }))
{
    // onPKRVTROutputTimer calls this hook unchecked, so it must not be empty; hooks such as
    // sendConfig and sonars may be, and are tested before use.
    if (!m_hooks.localTime)
        m_hooks.localTime = [] { return QDateTime::currentDateTime(); };
}

// Defined here because the header only forward-declares AliveTimer, and unique_ptr needs the
// complete type to delete it.
LumoraDataOutputs::~LumoraDataOutputs() = default;

bool LumoraDataOutputs::pkrvtrTimerActive() const { return m_timer->isActive(); }

void LumoraDataOutputs::onSetRemV4Output(const RemV4OutputConfig& config)
{
    // Must come before m_routing is replaced, since it finds a changed rate by comparing config
    // with the old routing. When it spreads a rate, the new routing is only stored here, not
    // applied.
    const bool propagated = propagateSerialBaudRate(config);
    m_routing = config;
    if (!propagated)
        applyRemV4Output(config);
}

void LumoraDataOutputs::storeAndSendRemV4Config(const RemV4OutputConfig& config)
{
    m_routing = config;
    if (m_hooks.sendConfig)
        m_hooks.sendConfig(config);
}

void LumoraDataOutputs::startTimer()
{
    m_timer->start(m_intervalMs);
}

void LumoraDataOutputs::applyRemV4Output(const RemV4OutputConfig& config)
{
    // The timer follows m_routing but the port and the message come from config, so callers store
    // config first. Applying a routing again at an unchanged interval leaves the running countdown
    // alone.
    if (hasSerialRemV4Output(m_routing)) {
        if (!m_timer->isActive()) {
            startTimer();
            m_claimCount = 0;
        } else if (m_timerInterval != m_intervalMs) {
            startTimer();
        }
        m_timerInterval = m_intervalMs;
    } else {
        m_timer->stop();
    }

    // The port this routing sends on: an enabled serial entry with a port
    // (the last one wins). A routing without one holds no port, and a
    // port another sonar already holds is left to that sonar.
    std::string port;
    for (const RemV4OutputEntry& entry : config.slots)
        if (isSerialOutput(entry))
            port = entry.name();
    const PortInUse other = findOtherLumoraDevices(false);
    const bool holds = !port.empty() && !(!other.portName.empty() && other.portName == port);
    m_portHolder = holds;
    if (m_hooks.sendConfig)
        m_hooks.sendConfig(config);

    // Pending unless the sonar is alive or passive; a hook that is not set counts as no.
    m_outputConfigPending = !(m_hooks.isAlive && m_hooks.isAlive()) && !(m_hooks.isPassive && m_hooks.isPassive());
}

LumoraDataOutputs::PortInUse LumoraDataOutputs::findOtherLumoraDevices(bool anyDevice) const
{
    if (!m_hooks.sonars)
        return {};
    for (const LumoraDataOutputs* sonar : m_hooks.sonars()) {
        if (!sonar || sonar->deviceId() == m_deviceId)
            continue;
        // Only a holder answers for its port; a non-holder earlier in the
        // list must not hide a holder later on.
        if (!anyDevice && !sonar->isPortHolder())
            continue;
        for (const RemV4OutputEntry& entry : sonar->routing().slots)
            if (isSerialOutput(entry))
                return {static_cast<int>(entry.baudRate), entry.name()};
    }
    return {};
}

bool LumoraDataOutputs::propagateSerialBaudRate(const RemV4OutputConfig& config)
{
    if (!hasSerialRemV4Output(m_routing) || m_portHolder || !m_hooks.sonars)
        return false;
    bool propagated = false;
    // Slots are compared by index: if slot 0 goes from 9600 to 115200, the enabled serial entries
    // of the other sonars take 115200, and each of those sonars has its routing applied anew.
    for (std::size_t i = 0; i < config.slots.size(); ++i) {
        const RemV4OutputEntry& entry = config.slots[i];
        if (entry.outputMode != kSerialOutputMode || entry.baudRate == m_routing.slots[i].baudRate)
            continue;
        for (LumoraDataOutputs* sonar : m_hooks.sonars()) {
            if (!sonar || sonar->deviceId() == m_deviceId)
                continue;
            RemV4OutputConfig routing = sonar->routing();
            for (RemV4OutputEntry& theirs : routing.slots)
                if (isSerialOutput(theirs))
                    theirs.baudRate = entry.baudRate;
            sonar->m_routing = routing;
            sonar->applyRemV4Output(routing);
            propagated = true;
        }
    }
    return propagated;
}

bool LumoraDataOutputs::forwardTrackingOutput(const std::string& sentence)
{
    if (!m_hooks.sonars)
        return false;
    for (LumoraDataOutputs* sonar : m_hooks.sonars()) {
        if (!sonar || sonar->deviceId() == m_deviceId || !sonar->isPortHolder())
            continue;
        for (const RemV4OutputEntry& entry : sonar->routing().slots)
            if (namesSerialPort(entry)) {
                sonar->sendTrackingOutput(sentence);
                return true;
            }
    }
    return false;
}

void LumoraDataOutputs::sendTrackingOutput(const std::string& sentence)
{
    if (m_hooks.sendTrackingOutput)
        m_hooks.sendTrackingOutput(sentence);
}

void LumoraDataOutputs::onSetPKRVTRFrequency(unsigned rate)
{
    if (rate == 0) {
        SYS_LOG(warning) << "Tracking sentence rate 0 Hz refused; it stays at " << m_rate << " Hz";
        return;
    }
    m_rate = rate;
    // Whole milliseconds: 3 Hz gives 333, and above 1000 Hz the division yields 0, which is raised
    // to 1.
    m_intervalMs = static_cast<int>(std::max(1u, 1000u / rate));
    if (m_timer->isActive()) {
        startTimer();
        m_timerInterval = m_intervalMs;
    }
}

void LumoraDataOutputs::onSetViewPKRVTR(bool visible)
{
    m_viewPkrvtr = visible;
    if (!visible)
        m_timer->stop();
}

void LumoraDataOutputs::onPKRVTROutputTimer()
{
    if (!hasSerialRemV4Output(m_routing) || !(m_hooks.trackingEnabled && m_hooks.trackingEnabled()))
        return;
    const std::optional<QString> text = m_text.forSentence();
    if (!text)
        return;
    const std::string sentence = pkrvtrSentence(m_hooks.localTime(), *text);
    if (m_portHolder)
        sendTrackingOutput(sentence);
    else if (!forwardTrackingOutput(sentence))
        m_claimPending = true;

    // The port is claimed on the third tick, not the first: the count goes from 0 to 1, then to 2,
    // and at 2 the routing is applied again, which makes this sonar the holder if the check there
    // allows it. At the starting rate of 1 Hz that is about two seconds after the first failed
    // forward.
    if (m_claimPending) {
        if (m_claimCount == 2) {
            m_claimPending = false;
            m_claimCount = 0;
            applyRemV4Output(m_routing);
        } else {
            ++m_claimCount;
        }
    } else {
        m_claimCount = 0;
    }
}

} // namespace gui::lumora
