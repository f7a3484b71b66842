#pragma once
// The client node of the annotation device: connection kind 6, text lines
// only, status code 41.

#include "framework/generic/DeviceGenericNode.h"

namespace gui {

class DeviceAnnotateNode : public DeviceGenericNode {
    Q_OBJECT
public:
    DeviceAnnotateNode(const DeviceBasePtr& device, rdx::UInt16 nodeID);

    void attach() override;
    void processDataRecord(const void*) override {}
    void processConfigRecord(const void*) override {}
};

} // namespace gui
