#pragma once
// The firmware of a 360-degree sonar's heads as one: an update runs head by
// head through each head's own firmware object, and the group reports one
// combined progress. Versions and files are those of the first head.
// GUI thread only.

#include "framework/firmware/DeviceFirmware.h"

#include <string>
#include <vector>

namespace gui {

class DeviceStatusHolder;

class DeviceLumoraFirmwareGroup : public DeviceFirmware {
public:
    static constexpr const char* kInconsistentVersions = "Inconsistent versions detected";

    explicit DeviceLumoraFirmwareGroup(const DeviceStatusHolder& members);

    // Starts step `index` on the first head; the others follow as each finishes.
    void updateStep(int index) override;
    void cancel() override;
    bool hasFirmwareFiles() override;
    int firmwareFileCount() override;
    std::string availableVersionText() override;
    uint16_t fileVersion(int firmwareType) override;
    // The first head's text, or kInconsistentVersions when another head's differs.
    std::string currentVersionText() override;
    bool isUpdateNeeded() override;
    // A head's progress as part of the whole; a finished head starts the next one.
    void onFirmwareUpdateStatus(std::string status, unsigned percent, int state) override;

    unsigned memberIndex() const { return m_memberIndex; }

private:
    std::vector<DeviceFirmware*> headFirmware() const;

    const DeviceStatusHolder& m_members;
    int m_step = 0;
    unsigned m_memberIndex = 0;
};

} // namespace gui
