/*
 * Turns chart view state into projections, pixel positions and geographic positions for the
 * renderers built on it. The visible size comes from the attached view, or from a fixed fallback,
 * and feeds both the projection and the label positions, so the two agree. The geographic centre
 * runs from the scene centre source through the chart's display coordinates, where the camera's
 * offset is added, and back.
 */
#include "opengl/chart/ChartRendererBase.h"

#include "opengl/render/GLContext.h"
#include "opengl/widget/GLWidget.h"

#include <QOpenGLFunctions>
#include <QVector4D>

#include <cmath>

namespace opengl {

namespace {

constexpr double kZeroTolerance = 0.000001;

QMatrix4x4 orthoFor(const QSizeF& size)
{
    QMatrix4x4 projection;
    const float w = static_cast<float>(size.width());
    const float h = static_cast<float>(size.height());
    projection.ortho(-w / 2.0f, w / 2.0f, -h / 2.0f, h / 2.0f, ChartRendererBase::kOrthoNear,
                     ChartRendererBase::kOrthoFar);
    return projection;
}

} // namespace

ChartRendererBase::ChartRendererBase(QObject* parent) : GLRendererBase(parent) {}

QSizeF ChartRendererBase::getViewSize() const
{
    if (!m_view)
        return QSizeF(kFallbackViewSize, kFallbackViewSize);
    return m_view->getVisibleExtents();
}

void ChartRendererBase::setOrthoProjection(QMatrix4x4& matrix) const
{
    // Multiplied on the right, so points meet the projection first and then what the matrix held
    // before.
    matrix = matrix * orthoFor(getViewSize());
}

QPointF ChartRendererBase::projectToViewport(const QVector3D& point, const QSizeF& viewSize, const QSize& viewport)
{
    QMatrix4x4 view;
    // The eye stands at z = 1, which puts the chart plane z = 0 at distance 1, between the near
    // and far planes.
    view.lookAt(QVector3D(0, 0, 1), QVector3D(0, 0, 0), QVector3D(0, 1, 0));
    const QVector4D clip = orthoFor(viewSize) * view * QVector4D(point, 1.0f);
    const double vw = viewport.width();
    const double vh = viewport.height();
    if (clip.w() == 0.0f)
        return QPointF(vw / 2.0, vh / 2.0);
    // Clip space -1..1 becomes 0..size. With a 200 x 200 view in 400 x 200 pixels, (50, -50) gives
    // clip (0.5, -0.5) and pixel (300, 50).
    return QPointF(clip.x() / clip.w() * vw / 2.0 + vw / 2.0, clip.y() / clip.w() * vh / 2.0 + vh / 2.0);
}

void ChartRendererBase::projectToViewport(GLContext& gl, const QVector3D& point, QPointF& out) const
{
    // Stays all zero without a valid context, and the point then lands on (0, 0).
    GLint viewport[4] = {0, 0, 0, 0};
    if (gl.isValid())
        gl->glGetIntegerv(GL_VIEWPORT, viewport);
    out = projectToViewport(point, getViewSize(), QSize(viewport[2], viewport[3]));
}

bool ChartRendererBase::isValidPosition(const app::CLatLong& position)
{
    const double lat = position.latitude();
    const double lon = position.longitude();
    // Both values near zero mean an unset position; one alone is a real place on the equator or
    // the zero meridian.
    if (std::fabs(lat) < kZeroTolerance && std::fabs(lon) < kZeroTolerance)
        return false;
    // The limits themselves are valid. NaN fails these comparisons and is rejected.
    return lon >= -180.0 && lon <= 180.0 && lat >= -90.0 && lat <= 90.0;
}

void ChartRendererBase::getSceneCentre(app::CLatLong& out) const
{
    if (!m_sceneCentre) {
        out = app::CLatLong(0.0, 0.0, 0.0);
        return;
    }
    m_sceneCentre->getSceneCentre(out);
    // Without a chart there is no origin to fall back on, and the source's position is passed on
    // even if invalid.
    if (!isValidPosition(out) && m_chart)
        out = m_chart->displayOrigin();
}

bool ChartRendererBase::getViewCentrePosition(app::CLatLong& out) const
{
    if (!m_chart)
        return false;
    app::CLatLong centre;
    getSceneCentre(centre);
    QPointF display = m_chart->toDisplay(centre);
    if (m_view) {
        // Only x and y shift the centre; z is the zoom.
        const QVector3D camera = m_view->getCamera().translation();
        display += QPointF(camera.x(), camera.y());
    }
    out = m_chart->toLatLong(display);
    return true;
}

void ChartRendererBase::saveSettings(boost::property_tree::ptree&) {}

void ChartRendererBase::loadSettings(const boost::property_tree::ptree&) {}

void ChartRendererBase::updateView()
{
    if (m_view)
        m_view->requestUpdate();
}

} // namespace opengl
