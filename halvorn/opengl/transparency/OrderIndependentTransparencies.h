#pragma once
// Overlapping transparent objects drawn correctly without sorting them. The
// solids go into an off-screen target; the transparent fragments are appended
// to per-pixel lists by their shaders; end() sorts each pixel's list by depth
// and blends it over the solids into the view. Needs OpenGL 4.2; where it is
// not supported the caller blends its transparent objects directly.
//
// A frame: begin(); solids; depth writes off; transparent objects with a
// fragment-list shader; depth writes on; end().

#include "opengl/transparency/TransparencyViewport.h"

#include <QtGui/qopengl.h>

namespace opengl {

struct GLContext;

class OrderIndependentTransparencies {
public:
    void initialiseGL(GLContext& gl);
    bool supported() const { return m_orderIndependentTransparencySupported; }
    void begin(GLContext& gl);
    void end(GLContext& gl);
    void cleanup(GLContext& gl);


private:
    bool createBuffers(GLContext& gl);

    bool m_orderIndependentTransparencySupported = false;
    bool m_viewportSet = false;
    GLint m_storedViewport[4] = {0, 0, 0, 0};
    GLuint m_solidsFbo = 0;
    GLuint m_solidsFramebufferTex = 0;
    GLuint m_solidsDepthTex = 0;
    GLuint m_headIndexBuffer = 0;
    GLuint m_headIndexTex = 0;
    GLuint m_nextIndexBuffer = 0;
    GLuint m_nextIndexTex = 0;
    GLuint m_fragmentDataBuffer = 0;
    GLuint m_fragmentDataTex = 0;
    GLuint m_atomicsBuffer = 0;
    GLuint m_shaderTransparenciesBlit = 0;
    GLint m_positionAttribute = -1;
    GLint m_uvAttribute = -1;
    GLint m_framebufferTexUniform = -1;
    GLint m_depthTexUniform = -1;
    GLint m_fragCoordScaleUniform = -1;
};

} // namespace opengl
