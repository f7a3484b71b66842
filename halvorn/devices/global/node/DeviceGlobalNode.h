#pragma once
// The client node of the global device: connection kind 8, status code 24;
// hands each cursor record to the back end for the device's port.

#include "framework/generic/DeviceGenericNode.h"
#include "devices/global/records/CursorRecord.h"

namespace gui {

class DeviceGlobalNode : public DeviceGenericNode {
    Q_OBJECT
public:
    static constexpr std::uint8_t kCursorRequest = 54;

    DeviceGlobalNode(const DeviceBasePtr& device, rdx::UInt16 nodeID);

    void attach() override;
    void processDataRecord(const void*) override {}
    void processConfigRecord(const void*) override {}

public slots:
    void onSendCursorCoordinateOutput(gui::GenericCursorRec cursorRec);
};

} // namespace gui
