#pragma once
// The compiled shaders and linked programs of one OpenGL context. Programs are
// linked on first request; a name without both stages is recorded as 0.
// Shader texts and program binaries are kept for the whole process, so a
// later context builds a program from its binary instead of compiling again.
// GUI thread only.

#include <QByteArray>
#include <QString>

#include <QtGui/qopengl.h>

#include <map>
#include <vector>

class QOpenGLContext;

namespace opengl {

using ShaderMap = std::map<QString, unsigned int>;

class ShaderContext {
public:
    explicit ShaderContext(QOpenGLContext* context);
    ShaderContext(const ShaderContext&) = delete;
    ShaderContext& operator=(const ShaderContext&) = delete;

    void load(const QString& path);
    unsigned int getProgram(const QString& programName);
    void cleanup();

    // Process-wide: a program name and stage count to its binary.
    struct BinaryShaderData {
        std::vector<char> data;
        GLsizei size = 0;
        GLenum format = 0;
    };
    static std::map<QString, QByteArray>& fileDataMap();
    static std::map<QString, BinaryShaderData>& binaryShaderMap();

private:
    unsigned int linkFromShaders(const QString& name);
    unsigned int loadFromBinary(const QString& name, const BinaryShaderData& binary);
    void storeBinary(const QString& key, unsigned int program);

    QOpenGLContext* m_pContext;
    ShaderMap m_vertShaders;
    ShaderMap m_fragShaders;
    ShaderMap m_geomShaders;
    ShaderMap m_programs;
};

} // namespace opengl
