/*
 * Keeps the latest list of tracked targets and draws a mark for each planned entry with one shared
 * mesh. A status slot reduces the incoming list and swaps it in under the mutex; draw() plans its
 * marks under the same mutex and issues the GL calls after releasing it. A timer flips the blink
 * flag that feeds the planning. initialise() must have produced a program and a mesh before draw()
 * does anything.
 */
#include "devices/lumora/render/overlays/DeviceLumoraTrackingRenderer.h"

#include "devices/lumora/render/overlays/TrackingTargetMesh.h"
#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include <QOpenGLFunctions>

namespace gui {

namespace {
constexpr int kBlinkIntervalMs = 1000;
}

DeviceLumoraTrackingRenderer::DeviceLumoraTrackingRenderer(std::shared_ptr<TrackingOverlayModel> model,
                                                           QObject* parent)
    : QObject(parent), m_model(std::move(model))
{
    // Registered so that a status can be passed through a queued connection, as happens when it is
    // emitted from another thread.
    qRegisterMetaType<gui::TrackedTargetsStatus>();
    // Without a model tracking starts disabled and the colour stays green, until the slots change
    // them.
    if (m_model) {
        m_enabled = m_model->targetTrackingEnabled();
        m_colour = m_model->trackingDrawSettings().colour;
    }
    m_slots.reserve(kTrackingSlotCapacity);
    m_timer.setInterval(kBlinkIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &DeviceLumoraTrackingRenderer::onSetChangeTransparency);
    m_timer.start();
}

DeviceLumoraTrackingRenderer::~DeviceLumoraTrackingRenderer() = default;

// Returns a copy made under the lock, so the caller can read it while a new status arrives.
std::vector<TrackingSlot> DeviceLumoraTrackingRenderer::keptTargets() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_slots;
}

void DeviceLumoraTrackingRenderer::onSetTargetTrackingState(bool enabled) { m_enabled = enabled; }

void DeviceLumoraTrackingRenderer::onSetTargetTrackingStatus(TrackedTargetsStatus targetTrackingStatus)
{
    const int type = m_model ? m_model->trackingDrawSettings().trackingType : eClickAndTrack;
    KeptTargets kept = keepTargets(targetTrackingStatus, type);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The filtering is done before the lock is taken, and the old list now sits in kept, so it
        // is freed after the lock has gone.
        m_slots.swap(kept.targets);
    }
    // Emitted with the mutex released: a directly connected slot could call keptTargets(), which
    // would deadlock on this non-recursive mutex.
    if (type == eKorrant)
        emit setKorrantAlertDistance(kept.tooClose);
}

void DeviceLumoraTrackingRenderer::onSetDetectedTargetsColour(QColor newColor) { m_colour = newColor; }

void DeviceLumoraTrackingRenderer::onSetChangeTransparency() { m_blink = !m_blink; }

void DeviceLumoraTrackingRenderer::initialise(opengl::GLContext& gl)
{
    m_program = opengl::ShaderMgr::getProgram(QStringLiteral("scene_wireframe"), gl);
    if (m_program != 0) {
        m_modelLocation = gl->glGetUniformLocation(m_program, "model");
        m_viewLocation = gl->glGetUniformLocation(m_program, "view");
        m_projectionLocation = gl->glGetUniformLocation(m_program, "projection");
        m_colourLocation = gl->glGetUniformLocation(m_program, "colour");
    }
    // On a repeated call the old mesh gives up its GL objects while the context is at hand, before
    // the pointer is replaced.
    if (m_mesh)
        m_mesh->cleanup(gl);
    m_mesh = std::make_unique<OGLTarget>(gl);
}

void DeviceLumoraTrackingRenderer::cleanup(opengl::GLContext& gl)
{
    if (m_mesh)
        m_mesh->cleanup(gl);
}

void DeviceLumoraTrackingRenderer::draw(opengl::GLContext& gl)
{
    if (!m_enabled || !m_mesh || m_program == 0)
        return;
    TrackingDrawSettings settings = m_model ? m_model->trackingDrawSettings() : TrackingDrawSettings{};
    // The other settings come fresh from the model on each draw, but the colour is the one last
    // set through the slot or the constructor.
    settings.colour = m_colour;
    std::vector<TrackingMarkDraw> marks;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        marks = planTrackingMarks(m_slots, settings, gl.m_scale, m_blink);
    }
    gl->glDisable(GL_DEPTH_TEST);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glUseProgram(m_program);
    // Projection and view are the same for all marks and are set once; colour, line width and
    // model matrix change with each mark.
    gl->glUniformMatrix4fv(m_projectionLocation, 1, GL_FALSE, gl.m_projection.constData());
    gl->glUniformMatrix4fv(m_viewLocation, 1, GL_FALSE, gl.m_camera.constData());
    for (const TrackingMarkDraw& mark : marks) {
        gl->glLineWidth(mark.lineWidth);
        gl->glUniform4f(m_colourLocation, float(mark.colour.redF()), float(mark.colour.greenF()),
                        float(mark.colour.blueF()), float(mark.colour.alphaF()));
        gl->glUniformMatrix4fv(m_modelLocation, 1, GL_FALSE, mark.model.constData());
        m_mesh->draw(gl, mark.meshMode);
    }
    gl->glUseProgram(0);
    gl->glEnable(GL_DEPTH_TEST);
}

} // namespace gui
