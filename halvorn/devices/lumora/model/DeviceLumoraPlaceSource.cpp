/*
 * Presents a shared sonar model to the chart and scene renderers by forwarding their queries.
 * Nothing is cached here, so two calls in one drawing pass can differ if the model changes in
 * between. The shared pointer keeps the model alive as long as this source, and it must not be
 * null because the methods use it unchecked.
 */
#include "devices/lumora/model/DeviceLumoraPlaceSource.h"

#include "framework/base/LumoraModelTables.h"
#include "devices/lumora/model/DeviceLumora.h"

#include "opengl/sonar/GridImageState.h"
#include "devices/lumora/render/SectorGeometry.h"

namespace gui {

DeviceLumoraPlaceSource::DeviceLumoraPlaceSource(std::shared_ptr<DeviceLumora> model) : m_model(std::move(model)) {}

bool DeviceLumoraPlaceSource::isEnabled() const { return m_model->getStatus().isEnabled(); }

// The frame the sonar views show (the display filters' image while they are on).
const CTgtImg* DeviceLumoraPlaceSource::currentImage() const { return m_model->imageToShow(); }

std::uint64_t DeviceLumoraPlaceSource::imageSerial() const { return m_model->imageSerial(); }

double DeviceLumoraPlaceSource::range() const { return m_model->range(); }

void DeviceLumoraPlaceSource::aperture(double& start, double& end) const
{
    start = m_model->startAngle();
    end = m_model->endAngle();
}

QVector3D DeviceLumoraPlaceSource::gpsOffset() const
{
    const TP3S offsets = m_model->gpsOffsets();
    return QVector3D(offsets.x, offsets.y, offsets.z);
}

bool DeviceLumoraPlaceSource::useFixedReference() const { return m_model->useFixedReference(); }

bool DeviceLumoraPlaceSource::drawGrid() const { return m_model->gridDrawn(); }

void DeviceLumoraPlaceSource::bearingLimits(double& fovMin, double& fovMax) const
{
    // The helper takes the maximum before the minimum, the reverse of this method's own order;
    // passing them straight through would swap the limits.
    lumoraBearingLimits(static_cast<uint32_t>(m_model->getModelTypeId()), fovMax, fovMin);
}

QString DeviceLumoraPlaceSource::labelText() const
{
    return opengl::gridNameLabel(m_model->displayName(false), m_model->getDeviceID());
}

QString DeviceLumoraPlaceSource::carrierKey() const { return m_model->labelSuffix(m_model->displayName(false)); }

// The configured sector in the sonar's own metres.
QRectF DeviceLumoraPlaceSource::sectorRect() const
{
    // The zero origin and zero heading leave the rectangle unplaced and unrotated, so position and
    // heading are still to be applied by whoever draws it.
    return opengl::sectorBoundingRect(m_model->startAngle(), m_model->endAngle(), m_model->range(), QPointF(), 0.0);
}

} // namespace gui
