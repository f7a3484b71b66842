// The bathymetric model's data outputs (instances 501-504) and barometer
// input (instance 505): which ports open, change or close as the routing changes.
#include "devices/bathy/model/DeviceBathy.h"

#include "framework/base/DeviceStatus.h"

namespace gui {

namespace {

const std::string kNone = "<None>";

} // namespace

bathy::RemV4Routing DeviceBathy::outputRouting() const
{
    // The node id comes from the stored version once that is valid; until then 40 is used.
    bathy::RemV4Routing routing;
    routing.nodeId = m_versionValid ? m_version.nodeId() : 40;
    routing.entries = m_settings.outputs.entries;
    return routing;
}

bathy::RemV4Routing DeviceBathy::barometerRouting() const
{
    bathy::RemV4Routing routing;
    routing.nodeId = m_versionValid ? m_version.nodeId() : 40;
    // Only entry 0 is filled, the one applyBaroInput reads; the other entries keep their defaults.
    routing.entries[0] = m_settings.inputs.entries[0];
    return routing;
}

void DeviceBathy::onSetRemV4Output(bathy::RemV4Routing remv4Cfg)
{
    // Applying comes first because applyRemV4Outputs finds changes by comparing with m_settings.
    // If the new entries were stored earlier, they would equal the old ones and, without force, no
    // port signal would follow.
    applyRemV4Outputs(remv4Cfg, false);
    m_settings.outputs.entries = remv4Cfg.entries;
}

void DeviceBathy::onSetBaroInput(bathy::RemV4Routing baroCfg)
{
    applyBaroInput(baroCfg, false);
    m_settings.inputs.entries[0] = baroCfg.entries[0];
}

// The whole routing is sent first, then each entry yields at most one port action. For i = 1
// (instance 502), an enabled output moving from COM3 to COM4 emits changePort with COM4, the same
// port newly enabled goes to openIfListed, and a mere step from 9600 to 19200 emits setBaudRate.
// With force, an enabled entry whose port is unchanged is opened again.
void DeviceBathy::applyRemV4Outputs(const bathy::RemV4Routing& config, bool force)
{
    emit setRemV4Config(config);
    m_routingPending = !getStatus().isAlive() && !isPassive();
    const bool enabled = getStatus().isEnabled();
    for (std::size_t i = 0; i < config.entries.size(); ++i) {
        const uint instance = kFirstOutputInstance + static_cast<uint>(i);
        const RuzI4Viz::RemV4OutputConfig& next = config.entries[i];
        const RuzI4Viz::RemV4OutputConfig& stored = m_settings.outputs.entries[i];
        if (next.port != stored.port && next.enabled) {
            // The stored name is the one to close here, since the new one names no port.
            if (next.port == kNone) {
                if (enabled && !stored.port.empty())
                    emit closePort(stored.port, next.baudRate, instance);
            } else if (stored.port == kNone) {
                openIfListed(next.port, next.baudRate, instance);
            } else if (enabled && !next.port.empty()) {
                emit changePort(next.port, next.baudRate, instance);
            }
        } else if (next.enabled != stored.enabled || (next.enabled && force)) {
            if (next.enabled)
                openIfListed(next.port, next.baudRate, instance);
            else if (enabled && !next.port.empty())
                emit closePort(next.port, next.baudRate, instance);
        } else if (next.baudRate != stored.baudRate) {
            emit setBaudRate(next.baudRate, instance);
        }
    }
}

void DeviceBathy::applyBaroInput(const bathy::RemV4Routing& config, bool force)
{
    // Compared with the stored input as the outputs are, but with no "<None>" case: on an enabled
    // input, a changed, non-empty port name goes out as changePort while the device is enabled.
    const RuzI4Viz::RemV4OutputConfig& next = config.entries[0];
    const RuzI4Viz::RemV4OutputConfig& stored = m_settings.inputs.entries[0];
    Processor::BarometerConfig barometer;
    barometer.enabled = next.enabled ? 1 : 0;
    barometer.format = static_cast<std::uint32_t>(next.outputFormat);
    emit setBaroConfig(barometer);
    const bool enabled = getStatus().isEnabled();
    if (next.port != stored.port && next.enabled) {
        if (enabled && !next.port.empty())
            emit changePort(next.port, next.baudRate, kBarometerInstance);
    } else if (next.enabled != stored.enabled || (next.enabled && force)) {
        if (next.enabled)
            openIfListed(next.port, next.baudRate, kBarometerInstance);
        else if (enabled && !next.port.empty())
            emit closePort(next.port, next.baudRate, kBarometerInstance);
    } else if (next.baudRate != stored.baudRate) {
        emit setBaudRate(next.baudRate, kBarometerInstance);
    }
}

} // namespace gui
