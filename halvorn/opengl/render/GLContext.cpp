/*
 * Forwards OpenGL calls to the wrapped context's function table, which is null when no context was
 * given.
 */
#include "opengl/render/GLContext.h"

#include <QOpenGLContext>

namespace opengl {

GLContext::GLContext(QOpenGLContext* context) : m_context(context) {}

QOpenGLFunctions* GLContext::operator->() const { return m_context ? m_context->functions() : nullptr; }

bool GLContext::isValid() const { return m_context && m_context->isValid(); }

} // namespace opengl
