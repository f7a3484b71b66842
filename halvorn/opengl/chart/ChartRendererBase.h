#pragma once
// The base of the chart renderers: the view operations their projections,
// label positions, tile choice and repaint requests build on. Chart views
// work in display coordinates of the chart device (ChartSources.h).

#include "opengl/chart/ChartSources.h"
#include "opengl/render/GLRendererBase.h"
#include "opengl/widget/GLWidget.h"

#include <QMatrix4x4>
#include <QPointer>
#include <QSize>
#include <QSizeF>

#include <boost/property_tree/ptree_fwd.hpp>

namespace opengl {

class ChartRendererBase : public GLRendererBase {
    Q_OBJECT
public:
    static constexpr double kFallbackViewSize = 200.0;   // world units, without a view
    static constexpr float kOrthoNear = 0.1f;
    static constexpr float kOrthoFar = 100000.0f;

    explicit ChartRendererBase(QObject* parent = nullptr);

    void setChartDisplay(ChartDisplayPtr chart) { m_chart = std::move(chart); }
    void setView(GLWidget* view)
    {
        m_view = view;
        onViewAttached();
    }
    void setSceneCentreSource(SceneCentreSourcePtr source) { m_sceneCentre = std::move(source); }

    QSizeF getViewSize() const;
    void setOrthoProjection(QMatrix4x4& matrix) const;
    // Viewport pixels (origin bottom-left) of a world point in the current
    // OpenGL viewport of the context.
    void projectToViewport(GLContext& gl, const QVector3D& point, QPointF& out) const;
    // The same in a viewport of the given size.
    static QPointF projectToViewport(const QVector3D& point, const QSizeF& viewSize, const QSize& viewport);

    static bool isValidPosition(const app::CLatLong& position);
    void getSceneCentre(app::CLatLong& out) const;
    // False without a chart device (nothing to convert with); out unchanged.
    bool getViewCentrePosition(app::CLatLong& out) const;
    void updateView();

    // What a renderer keeps in its chart view's layout entry; nothing by default.
    virtual void saveSettings(boost::property_tree::ptree& node);
    virtual void loadSettings(const boost::property_tree::ptree& node);

protected:
    // Called once the view is known, for connections to it.
    virtual void onViewAttached() {}

    ChartDisplayPtr m_chart;
    QPointer<GLWidget> m_view;
    SceneCentreSourcePtr m_sceneCentre;
};

} // namespace opengl
