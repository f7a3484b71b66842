#pragma once
// The targets of an imaging sonar's active tracker, drawn as rings over the
// fan, and the fan view's clicks handed back to the tracker. Owned by the
// fan view renderer, which calls the GL operations from its own. Status may
// be posted from the tracker's worker; the list is guarded by a mutex.

#include "devices/lumora/render/overlays/TrackingMarks.h"

#include <QObject>
#include <QTimer>

#include <QtGui/qopengl.h>

#include <memory>
#include <mutex>

namespace opengl {
struct GLContext;
}

namespace gui {

class OGLTarget;

// What the overlay reads of its sonar model.
class TrackingOverlayModel {
public:
    virtual ~TrackingOverlayModel() = default;
    virtual bool targetTrackingEnabled() const = 0;
    // The colour field is the model's default for the tracking type.
    virtual TrackingDrawSettings trackingDrawSettings() const = 0;
};

class DeviceLumoraTrackingRenderer : public QObject {
    Q_OBJECT
public:
    explicit DeviceLumoraTrackingRenderer(std::shared_ptr<TrackingOverlayModel> model, QObject* parent = nullptr);
    ~DeviceLumoraTrackingRenderer() override;

    void initialise(opengl::GLContext& gl);
    void cleanup(opengl::GLContext& gl);
    void draw(opengl::GLContext& gl);

    bool isEnabled() const { return m_enabled; }
    bool blink() const { return m_blink; }
    QColor colour() const { return m_colour; }
    std::vector<TrackingSlot> keptTargets() const;

signals:
    void changeActiveTrackingState();
    void setSelectTarget(QVector3D selectionPoint);
    // Korrant only: whether a target is too close; the model relays it.
    void setKorrantAlertDistance(bool tooClose);

public slots:
    void onSetTargetTrackingState(bool enabled);
    void onSetTargetTrackingStatus(gui::TrackedTargetsStatus targetTrackingStatus);
    void onSetDetectedTargetsColour(QColor newColor);
    void onSetChangeTransparency();

private:
    std::shared_ptr<TrackingOverlayModel> m_model;
    bool m_enabled = false;
    mutable std::mutex m_mutex;   // guards m_slots
    std::vector<TrackingSlot> m_slots;
    QColor m_colour{Qt::green};
    std::unique_ptr<OGLTarget> m_mesh;
    bool m_blink = false;
    QTimer m_timer;
    GLuint m_program = 0;
    GLint m_modelLocation = -1;
    GLint m_viewLocation = -1;
    GLint m_projectionLocation = -1;
    GLint m_colourLocation = -1;
};

} // namespace gui
