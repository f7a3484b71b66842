/*
 * Compiles the shader files of a folder into one map per stage and joins them by name into
 * programs. A request is answered from the context's own program map, then from a stored binary,
 * and only then by linking the compiled stages, which in turn stores a binary for later contexts.
 * Shaders have to be loaded before a program can be linked from them, and the context must be
 * current for loading, requests and cleanup.
 */
#include "opengl/shaders/ShaderContext.h"

#include "opengl/format/OpenGLFormat.h"

#include "logger/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

#ifndef GL_GEOMETRY_SHADER
#define GL_GEOMETRY_SHADER 0x8DD9
#endif

namespace opengl {

namespace {

const QString kTransparenciesBlit = QStringLiteral("transparencies_blit");

} // namespace

// Built on the first call and shared by all contexts. Nothing here empties it, and there is no
// lock around its use.
std::map<QString, QByteArray>& ShaderContext::fileDataMap()
{
    static std::map<QString, QByteArray> map;
    return map;
}

// The key is the program name repeated once per stage: "waterfall1waterfall1" for a vertex and
// fragment pair, three times the name when a geometry shader takes part.
std::map<QString, ShaderContext::BinaryShaderData>& ShaderContext::binaryShaderMap()
{
    static std::map<QString, BinaryShaderData> map;
    return map;
}

// Only keeps the pointer, so no GL call is made before load.
ShaderContext::ShaderContext(QOpenGLContext* context) : m_pContext(context) {}

// Files are matched to a stage by suffix, and the file name up to its first dot becomes the
// program name, so lines_smooth.vert and lines_smooth.frag form one pair. A shader that does not
// compile is logged and left out of its map.
void ShaderContext::load(const QString& path)
{
    QOpenGLFunctions* gl = m_pContext->functions();
    const QFileInfoList entries = QDir(path).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString fullPath = path + QLatin1Char('/') + entry.fileName();
        auto& texts = fileDataMap();
        // A text is read once per process. A file that could not be opened gets no entry, so it is
        // skipped below and tried again by the next load.
        if (!texts.count(fullPath)) {
            QFile file(fullPath);
            if (file.open(QIODevice::ReadOnly | QIODevice::Text))
                texts[fullPath] = QString::fromUtf8(file.readAll()).toUtf8();
        }
        const QString suffix = entry.suffix();
        GLenum type = 0;
        ShaderMap* stage = nullptr;
        if (suffix == QLatin1String("vert")) {
            type = GL_VERTEX_SHADER;
            stage = &m_vertShaders;
        } else if (suffix == QLatin1String("frag")) {
            type = GL_FRAGMENT_SHADER;
            stage = &m_fragShaders;
        } else if (suffix == QLatin1String("geom")) {
            type = GL_GEOMETRY_SHADER;
            stage = &m_geomShaders;
        } else {
            continue;
        }
        const auto text = texts.find(fullPath);
        if (text == texts.end())
            continue;
        const GLuint shader = gl->glCreateShader(type);
        if (shader == 0)
            continue;
        const char* source = text->second.constData();
        // With no length array GL reads up to the terminating zero, which QByteArray keeps behind
        // its data.
        gl->glShaderSource(shader, 1, &source, nullptr);
        gl->glCompileShader(shader);
        GLint compiled = GL_FALSE;
        gl->glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        if (!compiled) {
            GLint length = 0;
            gl->glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
            // At least one zeroed byte, so the log can be streamed as a string even when the
            // driver reports a length of 0.
            std::vector<char> log(static_cast<std::size_t>(qMax(length, 1)), '\0');
            gl->glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
            SYS_LOG(debug) << "Shader #" << shader << " " << entry.fileName().toStdString() << " Compile: "
                           << log.data();
            gl->glDeleteShader(shader);
            continue;
        }
        (*stage)[entry.completeBaseName().section(QLatin1Char('.'), 0, 0)] = shader;
    }
}

unsigned int ShaderContext::getProgram(const QString& name)
{
    // Tested before the map is touched, so the refusal is not recorded and the name can still be
    // linked once the version allows it.
    if (name == kTransparenciesBlit && !OpenGLFormat::orderIndependentTransparencyAvailable())
        return 0;
    const auto known = m_programs.find(name);
    if (known != m_programs.end())
        return known->second;
    // Recorded as 0 first: a name that cannot be built is then found by the next request and not
    // searched for again. Both ways of building below overwrite the entry.
    m_programs[name] = 0;

    const auto& binaries = binaryShaderMap();
    // The three-stage key is tried before the two-stage one, in the form linkFromShaders stores
    // them.
    auto binary = binaries.find(name + name + name);
    if (binary == binaries.end())
        binary = binaries.find(name + name);
    if (binary != binaries.end()) {
        const unsigned int program = loadFromBinary(name, binary->second);
        if (program != 0)
            return program;
    }
    return linkFromShaders(name);
}

unsigned int ShaderContext::loadFromBinary(const QString& name, const BinaryShaderData& binary)
{
    QOpenGLExtraFunctions* gl = m_pContext->extraFunctions();
    const GLuint program = gl->glCreateProgram();
    gl->glProgramBinary(program, binary.format, binary.data.data(), binary.size);
    GLint linked = GL_FALSE;
    gl->glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        // A binary another driver no longer takes: compile from the texts.
        gl->glDeleteProgram(program);
        // The entry stays 0 and getProgram goes on to link from the shaders. A good link then
        // replaces the refused binary under the same key.
        return 0;
    }
    m_programs[name] = program;
    return program;
}

unsigned int ShaderContext::linkFromShaders(const QString& name)
{
    const auto vert = m_vertShaders.find(name);
    const auto frag = m_fragShaders.find(name);
    if (vert == m_vertShaders.end() || frag == m_fragShaders.end())
        return 0;
    QOpenGLFunctions* gl = m_pContext->functions();
    const GLuint program = gl->glCreateProgram();
    m_programs[name] = program;
    gl->glAttachShader(program, vert->second);
    const auto geom = m_geomShaders.find(name);
    QString key = name + name;
    // The geometry stage is optional; when present it lengthens the key, which keeps the two kinds
    // of binary apart.
    if (geom != m_geomShaders.end()) {
        gl->glAttachShader(program, geom->second);
        key += name;
    }
    gl->glAttachShader(program, frag->second);
    gl->glLinkProgram(program);
    storeBinary(key, program);
    // The stage maps still own the shaders. Detached, they are freed as soon as cleanup deletes
    // them; an attached shader would only be marked for deletion.
    gl->glDetachShader(program, vert->second);
    if (geom != m_geomShaders.end())
        gl->glDetachShader(program, geom->second);
    gl->glDetachShader(program, frag->second);
    return program;
}

// Stores nothing when the driver offers no binary format or the link failed, so later contexts
// then compile from the texts.
void ShaderContext::storeBinary(const QString& key, unsigned int program)
{
    QOpenGLExtraFunctions* gl = m_pContext->extraFunctions();
    GLint formats = 0;
    gl->glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    GLint linked = GL_FALSE;
    gl->glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (formats <= 0 || !linked)
        return;
    GLint length = 0;
    gl->glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0)
        return;
    BinaryShaderData binary;
    binary.data.resize(static_cast<std::size_t>(length));
    // The driver writes back the real byte count and its own format. loadFromBinary needs both,
    // and passes this size, not the vector's length.
    gl->glGetProgramBinary(program, length, &binary.size, &binary.format, binary.data.data());
    if (binary.size <= 0)
        return;
    binaryShaderMap()[key] = std::move(binary);
}

void ShaderContext::cleanup()
{
    QOpenGLFunctions* gl = m_pContext->functions();
    for (const ShaderMap* stage : {&m_vertShaders, &m_fragShaders, &m_geomShaders})
        for (const auto& entry : *stage)
            gl->glDeleteShader(entry.second);
    // Names recorded as 0 pass through here too; GL ignores a delete of 0. The process-wide texts
    // and binaries are left for the next context.
    for (const auto& entry : m_programs)
        gl->glDeleteProgram(entry.second);
    m_vertShaders.clear();
    m_fragShaders.clear();
    m_geomShaders.clear();
    m_programs.clear();
}

} // namespace opengl
