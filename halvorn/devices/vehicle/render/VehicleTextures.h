#pragma once
// Pictures uploaded as 2-D textures for the vehicle view's renderers, with the
// view's context current. An empty picture gives texture 0.

#include <QImage>

namespace opengl {
struct GLContext;
}

namespace vehicle {

enum class TextureFilter { Mipmapped, Linear, SmallMipmapped };
// Clamped in s and t unless wrapS; magnified linearly.
unsigned uploadTexture(opengl::GLContext& gl, const QImage& picture, TextureFilter filter, bool wrapS = false);

} // namespace vehicle
