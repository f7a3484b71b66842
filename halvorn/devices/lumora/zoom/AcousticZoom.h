#pragma once
// The sonar model's half of the acoustic zoom: the zoom view's rectangle
// turned into a sector of the fan, the settings' sector turned into the
// record the sonar gets (its bearings negated, off while the area misses the
// fan) and the re-validation after an aperture or range change. The model
// owns one, forwards its signals and tells it about the fan on request.
// GUI thread only.

#include "devices/lumora/zoom/AcousticZoomSettings.h"
#include "devices/lumora/zoom/ZoomGeometry.h"

#include <QObject>
#include <QRectF>
#include <QVector3D>

#include <functional>

namespace lumora {

// What the zoom needs of the model, read at each operation.
struct ZoomContext {
    bool passive = false;          // replay or remote slave: user input is ignored
    bool supported = false;        // the sonar model has the acoustic zoom
    int performanceLevel = 0;
    ZoomSector sector;
};

class AcousticZoom : public QObject {
    Q_OBJECT
public:
    using ContextSource = std::function<ZoomContext()>;

    explicit AcousticZoom(ContextSource context, QObject* parent = nullptr);

    AcousticZoomSettings& settings() { return m_settings; }
    const AcousticZoomSettings& settings() const { return m_settings; }
    // The record as the node sends it.
    const AcousticZoomConfig& config() const { return m_config; }
    QRectF zoomArea() const { return m_zoomArea; }
    // Restored settings: the area and, unnegated, the settings' record.
    void restore(const QRectF& area);
    // A replayed frame's sector, as its outline (nothing else follows).
    void setZoomArea(const QRectF& area) { m_zoomArea = area; }
    bool zoomAreaOverlapsSector(const QPointF& offset) const;

public slots:
    void onSetAcousticZoomArea(QRectF area);
    void onAcousticZoomSettingsChanged(lumora::AcousticZoomConfig config);
    void updateAcousticZoom();
    void onZoomPan(QVector3D offset) { emit zoomPan(offset); }
    void onZoomScroll(QVector3D world, int delta) { emit zoomScroll(world, delta); }

signals:
    void acousticZoomChanged(lumora::AcousticZoomConfig config);
    // The model emits propertyChanged(ePropertyAcousticZoomArea, area) and updated() on it.
    void zoomAreaChanged(QRectF area);
    void validateAcousticZoomArea();
    void zoomPan(QVector3D offset);
    void zoomScroll(QVector3D world, int delta);

private:
    ContextSource m_context;
    AcousticZoomSettings m_settings;
    AcousticZoomConfig m_config;
    QRectF m_zoomArea;
};

} // namespace lumora
