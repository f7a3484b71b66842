#pragma once
// The altimeter on a sonar's auxiliary port (type 40): the altimeter model,
// linked to its parent sonar and port. The port belongs to the sonar, so the
// model opens no port of its own; its readings come through the sonar.

#include "devices/altimeter/model/DeviceAltimeter.h"
#include "framework/base/DeviceAux.h"

namespace gui {

class DeviceAuxAltimeter : public DeviceAltimeter, public DeviceAux {
    Q_OBJECT
public:
    static constexpr int kTypeId = 40;

    explicit DeviceAuxAltimeter(const DeviceType& type, const DeviceBasePtr& parentDevice = {},
                                QObject* parent = nullptr);

    void saveSettings(boost::property_tree::ptree& node) const override;
    void loadSettings(const boost::property_tree::ptree& node) override;
    bool isAttachedThroughHub() const override { return true; }
};

} // namespace gui
