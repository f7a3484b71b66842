#pragma once
// Centres a chart on an imaging sonar: its last GPS position (with no or an
// unusable position the chart falls back to its own origin) and an extent of
// three ranges.

#include "opengl/chart/ChartSources.h"
#include "devices/lumora/render/chart/LumoraSources.h"

#include "vqf/SensorDataRecords.h"

#include <QObject>

namespace opengl {

class LumoraSceneCentreSupplier;

// Receives the sonar's GPS records for its supplier.
class LumoraSupplierDelegate : public QObject {
    Q_OBJECT
public:
    explicit LumoraSupplierDelegate(LumoraSceneCentreSupplier* supplier) : m_supplier(supplier) {}
public slots:
    void onProcessGPSRec(const VQF::GpsDataRecord& record);

private:
    LumoraSceneCentreSupplier* m_supplier;
};

class LumoraSceneCentreSupplier : public SceneCentreSource {
public:
    explicit LumoraSceneCentreSupplier(LumoraSourcePtr model);

    // (0, 0) while the centre is unset, (0, 0) or outside the globe.
    void getSceneCentre(app::CLatLong& out) override;
    float getSceneExtent() const;
    LumoraSupplierDelegate* delegate() { return &m_delegate; }

private:
    friend class LumoraSupplierDelegate;
    LumoraSourcePtr m_model;
    LumoraSupplierDelegate m_delegate{this};
    app::CLatLong m_centre;
};

} // namespace opengl
