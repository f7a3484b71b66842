#pragma once
// The client node of the combined altimeter and attitude unit: opens its
// port so that the back end makes the unit at node 45, turns the model's
// commands into requests for the unit's processing, and decodes the unit's
// replies and status into copies for the model. Commands asked for before
// the node is bound wait, in order, until node 45 is bound.

#include "framework/generic/DeviceGenericNode.h"
#include "devices/kestrelahrs/records/KestrelAhrsRecords.h"

#include "vqf/SensorDataRecords.h"

#include <string>
#include <vector>

namespace gui {

class DeviceKestrelAHRSNode : public DeviceGenericNode {
    Q_OBJECT
public:
    enum Command : std::uint8_t {
        SendConfig = 4,
        Reboot = 6,
        UpdateFirmware = 7,
        CancelFirmware = 8,
        Online = 16,
        QueryUserConfig = 19,
        RebootUnit = 20,
        Passthrough = 21,
        SendParams = 23,
    };
    static constexpr std::int32_t kBackEndType = 35;
    static constexpr std::uint32_t kOpenKind = 2;

    DeviceKestrelAHRSNode(const DeviceBasePtr& device, rdx::UInt16 nodeID);

    void attach() override;
    void processDataRecord(const void*) override {}
    void processConfigRecord(const void*) override {}

public slots:
    void onOpenKestrel(std::string portName, int baudRate);
    void onSendConfig(const KESTRELAHRSUserCfg& config);
    void onSendParams(const KESTRELAHRSParams& params);
    void onReboot();
    void onRebootKestrelAHRS();
    void onPassthroughDevice();
    void onFindDevice(std::string portName, int baudRate);
    void onQueryUserCfg(uchar node);
    void onConnected(bool isOnline);
    // Only for a bound node: the image's path and the firmware type.
    void onUpdateFirmware(std::string filename, int firmwareType);
    void onCancelFirmwareUpdate();
    void onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value) override;

signals:
    void processKestrelAHRSVersionMsg(gui::kestrel::VersionMsg message);
    void processKestrelAHRSBBUserMsg(KESTRELAHRSBBUserMsg message);
    void processKestrelAHRSFpgaVersionMsg(gui::kestrel::FpgaVersionMsg message);
    void setV4Status(KestrelV4Status status);
    void processAltimeterRecord(VQF::AltimeterDataRecord record);
    void processCompassRecord(VQF::CompassDataRecord record);
    void processKestrelAHRSProgStatusMsg(KestrelProgStatus status);
    void firmwareUpdateStatus(std::string status, unsigned percent, int state);

private:
    void command(std::uint8_t code, std::vector<std::uint8_t> data = {}, std::uint16_t length = 8,
                 int nodeByte = -1);
    void sendWaiting();
    void decodeReply(const std::uint8_t* data, std::size_t length);

    std::vector<GenericRequest> m_waiting;   // the node's own thread only
};

} // namespace gui
