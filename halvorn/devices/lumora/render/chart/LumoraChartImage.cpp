#include "devices/lumora/render/chart/LumoraChartImage.h"

#include "devices/lumora/render/LumoraFanSource.h"

namespace opengl {

LumoraChartImage::LumoraChartImage(std::shared_ptr<LumoraFanSource> model) : m_model(std::move(model)) {}

void LumoraChartImage::initialiseGL(GLContext& gl) { m_renderer.initialise(gl); }

void LumoraChartImage::paintGL(GLContext& gl, const CTgtImg& image, const QMatrix4x4& modelView,
                               const QMatrix4x4& projection, float alpha)
{
    if (!m_model)
        return;
    // The image renderer draws what it uploaded last: the frame goes up first,
    // so that the chart shows the frame it is given.
    m_renderer.update(gl, *m_model, image);
    m_renderer.paintGL(gl, *m_model, modelView, projection, image, alpha);
}

void LumoraChartImage::releaseGL(GLContext& gl) { m_renderer.releaseGL(gl); }

} // namespace opengl
