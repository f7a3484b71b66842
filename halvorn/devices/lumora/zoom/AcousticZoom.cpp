/*
 * Keeps two forms of the zoom sector in step: the settings hold it as chosen, and m_config holds
 * the record to send, with negated bearings. A new rectangle is converted into the settings, whose
 * change signal runs the slot that rebuilds and emits the record. The fan's state is fetched
 * through m_context for each operation and is not stored.
 */
#include "devices/lumora/zoom/AcousticZoom.h"

#include <cstring>

namespace lumora {

namespace {

// Performance levels at which switching the zoom sends a wide reset sector first.
constexpr int kHighestResettingLevel = 1;

} // namespace

AcousticZoom::AcousticZoom(ContextSource context, QObject* parent)
    : QObject(parent), m_context(std::move(context))
{
    // Done before the connection, so this first signal does not run the slot, which would call
    // m_context during construction. It also replaces the settings' own starting sector with the
    // record's defaults.
    m_settings.setConfig(m_config);
    connect(&m_settings, &AcousticZoomSettings::acousticZoomChanged, this,
            &AcousticZoom::onAcousticZoomSettingsChanged);
}

void AcousticZoom::restore(const QRectF& area)
{
    m_zoomArea = area;
    m_config = m_settings.config();
}

bool AcousticZoom::zoomAreaOverlapsSector(const QPointF& offset) const
{
    const ZoomSector sector = m_context().sector;
    return lumora::zoomAreaOverlapsSector(m_zoomArea, offset, sector.range, sector.upper, sector.lower);
}

void AcousticZoom::onSetAcousticZoomArea(QRectF area)
{
    const ZoomContext context = m_context();
    // An equal area is dropped only once a non-null one is held.
    if (context.passive || !context.supported || (!m_zoomArea.isNull() && area == m_zoomArea))
        return;
    // Must come before setConfig, whose signal runs the slot below at once, and that slot tests
    // the overlap against m_zoomArea.
    m_zoomArea = area;
    if (m_settings.config().enabled != 0) {
        const ZoomBounds bounds = zoomBoundsFromArea(area, context.sector);
        AcousticZoomConfig config = m_settings.config();
        config.startRange = bounds.startRange;
        config.endRange = bounds.endRange;
        config.startBearing = bounds.startBearing;
        config.endBearing = bounds.endBearing;
        m_settings.setConfig(config);
    }
    emit zoomAreaChanged(area);
}

void AcousticZoom::onAcousticZoomSettingsChanged(AcousticZoomConfig config)
{
    const ZoomContext context = m_context();
    const bool overlaps =
        lumora::zoomAreaOverlapsSector(m_zoomArea, QPointF(), context.sector.range, context.sector.upper,
                                       context.sector.lower);
    // Compares with the last record, so it has to be worked out before m_config.enabled is
    // overwritten. A negative level never counts as switching.
    const bool switching = context.performanceLevel <= kHighestResettingLevel && context.performanceLevel >= 0
        && config.enabled != m_config.enabled;
    m_config.enabled = (config.enabled != 0 && overlaps) ? 1 : 0;
    m_config.thirdByte = config.thirdByte;
    m_config.magnitude = config.magnitude;
    if (switching) {
        m_config.startRange = 0.0;
        m_config.endRange = 1.0;
        m_config.startBearing = -60.0;
        m_config.endBearing = 60.0;
    } else {
        m_config.startRange = config.startRange;
        m_config.endRange = config.endRange;
        // Settings of -10 to 10 degrees go out as 10 to -10.
        m_config.startBearing = -config.startBearing;
        m_config.endBearing = -config.endBearing;
    }
    emit acousticZoomChanged(m_config);
}

void AcousticZoom::updateAcousticZoom()
{
    if (!m_context().supported || m_settings.config().enabled == 0)
        return;
    // Emitted first, so that a directly connected receiver can still correct the area before the
    // overlap is tested.
    emit validateAcousticZoomArea();
    m_config.enabled = zoomAreaOverlapsSector(QPointF()) ? 1 : 0;
    m_config.force = 1;
    emit acousticZoomChanged(m_config);
    // The signal carries a copy with force set. Clearing it here keeps later ordinary records from
    // being forced.
    m_config.force = 0;
}

} // namespace lumora
