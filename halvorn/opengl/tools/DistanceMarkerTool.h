#pragma once
// The distance marker of an imaging sonar's fan view: a horizontal marker
// line and a reference point (the set point), both draggable, whose offsets
// the view shows. Positions are stored unmirrored; with "inverted" they are
// drawn and hit-tested with y negated. GUI thread only.

#include "opengl/tools/ToolBase.h"

#include "application/records/DistanceMarkerSettings.h"

#include <QMetaType>
#include <QSharedPointer>

namespace gui {

using devset::CV3;
using devset::DistanceMarkerSettings;

class DistanceMarkerTool : public ToolBase {
    Q_OBJECT
public:
    explicit DistanceMarkerTool(QObject* parent = nullptr);

    const DistanceMarkerSettings& settings() const { return m_settings; }
    // Positions come in as drawn: while dragged with "inverted" set, y is negated back.
    void moveDistanceMarker(CV3 position);
    void moveSetPoint(CV3 position);
    bool hitTest(CV3 point, double radius) const;
    // The set point is tested first.
    bool findMarker(CV3 point, double radius, bool& isSetPoint) const;
    // y as drawn.
    double drawnY(double y) const { return m_settings.inverted ? -y : y; }

    bool m_markerDragged = false;
    bool m_setPointDragged = false;

public slots:
    void onSetDistanceMarkerSettings(gui::DistanceMarkerSettings distanceMarkerSettings);

signals:
    void setSetPoint(gui::CV3 point);
    void setDistanceMarkerPosition(gui::CV3 point);
    void updateRenderer();

protected:
    void setToolEnabled(bool) override {}
    void setToolActive(bool) override {}

private:
    bool near(const CV3& position, const CV3& point, double radius) const;

    DistanceMarkerSettings m_settings;
};

using DistanceMarkerToolPtr = QSharedPointer<DistanceMarkerTool>;

} // namespace gui

Q_DECLARE_METATYPE(gui::DistanceMarkerToolPtr)
