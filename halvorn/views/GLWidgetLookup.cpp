/*
 * Searches a widget tree recursively for its first OpenGL view, counting hidden widgets as well.
 */
#include "views/GLWidgetLookup.h"

#include "opengl/widget/GLWidget.h"

namespace views {

opengl::GLWidget* findGLWidget(QWidget* widget)
{
    if (!widget)
        return nullptr;
    if (auto* gl = qobject_cast<opengl::GLWidget*>(widget))
        return gl;
    // Children can also be layouts or other plain objects, which the cast skips.
    for (QObject* child : widget->children())
        if (auto* childWidget = qobject_cast<QWidget*>(child))
            if (opengl::GLWidget* found = findGLWidget(childWidget))
                return found;
    return nullptr;
}

} // namespace views
