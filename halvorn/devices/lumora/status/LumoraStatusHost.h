#pragma once
// What the status sequence asks of the imaging-sonar model that owns it:
// the model's own values and the announcements only the model can make.
// Every call comes on the GUI thread, from inside the sequence.

#include "devices/lumora/status/LumoraGainDefaults.h"
#include "devices/lumora/status/LumoraPressureReading.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace gui::lumora {

// The serial line settings of a serial-capable sonar.
struct LumoraSerialLink {
    bool autoNegotiate = true;
    int serialMode = 0;   // 0 RS232, 1 RS485
    int baudRate = 115200;
    QString comPortName;
};

// The version side of a status record, for the model's firmware object.
struct LumoraFirmwareInfo {
    int modelTypeId = 0;
    std::uint16_t firmwareVersion = 0;        // component 2
    std::uint16_t secondFirmwareVersion = 0;  // component 4
    bool bootloader = false;
    const char* versionFormat = "%1%";
};

class LumoraStatusHost {
public:
    virtual ~LumoraStatusHost() = default;

    virtual int deviceId() const = 0;
    virtual int deviceTypeId() const = 0;
    // DeviceBase::setDeviceType, then clear the firmware object's component versions.
    virtual void changeDeviceType(int typeId) = 0;
    // Overwrite gain sets 0-3 of the configuration; nothing is announced.
    virtual void applyGainDefaults(const GainDefaults& gains) = 0;
    virtual void updateFirmwareVersions(const LumoraFirmwareInfo& info) = 0;
    virtual bool firmwareUpdateAvailable() const = 0;

    virtual bool isSectorSlave() const = 0;
    virtual bool transmitOverride() const = 0;
    virtual bool outOfWaterOverride() const = 0;
    virtual void outOfWaterOverrideEnabled(bool enabled) = 0;
    // Untethered mode, back in the water: transmit on and start recording.
    virtual void resumeAfterWater() = 0;

    // Feature 8 (serial link) and feature 7 (link state) of the model tables.
    virtual bool hasSerialLink() const = 0;
    virtual bool hasLinkState() const = 0;
    virtual LumoraSerialLink serialLink() const = 0;
    // The device controller's COM port list: the name of port `number`.
    virtual std::optional<QString> comPortName(int number) const = 0;
    // Store the port name and emit serialConfigChanged.
    virtual void changeSerialPort(const QString& name) = 0;

    virtual void lumoraStatusChanged() = 0;

    virtual bool isPassive() const = 0;
    virtual int replayFrameIndex() const = 0;
    // setReplayMode and propertyChanged(ePropertyPassive).
    virtual void changePassive(bool passive) = 0;
    // propertyChanged(ePropertyPingBroadcast, shown).
    virtual void announcePingBroadcast(bool shown) = 0;

    virtual void sonarIpAddressChanged(std::uint32_t address, std::uint32_t mask, bool connectOnly) = 0;
    virtual void hostIpAddressChanged(const QString& adapter) = 0;
    // The device controller's Ethernet-adapter entries.
    virtual QStringList ethernetAdapters() const = 0;
    virtual void showInvalidSubnetMessage() = 0;
    // "Invalid IP": "IP selected in use by host - " and the dotted address.
    virtual void showInvalidAddressMessage(const QString& dottedAddress) = 0;

    virtual WaterSite waterSite() const = 0;
    // showDepthGauge(true), then depth, temperature and the speeds of sound.
    virtual void applyPressureReading(const LumoraPressureReading& reading) = 0;
};

} // namespace gui::lumora
