/*
 * Follows a scene device's camera through signals and draws an icon for it on the chart with
 * OpenGL. Device list changes lead to a new lookup of the scene, whose signals then store the
 * camera's type, location and heading. Painting reads that stored state and does nothing until
 * initialiseGL has supplied both the program and the texture.
 */
#include "devices/chart/views/renderers/ScenePositionRenderer.h"

#include "devices/chart/model/DeviceChart.h"
#include "framework/controller/DeviceList.h"
#include "devices/scene/model/DeviceScene.h"

#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"
#include "opengl/render/GLFallbackConstants.h"

#include <QImage>
#include <QOpenGLFunctions>

#include <array>

namespace views {

ScenePositionRenderer::ScenePositionRenderer(gui::DeviceChart& chart, gui::DeviceList* devices, QObject* parent)
    : DeviceChartRenderer(chart, parent), m_devices(devices)
{
    if (m_devices) {
        connect(m_devices, &gui::DeviceList::DeviceAdded, this, &ScenePositionRenderer::onDeviceListChanged);
        connect(m_devices, &gui::DeviceList::DeviceRemoved, this, &ScenePositionRenderer::onDeviceListChanged);
    }
    attachScene();
}

ScenePositionRenderer::~ScenePositionRenderer() { m_sceneDevice.reset(); }

// Runs once from the constructor, for a scene already in the list, and again on each list change.
// A null result, from an absent device or a failed cast, detaches the old scene.
void ScenePositionRenderer::attachScene()
{
    std::shared_ptr<gui::DeviceScene> found;
    if (m_devices)
        found = std::dynamic_pointer_cast<gui::DeviceScene>(m_devices->findDevice(gui::DeviceScene::kTypeId, 1));
    // Other devices coming and going also lead here; without this return each would connect the
    // same scene again and its slots would run several times per signal.
    if (found == m_sceneDevice)
        return;
    // The old scene may live on through other owners, so its signals must be cut before the
    // pointer is replaced.
    if (m_sceneDevice)
        disconnect(m_sceneDevice.get(), nullptr, this, nullptr);
    m_sceneDevice = found;
    if (!m_sceneDevice)
        return;
    connect(m_sceneDevice.get(), &gui::DeviceScene::focusedCameraUpdated, this,
            &ScenePositionRenderer::onFocusedCameraUpdated);
    connect(m_sceneDevice.get(), &gui::DeviceScene::cameraLocationUpdated, this,
            &ScenePositionRenderer::onCameraLocationUpdated);
}

void ScenePositionRenderer::onDeviceListChanged(gui::DeviceBasePtr) { attachScene(); }

void ScenePositionRenderer::onFocusedCameraUpdated(int cameraType) { m_cameraType = cameraType; }

void ScenePositionRenderer::onCameraLocationUpdated(app::CLatLong location, double heading)
{
    m_cameraLocation = location;
    m_cameraHeading = heading;
    updateView();
}

void ScenePositionRenderer::initialiseGL(opengl::GLContext& gl)
{
    m_program = opengl::ShaderMgr::getProgram(QStringLiteral("basic_texture_3d"), gl);
    // An existing texture is kept, so a second call neither uploads again nor leaks the first one.
    // The program is fetched before this check and is therefore set even when the image is
    // missing.
    QImage image(QStringLiteral(":/icons/markers/camera.png"));
    if (image.isNull() || m_texture)
        return;
    // On a little-endian machine this format lies in memory as blue, green, red, alpha, which is
    // what the GL_BGRA upload below reads.
    if (image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    gl->glEnable(GL_TEXTURE_2D);
    gl->glGenTextures(1, &m_texture);
    gl->glBindTexture(GL_TEXTURE_2D, m_texture);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width(), image.height(), 0, GL_BGRA,
                     GL_UNSIGNED_BYTE, image.constBits());
    // The minifying filter chosen above reads mipmap levels; without them the texture would be
    // incomplete and could not be sampled properly.
    gl->glGenerateMipmap(GL_TEXTURE_2D);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glDisable(GL_TEXTURE_2D);
}

void ScenePositionRenderer::cleanup(opengl::GLContext& gl)
{
    if (m_texture && gl.isValid())
        gl->glDeleteTextures(1, &m_texture);
    // Zeroed even when the context is no longer valid, so that paintGL draws nothing and a later
    // initialiseGL loads the icon afresh.
    m_texture = 0;
}

// The icon is placed relative to the scene centre, and the subtraction is done before narrowing to
// float, because large display coordinates would lose precision as floats. Without a chart the
// result is the identity.
QMatrix4x4 ScenePositionRenderer::iconModel() const
{
    QMatrix4x4 model;
    const gui::DeviceChart* chart = chartDevice();
    if (!chart)
        return model;
    app::CLatLong centre;
    getSceneCentre(centre);
    const QPointF c = chart->latLongToDisplay(centre);
    const QPointF p = chart->latLongToDisplay(m_cameraLocation);
    model.translate(float(p.x() - c.x()), float(p.y() - c.y()), 0.0f);
    // The axis points along negative z, so positive headings turn clockwise: at 90 degrees the
    // icon's up direction (0, 1) becomes (1, 0).
    model.rotate(float(m_cameraHeading), 0.0f, 0.0f, -1.0f);
    return model;
}

void ScenePositionRenderer::paintGL(opengl::GLContext& gl)
{
    if (m_cameraType != gui::DeviceScene::eFreeCamera || !m_program || !m_texture || !m_cameraLocation.isSet() ||
        !chartDevice())
        return;
    // Multiplying by the view scale cancels the zoom: at a scale of 2 the half-size is 30 display
    // units, still 15 pixels.
    const float s = kHalfSizePixels * gl.m_scale;
    // Four strip vertices of x, y, z, u, v. The image's first row is uploaded at v = 0, so the
    // upper corners carry 0 and the icon stands upright.
    const std::array<float, 20> quad = {-s, s, 0, 0, 0, -s, -s, 0, 0, 1, s, s, 0, 1, 0, s, -s, 0, 1, 1};
    const GLint position = gl->glGetAttribLocation(m_program, "position");
    const GLint texCoord = gl->glGetAttribLocation(m_program, "texCoord");
    if (position < 0 || texCoord < 0)
        return;
    gl->glUseProgram(m_program);
    gl->glEnable(GL_TEXTURE_2D);
    gl->glEnable(GL_MULTISAMPLE);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glUniform1i(gl->glGetUniformLocation(m_program, "tex"), 0);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glDisable(GL_DEPTH_TEST);
    gl->glUniformMatrix4fv(gl->glGetUniformLocation(m_program, "projMatrix"), 1, GL_FALSE, gl.m_projection.constData());
    const QMatrix4x4 modelView = gl.m_camera * iconModel();
    gl->glUniformMatrix4fv(gl->glGetUniformLocation(m_program, "modelViewMatrix"), 1, GL_FALSE, modelView.constData());
    gl->glUniform4f(gl->glGetUniformLocation(m_program, "colour"), 1.0f, 1.0f, 1.0f, 1.0f);
    // With no buffer bound, the attribute pointers below are read as addresses in client memory;
    // the quad must therefore outlive the draw call. The stride of 20 bytes is five floats.
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glEnableVertexAttribArray(GLuint(position));
    gl->glVertexAttribPointer(GLuint(position), 3, GL_FLOAT, GL_FALSE, 20, quad.data());
    gl->glEnableVertexAttribArray(GLuint(texCoord));
    gl->glVertexAttribPointer(GLuint(texCoord), 2, GL_FLOAT, GL_FALSE, 20, quad.data() + 3);
    gl->glBindTexture(GL_TEXTURE_2D, m_texture);
    gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glDisableVertexAttribArray(GLuint(position));
    gl->glDisableVertexAttribArray(GLuint(texCoord));
    // Fixed states are set here, not the ones found on entry, so later drawing starts with depth
    // testing on and blending off.
    gl->glEnable(GL_DEPTH_TEST);
    gl->glDisable(GL_BLEND);
    gl->glDisable(GL_MULTISAMPLE);
    gl->glDisable(GL_TEXTURE_2D);
    gl->glUseProgram(0);
}

} // namespace views
