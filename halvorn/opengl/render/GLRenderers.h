#pragma once
// The renderers of a view, owned as QObject children in ascending layer order
// (renderers of one layer in the order they were added). Every operation
// visits the renderers depth first, so a renderer that is the child of a
// listed renderer comes right after its parent.

#include "opengl/render/GLRendererBase.h"

namespace opengl {

class GLRenderers : public QObject {
    Q_OBJECT
public:
    GLRenderers();

    void initialiseGL(GLContext& gl);
    void prepareGL(GLContext& gl);
    void paintGL(GLContext& gl);
    void resizeGL(GLContext& gl, int width, int height);
    void cleanup(GLContext& gl);
    QRectF boundingBox() const;
    // The highest layer wins; within a layer the smallest distance.
    GLRendererBase* hitTest(QVector3D point, QVector3D cameraPos, double hitRadius) const;
    bool hasRenderer(const QString& label) const;
    // Cleans up and deletes later the first renderer with that label.
    void removeRenderer(const QString& label, GLContext& gl);
    void propertyChanged(int key, const QVariant& value);
    QList<GLRendererBase*> renderers() const;

signals:
    void update();
    void setTime(double time);
    void rendererListUpdated(QList<opengl::GLRendererBase*> renderers);

public slots:
    void onAddRenderer(opengl::GLRendererBase* renderer);
    void onUpdate();

private slots:
    void onSetTime(double time);

private:
    void insertByLayer(GLRendererBase* renderer);
};

} // namespace opengl
