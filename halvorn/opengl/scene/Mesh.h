#pragma once
// The base of the scene meshes: geometry built once on the CPU (MeshArrays)
// and uploaded into static buffers, drawn with one indexed call. Every call
// that touches OpenGL takes the view's GLContext, with its context current;
// destructors never touch OpenGL. Arrays whose indices name vertices that do
// not exist are refused and nothing is uploaded.

#include "opengl/scene/MeshArrays.h"

#include <QObject>
#include <QOpenGLVertexArrayObject>

#include <QtGui/qopengl.h>

namespace opengl {

struct GLContext;

class Mesh : public QObject {
    Q_OBJECT
public:
    struct Attribute {
        GLuint location;
        int components;
        int offsetBytes;
        int strideBytes;
    };

    explicit Mesh(QObject* parent = nullptr);
    ~Mesh() override;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // The triangles; with drawLines the faces are pushed back in depth so a
    // wireframe at the same depth stays visible.
    virtual void draw(GLContext& gl, GLboolean drawLines = false);
    virtual void draw_wireframe(GLContext& gl);
    virtual void cleanup(GLContext& gl);

    std::size_t getVertexCount() const { return m_arrays.vertexCount(); }
    std::size_t getTriangleCount() const { return m_arrays.triangleCount(); }
    const MeshArrays& arrays() const { return m_arrays; }
    bool created() const { return m_VAO.isCreated(); }
    GLuint vertexBuffer() const { return m_VBO; }
    GLuint indexBuffer() const { return m_IBO; }
    GLuint lineIndexBuffer() const { return m_IBOlines; }

protected:
    // Uploads the interleaved arrays with the mesh's vertex format.
    virtual void createMesh(GLContext& gl);
    virtual std::vector<float> vertexData() const;
    virtual std::vector<Attribute> vertexFormat() const;
    void build(GLContext& gl, MeshArrays arrays);
    void drawIndexed(GLContext& gl, GLuint indexBuffer, GLenum mode, std::size_t count);

    MeshArrays m_arrays;
    QOpenGLVertexArrayObject m_VAO;
    GLuint m_VBO = 0;
    GLuint m_IBO = 0;
    GLuint m_IBOlines = 0;
};

} // namespace opengl
