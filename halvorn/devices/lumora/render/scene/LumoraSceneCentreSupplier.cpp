/*
 * Keeps a sonar's last valid GPS position, which the delegate writes straight into its supplier,
 * and hands it out as the scene centre together with an extent taken from the sonar's range.
 */
#include "devices/lumora/render/scene/LumoraSceneCentreSupplier.h"

namespace opengl {

void LumoraSupplierDelegate::onProcessGPSRec(const VQF::GpsDataRecord& record)
{
    // As the sonar's place on the chart: a record without a position keeps the centre.
    if ((record.flags & VQF::GpsDataRecord::PositionValid) != VQF::GpsDataRecord::PositionValid)
        return;
    m_supplier->m_centre = app::CLatLong(record.latitudeDeg, record.longitudeDeg, record.heightM);
}

LumoraSceneCentreSupplier::LumoraSceneCentreSupplier(LumoraSourcePtr model) : m_model(std::move(model)) {}

void LumoraSceneCentreSupplier::getSceneCentre(app::CLatLong& out)
{
    const double lat = m_centre.latitude();
    const double lon = m_centre.longitude();
    // Only both values at zero count as unset, so a point on the equator passes. A NaN fails the
    // range checks; the altitude is kept even then.
    const bool usable = !(lat == 0.0 && lon == 0.0) && lon >= -180.0 && lon <= 180.0 && lat >= -90.0 && lat <= 90.0;
    out = usable ? m_centre : app::CLatLong(0.0, 0.0, m_centre.altitude());
}

float LumoraSceneCentreSupplier::getSceneExtent() const { return m_model ? float(3.0 * m_model->range()) : 0.0f; }

} // namespace opengl
