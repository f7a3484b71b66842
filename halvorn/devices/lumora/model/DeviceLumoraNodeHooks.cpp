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
} // namespace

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
    announce(lumorakeys::DepthTextOnly, true);
    emit setDepthAsTextOnlyChange(true);
}

void DeviceLumora::onSetUnitSystem(uchar uSystem) { emit unitSystemChanged(uSystem); }

void DeviceLumora::onSetTxMarkConfig(uchar txMark) { changeTxMark(txMark); }

} // namespace gui
