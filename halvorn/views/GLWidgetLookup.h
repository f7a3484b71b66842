#pragma once
// Finding the OpenGL view a widget draws with.

class QWidget;

namespace opengl {
class GLWidget;
}

namespace views {

// The widget itself when it is an OpenGL view, else the first one among its
// descendants, depth first in child order; null when there is none.
opengl::GLWidget* findGLWidget(QWidget* widget);

} // namespace views
