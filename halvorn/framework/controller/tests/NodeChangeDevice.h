#pragma once
// A scanning-sonar stand-in for the tests: records the node changes it is asked for.

#include "framework/base/DeviceBase.h"

#include "gui/ClientTypes.h"

#include <vector>

namespace devicestest {

class NodeChangeDevice : public gui::DeviceBase {
    Q_OBJECT
public:
    using gui::DeviceBase::DeviceBase;
    std::vector<rdx::UInt16> requests;

public slots:
    void onNodeChangeRequest(rdx::UInt16 node) { requests.push_back(node); }
};

} // namespace devicestest
