#pragma once
// What applying new data outputs over the current ones asks of the four
// output ports (instances 501-504): open, close or change a port, or set its
// rate. A port is acted on only while the device is enabled and the port
// name used is not empty.

#include "devicesettings/OutputRouting.h"

#include <string>
#include <vector>

namespace positioning {

struct PortAction {
    enum Kind { Open, Close, Change, SetBaud };
    Kind kind = Open;
    std::string portName;   // empty for SetBaud
    int baudRate = 0;
    unsigned instance = 0;
    bool operator==(const PortAction& o) const
    {
        return kind == o.kind && portName == o.portName && baudRate == o.baudRate && instance == o.instance;
    }
};

constexpr unsigned kFirstOutputInstance = 501;
constexpr const char* kNoPortName = "<None>";

// With `force` every enabled output is opened again.
std::vector<PortAction> outputPortPlan(const devset::OutputRouting& current, const devset::OutputRouting& next,
                                       bool force, bool deviceEnabled);

} // namespace positioning
