// What the model does when nodes join and when program-wide settings
// change: attaching to its position and heading sources, the unit system,
// the transmit mark.

#include "devices/lumora/model/DeviceLumora.h"

#include "devices/lumora/model/DeviceLumoraLinks.h"

namespace gui {

namespace {
std::function<std::vector<lumora::NodeHookupDevice>()>& nodeHookupSource()
{
    static std::function<std::vector<lumora::NodeHookupDevice>()> source;
    return source;
}

// What the program's controller and logger tell every sonar model.
struct ProgramServices {
    std::function<std::optional<QString>(int)> comPortName;
    std::function<void()> startRecording;
};

ProgramServices& programServices()
{
    static ProgramServices services;
    return services;
}
} // namespace

void DeviceLumora::setComPortLookup(std::function<std::optional<QString>(int)> lookup)
{
    programServices().comPortName = std::move(lookup);
}

void DeviceLumora::setRecordingStarter(std::function<void()> start)
{
    programServices().startRecording = std::move(start);
}

std::optional<QString> DeviceLumoraStatusHost::comPortName(int number) const
{
    const auto& lookup = programServices().comPortName;
    return lookup ? lookup(number) : std::nullopt;
}

int DeviceLumoraStatusHost::replayFrameIndex() const { return m_model.replayFrameIndex(); }

void DeviceLumoraStatusHost::resumeAfterWater()
{
    m_model.onSetProperty(lumorakeys::Transmitting, true);
    if (const auto& start = programServices().startRecording)
        start();
}

void DeviceLumora::onGenericNodeAdded(ushort nodeID)
{
    if (nodeID != 255)
        emit attachToNode(nodeID);
}

void DeviceLumora::setNodeHookupSource(std::function<std::vector<lumora::NodeHookupDevice>()> source)
{
    nodeHookupSource() = std::move(source);
}

void DeviceLumora::onNodeAdded()
{
    if (!nodeHookupSource())
        return;
    const lumora::NodeHookup hookup = lumora::onNodeAdded(nodeHookupSource()(), getDeviceID());
    for (const std::uint16_t node : hookup.attach)
        emit attachToNode(node);
    if (!hookup.ownCompass)
        return;
    // The sonar's own compass gives the heading unless another source was chosen.
    m_links->navigation->adoptHeadingSource(labelSuffix(*hookup.ownCompass));
    m_compassAttached = true;
    announce(lumorakeys::DepthTextOnly, true);
    emit setDepthAsTextOnlyChange(true);
}

void DeviceLumora::onSetUnitSystem(uchar uSystem) { emit unitSystemChanged(uSystem); }

void DeviceLumora::onSetTxMarkConfig(uchar txMark) { changeTxMark(txMark); }

} // namespace gui
