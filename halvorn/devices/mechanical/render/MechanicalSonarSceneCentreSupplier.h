#pragma once
// The chart's scene centre when it follows a scanning sonar: the sonar's
// latest GPS fix, or the equator and prime meridian (the fix's height kept)
// before a usable fix; the area to show is three times the sonar's range.
// GUI thread.

#include "opengl/chart/ChartSources.h"

#include "devices/mechanical/records/SourceRecords.h"

#include "application/geodesy/ChartTypes.h"
#include "vqf/SensorDataRecords.h"

#include <QObject>

#include <memory>


namespace gui {
class DeviceMechanicalSonar;
}

namespace opengl {

class MechanicalSonarSceneCentreSupplier;

// Takes the model's fixes for the supplier, which is no QObject.
class MechanicalSonarSupplierDelegate : public QObject {
    Q_OBJECT
public:
    explicit MechanicalSonarSupplierDelegate(MechanicalSonarSceneCentreSupplier& supplier) : m_supplier(supplier) {}

public slots:
    void onProcessGPSRec(VQF::GpsDataRecord record, mechsonar::TP3S offsets);

private:
    MechanicalSonarSceneCentreSupplier& m_supplier;
};

class MechanicalSonarSceneCentreSupplier : public SceneCentreSource {
public:
    explicit MechanicalSonarSceneCentreSupplier(std::shared_ptr<gui::DeviceMechanicalSonar> device);
    ~MechanicalSonarSceneCentreSupplier() override;

    void getSceneCentre(app::CLatLong& centre) override;
    float areaSize() const;
    void setPosition(const app::CLatLong& position) { m_position = position; }

private:
    std::shared_ptr<gui::DeviceMechanicalSonar> m_device;
    std::unique_ptr<MechanicalSonarSupplierDelegate> m_delegate;
    app::CLatLong m_position;
};

} // namespace opengl
