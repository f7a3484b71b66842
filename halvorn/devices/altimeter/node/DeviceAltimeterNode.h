#pragma once
// The client node of an altimeter: opens its port with the altimeter
// processing (kind 3, or 9 for the second generation), takes the back end's
// status of its device (type 15, 36 on a sonar's port, 45 for the second
// generation), turns the model's commands into requests for the processing
// (each request carries a copy of its data), and turns the messages of its
// node into copies for the model: readings, reported configurations and
// firmware progress. ASCII lines reach the model once, through the base.

#include "devices/altimeter/records/AltimeterRecords.h"
#include "framework/generic/DeviceGenericNode.h"

#include "Echowright/SensorConfigs.h"
#include "vqf/SensorDataRecords.h"

#include <QString>

#include <string>

namespace gui {

class DeviceAltimeterNode : public DeviceGenericNode {
    Q_OBJECT
public:
    // The processing's commands.
    enum Command : std::uint8_t {
        Configure = 5,
        Reboot = 6,
        UpdateFirmware = 7,
        CancelFirmwareUpdate = 8,
        Online = 16,
        Offline = 17,
        QueryUserConfig = 19,
        Restore = 56,
        Reset = 58,
        EndRange = 60,
        PeakDetect = 61,
    };
    static constexpr std::uint8_t kConfigureCommand = Configure;
    static constexpr std::uint8_t kEndRangeCommand = EndRange;
    static constexpr std::uint8_t kReadingKind = 9;
    static constexpr std::uint8_t kMk2ReadingKind = 18;
    static constexpr std::uint8_t kConfigurationKind = 19;

    DeviceAltimeterNode(const DeviceBasePtr& device, rdx::UInt16 nodeID);

    bool isMk2() const { return m_connectionKind == 9; }
    void attach() override;
    // Records reach the model through onMessage, which checks their length.
    void processDataRecord(const void*) override {}
    void processConfigRecord(const void*) override {}

public slots:
    // The block's name is the label when it has none.
    void onConfigureAltimeter(Processor::AltimeterConfig config, QString label);
    void onRebootMk2();
    void onUpdateFirmware(std::string filename, int firmwareType);
    void onCancelFirmwareUpdate();
    void onSetOnline(bool en);
    void onQueryUserCfg();
    void onRestoreMk2();
    void onResetMk2();
    void onSetEndRange(uint endRangeMm);
    void onSetPeakDetect(bool peakDetect);
    void onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value) override;

signals:
    void processAltimeterRecord(VQF::AltimeterDataRecord record);
    void processAltimeterRecordMk2(VQF::AltimeterDataRecordMk2 record);
    void processAltimeterConfig(Processor::AltimeterConfig config);
    void processAltMk2ProgStatusMsg(gui::altimeter::FirmwareUpgradeStatus status);
    void firmwareUpdateStatus(std::string status, uint percent, int state);

private:
    void send(std::uint8_t code, std::vector<std::uint8_t> data, std::uint16_t lengthWithoutData = 0);
    void onProgrammingStatus(rdx::UInt32 size, const char* value);
};

} // namespace gui
