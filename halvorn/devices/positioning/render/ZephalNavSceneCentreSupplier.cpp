/*
 * Chooses the chart's centre from positions that a delegate gathers as the device signals its
 * records. The delegate writes the GPS and unit positions straight into the supplier, and
 * getCentre only reads them. Offsets without a geographic position are turned by the last heading
 * and added to the last GPS position, so those two records must come first for such a fix to be
 * placed correctly.
 */
#include "devices/positioning/render/ZephalNavSceneCentreSupplier.h"

#include "opengl/chart/ChartRendererBase.h"

#include "devices/positioning/geometry/UnitFix.h"
#include "devices/positioning/model/DeviceZephalNav.h"

#include "application/project/ProjectSettings.h"
#include "charts/geodesy/TransverseMercator.h"

#include <cmath>

namespace opengl {

namespace {

bool usableCentre(const app::CLatLong& p) { return ChartRendererBase::isValidPosition(p); }

int ellipsoid()
{
    const auto project = app::ProjectSettings::instance();
    return project ? static_cast<int>(project->coordinates.ellipsoid) : static_cast<int>(app::CEllipsoid::WGS84);
}

} // namespace

ZephalNavSupplierDelegate::ZephalNavSupplierDelegate(std::shared_ptr<gui::DeviceZephalNav> device,
                                                     ZephalNavSceneCentreSupplier* supplier)
    : m_device(std::move(device)), m_supplier(supplier)
{
    if (!m_device)
        return;
    using D = ZephalNavSupplierDelegate;
    using M = gui::DeviceZephalNav;
    connect(m_device.get(), &M::processNavCompassRec, this, &D::onProcessNavCompassRec);
    connect(m_device.get(), &M::processNavGPSRec, this, &D::onProcessNavGPSRec);
    connect(m_device.get(), &M::processNavDataMsg, this, &D::onProcessNavDataMsg);
}

void ZephalNavSupplierDelegate::onProcessNavCompassRec(const VQF::CompassDataRecord* r)
{
    // The heading offset is added only if the record does not already include it. A sum such as
    // 350 + 20 = 370 needs no wrapping, since it is used only in sine and cosine.
    if (r && (r->statusFlags & 0x1))
        m_heading = r->offsetApplied ? r->heading : r->heading + r->headingOffset;
}

void ZephalNavSupplierDelegate::onProcessNavGPSRec(const VQF::GpsDataRecord* r)
{
    if (!r || (r->flags & 0x3) != 0x3)
        return;
    m_gpsPosition.set(r->latitudeDeg, r->longitudeDeg, r->heightM);
    m_supplier->m_gpsPosition = m_gpsPosition;
}

void ZephalNavSupplierDelegate::onProcessNavDataMsg(const positioning::ZeRavQXNavDataMsg* m)
{
    // Unit numbers index an array of 17, so 16 is the last one accepted.
    if (!m || m->trackedUnit() >= 17)
        return;
    app::CLatLong p;
    if (m->hasGeographicPosition()) {
        p = app::CLatLong(m->latitude(), m->longitude(), m->depth());
    } else if (m_gpsPosition.latitude() != 0.0 || m_gpsPosition.longitude() != 0.0) {
        // Turns ship axes into east and north. At heading 90 an offset of x = 0, y = 10 gives east
        // 10, north 0.
        const double theta = -m_heading * 3.14159265358979323846 / 180.0;
        const double x = m->offsetX(), y = m->offsetY();
        const float east = static_cast<float>(x * std::cos(theta) - y * std::sin(theta));
        const float north = static_cast<float>(y * std::cos(theta) + x * std::sin(theta));
        p = positioning::toAppLatLong(offsetLatLong(positioning::toChartLatLong(m_gpsPosition), east, north, ellipsoid()));
    }
    // With neither a position nor a GPS fix, p is still as constructed and the unit keeps its
    // earlier place.
    if (usableCentre(p))
        m_supplier->m_unitPositions[m->trackedUnit()] = p;
}

ZephalNavSceneCentreSupplier::ZephalNavSceneCentreSupplier(std::shared_ptr<gui::DeviceZephalNav> device,
                                                           SceneCentreSourcePtr fallback)
    : m_device(std::move(device)), m_fallback(std::move(fallback))
{
    m_unitPositions.fill(app::CLatLong(0.0, 0.0, 0.0));
    m_delegate = new ZephalNavSupplierDelegate(m_device, this);
}

// Deleting the delegate drops its connections, so no record is written through its raw pointer to
// a supplier that is gone.
ZephalNavSceneCentreSupplier::~ZephalNavSceneCentreSupplier() { delete m_delegate; }

void ZephalNavSceneCentreSupplier::getCentre(app::CLatLong& centre)
{
    app::CLatLong c;
    // A fixed platform rules out units and GPS: if its position is unusable, the fallback is asked
    // next.
    if (m_device && m_device->settings().isFixed) {
        c = m_device->settings().fixedPosition;
    } else {
        const int focused = m_device ? m_device->guiConfig().focusedUnit : 255;
        if (focused <= 16)
            c = m_unitPositions[static_cast<std::size_t>(focused)];
        if (!usableCentre(c))
            c = m_gpsPosition;
    }
    if (usableCentre(c)) {
        centre = c;
        return;
    }
    if (m_fallback) {
        m_fallback->getSceneCentre(centre);
        return;
    }
    // Only the altitude passed in by the caller survives here.
    centre = app::CLatLong(0.0, 0.0, centre.altitude());
}

float ZephalNavSceneCentreSupplier::getRadius() const { return m_device ? m_device->settings().range : 200.0f; }

} // namespace opengl
