#pragma once
// The components the imaging-sonar model hands its status records and its
// position and heading inputs to, and the model as the status component
// sees it: the model's own values and the announcements only the model makes.

#include "devices/lumora/navigation/LumoraNavigationInputs.h"
#include "devices/lumora/status/HostAdapters.h"
#include "devices/lumora/status/LumoraStatusHost.h"
#include "devices/lumora/status/LumoraStatusMonitor.h"

#include <memory>

namespace gui {

class DeviceLumora;

class DeviceLumoraStatusHost : public lumora::LumoraStatusHost {
public:
    explicit DeviceLumoraStatusHost(DeviceLumora& model) : m_model(model) {}
    DeviceLumora& model() const { return m_model; }

    int deviceId() const override;
    int deviceTypeId() const override;
    void changeDeviceType(int typeId) override;
    void applyGainDefaults(const lumora::GainDefaults& gains) override;
    void updateFirmwareVersions(const lumora::LumoraFirmwareInfo& info) override;
    bool firmwareUpdateAvailable() const override;
    bool isSectorSlave() const override;
    bool transmitOverride() const override;
    bool outOfWaterOverride() const override;
    void outOfWaterOverrideEnabled(bool enabled) override;
    void resumeAfterWater() override;
    bool hasSerialLink() const override;
    bool hasLinkState() const override;
    lumora::LumoraSerialLink serialLink() const override;
    std::optional<QString> comPortName(int number) const override;
    void changeSerialPort(const QString& name) override;
    void lumoraStatusChanged() override;
    bool isPassive() const override;
    int replayFrameIndex() const override;
    void changePassive(bool passive) override;
    void announcePingBroadcast(bool shown) override;
    void sonarIpAddressChanged(std::uint32_t address, std::uint32_t mask, bool connectOnly) override;
    void hostIpAddressChanged(const QString& adapter) override;
    QStringList ethernetAdapters() const override;
    void showInvalidSubnetMessage() override;
    void showInvalidAddressMessage(const QString& dottedAddress) override;
    lumora::WaterSite waterSite() const override;
    void applyPressureReading(const lumora::LumoraPressureReading& reading) override;

private:
    DeviceLumora& m_model;
};

struct DeviceLumoraLinks {
    explicit DeviceLumoraLinks(DeviceLumora& model);
    // The host adapters the sonar address checks read; tests give their own.
    void setHostAdapters(std::unique_ptr<lumora::HostAdapters> adapters);

    std::unique_ptr<lumora::HostAdapters> hostAdapters;
    DeviceLumoraStatusHost statusHost;
    std::unique_ptr<lumora::LumoraStatusMonitor> statusMonitor;
    std::unique_ptr<lumora::LumoraNavigationInputs> navigation;
};

} // namespace gui
