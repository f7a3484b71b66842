#pragma once
// The imaging sonar's frame as the chart and the 3-D scene draw it: the
// sonar image renderer over the model's palette, gain law and display
// window, without the screen-lock pixels of the sonar views. A frame is
// uploaded once, however often it is drawn. GUI thread, GL context current.

#include "devices/lumora/render/LumoraRenderer.h"
#include "devices/lumora/render/chart/LumoraSources.h"

#include <memory>

namespace opengl {

class LumoraFanSource;

class LumoraChartImage : public LumoraImageDrawer {
public:
    explicit LumoraChartImage(std::shared_ptr<LumoraFanSource> model);

    void initialiseGL(GLContext& gl) override;
    void paintGL(GLContext& gl, const CTgtImg& image, const QMatrix4x4& modelView, const QMatrix4x4& projection,
                 float alpha) override;
    void releaseGL(GLContext& gl) override;

    const LumoraRenderer& renderer() const { return m_renderer; }

private:
    class ChartRenderer : public LumoraRenderer {
    public:
        void updateScreenLockPixels(GLContext&, LumoraFanSource&) override {}
    };

    std::shared_ptr<LumoraFanSource> m_model;
    ChartRenderer m_renderer;
};

} // namespace opengl
