#pragma once
// Sets the probed OpenGL version for one test and puts the old one back.

#include "opengl/format/OpenGLFormat.h"

namespace opengl {
namespace test {

class FoundVersion {
public:
    FoundVersion(int major, int minor)
        : m_major(OpenGLFormat::getOpenGLMajorVersion()), m_minor(OpenGLFormat::getOpenGLMinorVersion())
    {
        OpenGLFormat::setFoundVersion(major, minor);
    }
    ~FoundVersion() { OpenGLFormat::setFoundVersion(m_major, m_minor); }
    FoundVersion(const FoundVersion&) = delete;
    FoundVersion& operator=(const FoundVersion&) = delete;

private:
    int m_major;
    int m_minor;
};

} // namespace test
} // namespace opengl
