/*
 * Presents the firmware objects of several heads as a single DeviceFirmware. updateStep() starts
 * the first head, and from then on onFirmwareUpdateStatus() drives the sequence: a finished report
 * starts the next head with the remembered step. m_memberIndex is the head at work and is shared
 * by progress, cancel and the hand-over.
 */
#include "devices/lumora/model/DeviceLumoraFirmwareGroup.h"

#include "framework/base/DeviceStatusHolder.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/model/DeviceLumoraGroup.h"

namespace gui {

namespace {
constexpr int kStateInProgress = 1;
constexpr int kStateFinished = 2;
} // namespace

// Keeps a reference, so the holder must outlive this object; DeviceLumoraGroup ensures it by
// declaring its m_members before its m_firmwareGroup.
DeviceLumoraFirmwareGroup::DeviceLumoraFirmwareGroup(const DeviceStatusHolder& members) : m_members(members) {}

// Built anew at each call, in member order, leaving out members that are not a DeviceLumora.
// m_memberIndex counts places in this list, so the membership has to stay the same while an update
// runs.
std::vector<DeviceFirmware*> DeviceLumoraFirmwareGroup::headFirmware() const
{
    std::vector<DeviceFirmware*> heads;
    for (const DeviceBasePtr& member : m_members.members())
        if (auto* sonar = dynamic_cast<DeviceLumora*>(member.get()))
            heads.push_back(&sonar->deviceFirmware());
    return heads;
}

void DeviceLumoraFirmwareGroup::updateStep(int index)
{
    const std::vector<DeviceFirmware*> heads = headFirmware();
    // Step and index are set before the head starts, since a status it reports from inside
    // updateStep() already uses them.
    m_step = index;
    m_memberIndex = 0;
    if (!heads.empty())
        heads.front()->updateStep(index);
}

void DeviceLumoraFirmwareGroup::cancel()
{
    const std::vector<DeviceFirmware*> heads = headFirmware();
    // After the last head has finished the index equals the head count, and there is nothing to
    // cancel.
    if (m_memberIndex < heads.size())
        heads[m_memberIndex]->cancel();
}

bool DeviceLumoraFirmwareGroup::hasFirmwareFiles()
{
    const std::vector<DeviceFirmware*> heads = headFirmware();
    return !heads.empty() && heads.front()->hasFirmwareFiles();
}

int DeviceLumoraFirmwareGroup::firmwareFileCount()
{
    const std::vector<DeviceFirmware*> heads = headFirmware();
    return heads.empty() ? 0 : heads.front()->firmwareFileCount();
}

std::string DeviceLumoraFirmwareGroup::availableVersionText()
{
    const std::vector<DeviceFirmware*> heads = headFirmware();
    return heads.empty() ? std::string() : heads.front()->availableVersionText();
}

uint16_t DeviceLumoraFirmwareGroup::fileVersion(int firmwareType)
{
    const std::vector<DeviceFirmware*> heads = headFirmware();
    return heads.empty() ? 0 : heads.front()->fileVersion(firmwareType);
}

std::string DeviceLumoraFirmwareGroup::currentVersionText()
{
    const std::vector<DeviceFirmware*> heads = headFirmware();
    if (heads.empty())
        return std::string();
    const std::string first = heads.front()->currentVersionText();
    for (std::size_t i = 1; i < heads.size(); ++i)
        if (heads[i]->currentVersionText() != first)
            return kInconsistentVersions;
    return first;
}

bool DeviceLumoraFirmwareGroup::isUpdateNeeded()
{
    for (DeviceFirmware* head : headFirmware())
        if (head->isUpdateNeeded())
            return true;
    return false;
}

void DeviceLumoraFirmwareGroup::onFirmwareUpdateStatus(std::string status, unsigned percent, int state)
{
    const std::vector<DeviceFirmware*> heads = headFirmware();
    const auto count = static_cast<unsigned>(heads.size());
    // Worked out before the index moves on, so a finishing head counts as itself: with three
    // heads, the first one's 100 percent gives 34 overall.
    const unsigned overall = lumoraGroupFirmwareProgress(percent, count, m_memberIndex);
    if (state == kStateFinished) {
        ++m_memberIndex;
        if (m_memberIndex < count) {
            // The finished state is turned into in-progress for listeners until the last head is
            // done; otherwise they would take the first head's end for the end of the update.
            heads[m_memberIndex]->updateStep(m_step);
            state = kStateInProgress;
        }
    }
    firmwareStatus(std::move(status), overall, state);
}

} // namespace gui
