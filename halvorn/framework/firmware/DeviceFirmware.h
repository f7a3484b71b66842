#pragma once
// The firmware a device reported, compared with the registry's files, and the
// update steps the firmware update dialog runs through.

#include "framework/firmware/FirmwareVersion.h"

#include <QObject>

#include <map>
#include <string>
#include <vector>

namespace gui {

class FirmwareRegistry;

class BaseDeviceFirmware {
public:
    explicit BaseDeviceFirmware(FirmwareRegistry* registry = nullptr);
    virtual ~BaseDeviceFirmware() = default;

    // Steps are the reported firmware parts that have a file, in ascending
    // firmware type, so every step sends an image.
    virtual void updateStep(int index);
    virtual void cancel();
    virtual bool hasFirmwareFiles();
    virtual int firmwareFileCount();
    virtual std::string availableVersionText();
    virtual uint16_t fileVersion(int firmwareType);
    virtual std::string currentVersionText();

    virtual void updateFirmware(std::string filename, int firmwareType) = 0;
    virtual void cancelUpdate() = 0;
    virtual void firmwareVersionChanged() = 0;
    virtual void firmwareStatus(std::string status, unsigned percent, int state) = 0;
    virtual void onFirmwareUpdateStatus(std::string status, unsigned percent, int state);

    virtual bool isUpdateNeeded();
    void setVersion(int firmwareType, const FirmwareVersion& version);
    void reset();
    std::string firmwareFileName(int firmwareType);

    const std::map<int, FirmwareVersion>& components() const { return m_components; }

    int deviceType = 0;
    bool forceCheck = false;
    std::string versionPattern = "%1%";

protected:
    FirmwareRegistry& registry() { return *m_registry; }

private:
    std::vector<int> updatableTypes();

    FirmwareRegistry* m_registry;
    std::map<int, FirmwareVersion> m_components;
};

class DeviceFirmware : public QObject, public BaseDeviceFirmware {
    Q_OBJECT
public:
    explicit DeviceFirmware(QObject* parent = nullptr, FirmwareRegistry* registry = nullptr);

signals:
    void updateFirmware(std::string filename, int firmwareType) override;
    void cancelUpdate() override;
    void firmwareVersionChanged() override;
    void firmwareStatus(std::string status, unsigned percent, int state) override;

public slots:
    void onFirmwareUpdateStatus(std::string status, unsigned percent, int state) override;
};

} // namespace gui
