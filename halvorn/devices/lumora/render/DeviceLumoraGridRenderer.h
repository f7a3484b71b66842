#pragma once
// The measuring overlay of an imaging sonar's fan view: outline, range rings
// with their labels, radial bearing lines, the edge bearings and the sonar's
// name. Rebuilt only when the fan's edges, range or mirroring change (or the
// unit system, name or id do); painting reuses the stored geometry. Created
// and called by the fan view renderer. GUI thread only.

#include "opengl/sonar/GridImageState.h"

#include <QMatrix4x4>
#include <QObject>
#include <QRectF>
#include <QVariant>
#include <QVector3D>

#include <memory>
#include <vector>

class CTgtImg;
class QMouseEvent;

namespace opengl {

struct GLContext;
class GLText;
class LumoraFanSource;
class LumoraRenderer;

class DeviceLumoraGridRenderer : public QObject {
    Q_OBJECT
public:
    DeviceLumoraGridRenderer(std::shared_ptr<LumoraFanSource> device, LumoraRenderer* imageRenderer, int segments,
                             QObject* parent = nullptr);
    ~DeviceLumoraGridRenderer() override;

    virtual void initialiseGL(GLContext& gl);
    // image: the frame shown, or null; it may lack a bearing table.
    virtual void paintGL(GLContext& gl, const QMatrix4x4& modelMatrix, const QMatrix4x4& viewMatrix,
                         const CTgtImg* image);
    virtual void cleanup(GLContext& gl);

    // The grid of the first frequency's fan, or of `frequencyIndex` (1 or 2;
    // the second exists only for a sonar that shows two fans).
    const GridImageState& state() const { return m_fans.front().state; }
    const GridImageState* state(int frequencyIndex) const;
    bool fanVisible(int frequencyIndex) const;
    int builds() const { return m_builds; }
    // Where the last frame drew the sonar's name: its box in normalised
    // device coordinates (empty when it drew none) and its row below the
    // apex (above 0 when another device's name stood there first).
    QRectF nameBox() const { return m_nameBox; }
    int nameRow() const { return m_nameRow; }

    // Mouse input the fan view hands the grid first; world is the point in
    // view coordinates. The cursor becomes Qt::SizeHorCursor over an edge
    // that can be dragged.
    void mousePressEvent(QMouseEvent* event, QVector3D world, Qt::CursorShape& cursor);
    void mouseMoveEvent(QMouseEvent* event, QVector3D world, Qt::CursorShape& cursor);
    void mouseReleaseEvent(QMouseEvent* event);
    void mouseFocusRelease();
    bool isDragging() const;
    bool isHovering() const;
    void setHover(bool hover);

public slots:
    // The aperture key (16): the model's new edges are drawn until the images show them.
    void onPropertyChanged(int key, QVariant value);
    void onUnitSystemChanged();
    // A new name or device id: the name label is rebuilt with the geometry.
    void onDeviceLabelChanged();

private:
    // One frequency's fan: its grid, what the images last showed of it and
    // the edges the user set that they have not shown yet.
    struct Fan {
        explicit Fan(int index, int segments) : frequencyIndex(index), state(segments) {}
        int frequencyIndex;
        GridImageState state;
        bool imageDriven = false;
        double imageStart = 60.0;
        double imageEnd = -60.0;
        double imageRange = 0.0;
        bool dirty = false;
        bool pendingActive = false;
        double pendingStart = 0.0;
        double pendingEnd = 0.0;
    };
    // Takes the fan's limits from the image (or the model) and rebuilds when
    // they changed.
    void updateFromImage(Fan& fan, const CTgtImg* image);
    // The other frequency's fan of a two-fan sonar.
    void updateWithoutImage(Fan& fan);
    void rebuildIfChanged(Fan& fan, double high, double low, double range, bool force);
    void rebuild(Fan& fan, double start, double end, double range);
    // Both fans drawn side by side: the dual display of a sonar alone in its view.
    bool dualActive() const;
    // The fan the frequency in use names (1 or 2).
    int frequencyRuleIndex() const;
    bool visible(const Fan& fan) const;
    double scaleOf(const Fan& fan) const;
    QVector3D offsetOf(const Fan& fan) const;
    // The view point as the fan's own grid sees it: without its offset and scale.
    QPointF fanPoint(const Fan& fan, QVector3D world) const;
    void resetToModel(Fan& fan);
    void drawLines(GLContext& gl, const Fan& fan, const QMatrix4x4& modelView);
    void drawLabels(GLContext& gl, const Fan& fan, const QMatrix4x4& modelMatrix, const QMatrix4x4& viewMatrix);

    std::shared_ptr<LumoraFanSource> m_device;
    LumoraRenderer* m_imageRenderer;
    std::vector<Fan> m_fans;
    int m_currentIndex = 0;
    std::unique_ptr<GLText> m_text;
    unsigned m_program = 0;
    int m_modelViewLocation = -1;
    int m_projLocation = -1;
    int m_colourLocation = -1;
    int m_positionLocation = -1;
    bool m_rebuildRequested = false;
    int m_builds = 0;
    QRectF m_nameBox;
    int m_nameRow = 0;
};

} // namespace opengl
