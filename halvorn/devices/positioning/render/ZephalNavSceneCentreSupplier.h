#pragma once
// Where the chart is centred for a positioning device: the fixed platform,
// else the focused unit, else the vessel's GPS position, whichever is known
// in that order; otherwise the chart's own supplier. Its delegate, a QObject,
// follows the device's records and keeps the positions current. GUI thread only.

#include "opengl/chart/ChartSources.h"

#include "devices/positioning/records/NavRecords.h"

#include "vqf/SensorDataRecords.h"

#include <QObject>

#include <array>
#include <memory>

namespace gui {
class DeviceZephalNav;
}

namespace opengl {

class ZephalNavSceneCentreSupplier;

class ZephalNavSupplierDelegate : public QObject {
    Q_OBJECT
public:
    ZephalNavSupplierDelegate(std::shared_ptr<gui::DeviceZephalNav> device, ZephalNavSceneCentreSupplier* supplier);

public slots:
    void onProcessNavCompassRec(const VQF::CompassDataRecord* record);
    void onProcessNavGPSRec(const VQF::GpsDataRecord* record);
    void onProcessNavDataMsg(const positioning::ZeRavQXNavDataMsg* message);

private:
    std::shared_ptr<gui::DeviceZephalNav> m_device;
    ZephalNavSceneCentreSupplier* m_supplier;
    double m_heading = 0.0;
    app::CLatLong m_gpsPosition{0.0, 0.0, 0.0};
};

class ZephalNavSceneCentreSupplier : public SceneCentreSource {
public:
    ZephalNavSceneCentreSupplier(std::shared_ptr<gui::DeviceZephalNav> device, SceneCentreSourcePtr fallback);
    ~ZephalNavSceneCentreSupplier() override;

    void getSceneCentre(app::CLatLong& centre) override { getCentre(centre); }
    void getCentre(app::CLatLong& centre);
    // The device's range in metres.
    float getRadius() const;

    const app::CLatLong& unitPosition(int unit) const { return m_unitPositions[static_cast<std::size_t>(unit)]; }
    const app::CLatLong& gpsPosition() const { return m_gpsPosition; }
    ZephalNavSupplierDelegate* delegate() const { return m_delegate; }

private:
    friend class ZephalNavSupplierDelegate;

    std::shared_ptr<gui::DeviceZephalNav> m_device;
    SceneCentreSourcePtr m_fallback;
    ZephalNavSupplierDelegate* m_delegate = nullptr;
    app::CLatLong m_gpsPosition{0.0, 0.0, 0.0};
    std::array<app::CLatLong, 17> m_unitPositions;
};

} // namespace opengl
