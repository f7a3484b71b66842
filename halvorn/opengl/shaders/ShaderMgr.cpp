/*
 * Maps each OpenGL context to its own set of shaders and passes program requests on to the set of
 * the caller's context. The entry is made by loadShaders and removed by cleanup; between the two,
 * requests only read it. Separately, single shaders can be compiled and linked here without
 * entering the map.
 */
#include "opengl/shaders/ShaderMgr.h"

#include "opengl/render/GLContext.h"
#include "opengl/resources/GlResources.h"
#include "opengl/shaders/ShaderContext.h"

#include "logger/Log.h"

#include <QFile>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <map>
#include <memory>

namespace opengl {

namespace {

std::map<QOpenGLContext*, std::shared_ptr<ShaderContext>>& shaderMap()
{
    static std::map<QOpenGLContext*, std::shared_ptr<ShaderContext>> map;
    return map;
}

} // namespace

void ShaderMgr::loadShaders(QOpenGLContext* context)
{
    // A context that already has a set keeps it, so its program ids stay valid after a repeated
    // call.
    if (!context || shaderMap().count(context))
        return;
    ensureResources();
    auto shaders = std::make_shared<ShaderContext>(context);
    shaderMap()[context] = shaders;
    shaders->load(QStringLiteral(":/opengl/shaders"));
}

void ShaderMgr::cleanup(QOpenGLContext* context)
{
    const auto it = shaderMap().find(context);
    if (it == shaderMap().end())
        return;
    // This copy keeps the set alive after its map entry is erased, so that its GL objects can
    // still be deleted.
    const std::shared_ptr<ShaderContext> shaders = it->second;
    shaderMap().erase(it);
    shaders->cleanup();
}

bool ShaderMgr::hasShaders(QOpenGLContext* context) { return shaderMap().count(context) > 0; }

unsigned int ShaderMgr::getProgram(const QString& program, GLContext& gl)
{
    const auto it = shaderMap().find(gl.m_context);
    if (it == shaderMap().end())
        return 0;
    const std::shared_ptr<ShaderContext> shaders = it->second;
    return shaders->getProgram(program);
}

// Returns 0 when the file cannot be opened. The compile status is not read: a shader with errors
// still gets its id, and the failure shows when linkShader links it.
GLuint ShaderMgr::loadShader(GLContext& gl, GLuint shaderType, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    const QByteArray text = QString::fromUtf8(file.readAll()).toUtf8();
    const GLuint shader = gl->glCreateShader(shaderType);
    const char* source = text.constData();
    gl->glShaderSource(shader, 1, &source, nullptr);
    gl->glCompileShader(shader);
    return shader;
}

GLuint ShaderMgr::linkShader(GLContext& gl, GLuint vertexShader, GLuint fragmentShader, GLuint geomShader)
{
    const GLuint program = gl->glCreateProgram();
    gl->glAttachShader(program, vertexShader);
    if (geomShader != 0)
        gl->glAttachShader(program, geomShader);
    gl->glAttachShader(program, fragmentShader);
    gl->glLinkProgram(program);

    char log[1024] = {};
    gl->glGetProgramInfoLog(program, sizeof(log) - 1, nullptr, log);
    GLint linked = GL_FALSE;
    gl->glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // The program id is returned in all three cases, so the caller has to query the link status.
    // Shaders are detached only after a link with an empty log; otherwise they stay attached until
    // the program is deleted.
    if (!linked) {
        SYS_LOG(debug) << "ShaderMgr::LinkShader() ERROR::SHADER::VERTEX::COMPILATION_FAILED\n" << log;
    } else if (log[0] != '\0') {
        SYS_LOG(debug) << "ShaderMgr::LinkShader() WARNING::SHADER::VERTEX::COMPILATION\n" << log;
    } else {
        gl->glDetachShader(program, vertexShader);
        if (geomShader != 0)
            gl->glDetachShader(program, geomShader);
        gl->glDetachShader(program, fragmentShader);
    }
    return program;
}

} // namespace opengl
