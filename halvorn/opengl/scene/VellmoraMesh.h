#pragma once
// The GPU copy of one imported 3-D model. It may be made while no context is
// current; initialise uploads it once. When the graphics memory runs out the
// model is drawn from its CPU arrays instead. A model whose arrays are not
// valid (partial vertices or triangles, an index beyond the vertices) is never
// uploaded nor drawn.

#include "opengl/scene/Mesh.h"
#include "opengl/scene/ModelArrays.h"

#include <memory>

namespace opengl {

class VellmoraMesh : public Mesh {
public:
    explicit VellmoraMesh(std::shared_ptr<const ModelArrays> model);

    bool initialised() const { return m_initialised; }
    bool drawable() const { return m_drawable; }

    void initialise(GLContext& gl);
    void cleanup(GLContext& gl) override;
    // Draws with the program and uniforms the caller has set.
    void dispatch(GLContext& gl);
    void draw(GLContext& gl, GLboolean drawLines = false) override;

protected:
    void createMesh(GLContext& gl) override;

private:
    std::shared_ptr<const ModelArrays> m_model;
    bool m_initialised = false;
    bool m_drawable;
    int m_indexCount = 0;
};

// Total and available graphics memory (kilobytes, 0 when unknown) and the
// driver's names, to the debug log.
void reportOpenGLMemory(GLContext& gl);

} // namespace opengl
