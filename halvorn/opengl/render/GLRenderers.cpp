/*
 * Keeps the renderers sorted by layer and fans each view call out to them. The QObject child list
 * is the only storage: each operation walks it afresh, so a deleted renderer drops out without any
 * bookkeeping. Adding a renderer places it by layer, wires its signals to the list's own and then
 * announces the new list. Removing one cleans it up while a context is at hand, and announces the
 * list as well.
 */
#include "opengl/render/GLRenderers.h"

#include <limits>

namespace opengl {

namespace {

// Appends a renderer before descending into its children, which yields parent-first order.
// Children that are not renderers are searched too, so a renderer below a plain QObject is still
// found.
void collect(const QObject* parent, QList<GLRendererBase*>& out)
{
    for (QObject* child : parent->children()) {
        if (auto* renderer = qobject_cast<GLRendererBase*>(child))
            out.append(renderer);
        collect(child, out);
    }
}

} // namespace

GLRenderers::GLRenderers() : QObject(nullptr) {}

QList<GLRendererBase*> GLRenderers::renderers() const
{
    QList<GLRendererBase*> list;
    collect(this, list);
    return list;
}

void GLRenderers::initialiseGL(GLContext& gl)
{
    const auto list = renderers();
    for (GLRendererBase* r : list)
        r->initialiseGL(gl);
}

void GLRenderers::prepareGL(GLContext& gl)
{
    const auto list = renderers();
    for (GLRendererBase* r : list)
        r->prepareGL(gl);
}

void GLRenderers::paintGL(GLContext& gl)
{
    const auto list = renderers();
    for (GLRendererBase* r : list)
        r->paintGL(gl);
}

void GLRenderers::resizeGL(GLContext& gl, int width, int height)
{
    const auto list = renderers();
    for (GLRendererBase* r : list)
        r->resizeGL(gl, width, height);
}

void GLRenderers::cleanup(GLContext& gl)
{
    const auto list = renderers();
    for (GLRendererBase* r : list)
        r->cleanup(gl);
}

QRectF GLRenderers::boundingBox() const
{
    // Starts as a null rectangle, which united() ignores, so the origin does not creep into the
    // union. Without renderers the result stays null.
    QRectF box;
    const auto list = renderers();
    for (GLRendererBase* r : list)
        box = box.united(r->boundingBox());
    return box;
}

GLRendererBase* GLRenderers::hitTest(QVector3D point, QVector3D cameraPos, double hitRadius) const
{
    GLRendererBase* best = nullptr;
    double bestDistance = std::numeric_limits<double>::max();
    uchar bestLayer = 0;
    const auto list = renderers();
    for (GLRendererBase* r : list) {
        double distance = 0.0;
        if (!r->hitTest(point, cameraPos, hitRadius, distance))
            continue;
        // The first hit on layer 0 gets in through the distance test, as bestLayer starts at 0 and
        // bestDistance at the largest double. The strict comparison lets the earlier renderer keep
        // a tie.
        if (r->getLayer() > bestLayer || (r->getLayer() == bestLayer && distance < bestDistance)) {
            best = r;
            bestLayer = r->getLayer();
            bestDistance = distance;
        }
    }
    return best;
}

bool GLRenderers::hasRenderer(const QString& label) const
{
    const auto list = renderers();
    for (GLRendererBase* r : list)
        if (r->getLabel() == label)
            return true;
    return false;
}

void GLRenderers::removeRenderer(const QString& label, GLContext& gl)
{
    const auto list = renderers();
    for (GLRendererBase* r : list) {
        if (r->getLabel() != label)
            continue;
        // Cleanup comes first, while the context is available. Detaching then takes the renderer
        // out of the list emitted below, although its deletion waits for the event loop.
        r->cleanup(gl);
        r->setParent(nullptr);
        r->deleteLater();
        break;
    }
    emit rendererListUpdated(renderers());
}

void GLRenderers::propertyChanged(int key, const QVariant& value)
{
    const auto list = renderers();
    for (GLRendererBase* r : list)
        r->onPropertyChanged(key, value);
}

// QObject can only append a child, so the children from the first higher layer onward are detached
// and put back behind the new one. Adding layer 5 to layers 0, 5, 255 detaches just 255 and gives
// 0, 5, 5, 255.
void GLRenderers::insertByLayer(GLRendererBase* renderer)
{
    QList<QObject*> later;
    bool collecting = false;
    const QObjectList current = children();
    for (QObject* child : current) {
        auto* listed = qobject_cast<GLRendererBase*>(child);
        if (!collecting && listed && listed->getLayer() > renderer->getLayer())
            collecting = true;
        if (collecting)
            later.append(child);
    }
    for (QObject* child : later)
        child->setParent(nullptr);
    renderer->setParent(this);
    for (QObject* child : later)
        child->setParent(this);
}

void GLRenderers::onAddRenderer(GLRendererBase* renderer)
{
    if (!renderer)
        return;
    insertByLayer(renderer);
    connect(renderer, &GLRendererBase::update, this, &GLRenderers::onUpdate);
    connect(renderer, &QObject::destroyed, this, &GLRenderers::onUpdate);
    connect(renderer, &GLRendererBase::setTime, this, &GLRenderers::onSetTime);
    // Connected before the emit below, so the new renderer also receives the list that includes
    // it.
    connect(this, &GLRenderers::rendererListUpdated, renderer, &GLRendererBase::onRendererListUpdated);
    emit rendererListUpdated(renderers());
}

void GLRenderers::onUpdate() { emit update(); }

void GLRenderers::onSetTime(double time) { emit setTime(time); }

} // namespace opengl
