#pragma once
// The compass on another device's auxiliary port (type 39): an imaging
// sonar's integrated attitude sensor or a sensor on a scanning sonar's port.
// It is the compass model, linked to its parent device and port; on
// connection it tells an imaging sonar's AHRS how attitude is to be worked
// out, and a scanning sonar's compass is configured through that sonar's node.

#include "framework/base/DeviceAux.h"
#include "devices/compass/model/CompassFamily.h"
#include "devices/compass/model/DeviceCompass.h"

#include <functional>

namespace gui {

class DeviceAuxCompass : public DeviceCompass, public DeviceAux {
    Q_OBJECT
public:
    static constexpr int kTypeId = 39;
    static constexpr int kUnknownPort = -1;
    // The imaging sonars with an attitude sensor of their own.
    static bool hasIntegratedAhrs(int parentType);
    using MountingSnap = SonarMountingSnap;

    explicit DeviceAuxCompass(const DeviceType& type, const DeviceBasePtr& parentDevice = {},
                              QObject* parent = nullptr);

    void saveSettings(boost::property_tree::ptree& node) const override;
    void loadSettings(const boost::property_tree::ptree& node) override;
    bool isAttachedThroughHub() const override { return true; }
    void setMountingSnap(MountingSnap snap) { m_snap = std::move(snap); }

public slots:
    void onConnectedToNode() override;

protected:
    bool mountsOnImagingSonar() const override;
    void snapSonarMounting(bool vertical, bool clockwise) override;

private:
    MountingSnap m_snap;
};

} // namespace gui
