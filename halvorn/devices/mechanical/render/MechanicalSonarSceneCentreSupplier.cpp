/*
 * Keeps the latest fix delivered by the device's processGPSRec signal and hands it out as the
 * scene centre, replacing unusable coordinates on reading rather than on arrival.
 */
#include "devices/mechanical/render/MechanicalSonarSceneCentreSupplier.h"

#include "devices/mechanical/model/DeviceMechanicalSonar.h"

namespace opengl {

void MechanicalSonarSupplierDelegate::onProcessGPSRec(VQF::GpsDataRecord record, mechsonar::TP3S)
{
    m_supplier.setPosition(app::CLatLong(record.latitudeDeg, record.longitudeDeg, record.heightM));
}

MechanicalSonarSceneCentreSupplier::MechanicalSonarSceneCentreSupplier(std::shared_ptr<gui::DeviceMechanicalSonar> device)
    : m_device(std::move(device)), m_delegate(std::make_unique<MechanicalSonarSupplierDelegate>(*this))
{
    // The delegate is the receiver, so destroying it with the supplier ends the connection and no
    // fix reaches a dead supplier.
    if (m_device)
        QObject::connect(m_device.get(), &gui::DeviceMechanicalSonar::processGPSRec, m_delegate.get(),
                         &MechanicalSonarSupplierDelegate::onProcessGPSRec);
}

MechanicalSonarSceneCentreSupplier::~MechanicalSonarSceneCentreSupplier() = default;

void MechanicalSonarSceneCentreSupplier::getSceneCentre(app::CLatLong& centre)
{
    const double lat = m_position.latitude();
    const double lon = m_position.longitude();
    const bool outside = lat < -90.0 || lat > 90.0 || lon < -180.0 || lon > 180.0;
    // Exactly 0, 0 counts as no fix, as does a latitude of 91.
    if (outside || (lat == 0.0 && lon == 0.0))
        centre = app::CLatLong(0.0, 0.0, m_position.altitude());
    else
        centre = m_position;
}

float MechanicalSonarSceneCentreSupplier::areaSize() const
{
    // A range of 500 dm gives 150 m.
    return m_device ? float(3.0 * m_device->rangeDm() / 10.0) : 0.0f;
}

} // namespace opengl
