/*
 * Finds the machine's OpenGL version by creating a throwaway context, then answers version
 * questions from the stored result. getBestSurfaceFormat() has to run first: until it or
 * setFoundVersion() stores a version, the getters report 0.0 and the feature checks fail.
 */
#include "opengl/format/OpenGLFormat.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <atomic>
#include <utility>

namespace opengl {
namespace OpenGLFormat {

namespace {

constexpr int kRequiredMajor = 2;
constexpr int kRequiredMinor = 1;

std::atomic<int> g_major{0};
std::atomic<int> g_minor{0};
std::atomic<int> g_backend{QSurfaceFormat::OpenGL};

bool atLeast(int major, int minor, int wantMajor, int wantMinor)
{
    // The minor number counts only when the majors are equal: 5.0 passes a wanted 4.2, while 4.1
    // does not.
    return major > wantMajor || (major == wantMajor && minor >= wantMinor);
}

} // namespace

QSurfaceFormat getBestSurfaceFormat()
{
    static const std::pair<int, int> kVersions[] = {{4, 5}, {4, 4}, {4, 3}, {4, 2}, {4, 1}, {4, 0},
                                                    {3, 3}, {3, 2}, {3, 1}, {3, 0}, {2, 1}, {2, 0},
                                                    {1, 5}, {1, 4}, {1, 3}, {1, 2}, {1, 1}, {1, 0}};
    QSurfaceFormat format;
    QOffscreenSurface surface;
    surface.setFormat(format);
    surface.create();
    QOpenGLContext context;
    context.setFormat(format);
    bool created = context.create();
    // If the default format already gave a context, no version is requested and that format is
    // returned. Otherwise the list runs from newest to oldest, so the first success is the highest
    // version that can be had.
    for (const auto& version : kVersions) {
        if (created)
            break;
        format.setVersion(version.first, version.second);
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        context.setFormat(format);
        created = context.create();
    }
    if (created) {
        // Read from the context, not from the request, because a driver may supply another version
        // than the one asked for.
        const QSurfaceFormat found = context.format();
        g_major = found.majorVersion();
        g_minor = found.minorVersion();
        g_backend = found.renderableType();
    }
    return format;
}

bool isOpenGLVersionOK() { return atLeast(g_major, g_minor, kRequiredMajor, kRequiredMinor); }

QString getOpenGLVersion() { return QStringLiteral("%1.%2").arg(g_major.load()).arg(g_minor.load()); }

QString getRequiredOpenGLVersion() { return QStringLiteral("%1.%2").arg(kRequiredMajor).arg(kRequiredMinor); }

int getOpenGLMajorVersion() { return g_major; }
int getOpenGLMinorVersion() { return g_minor; }

QSurfaceFormat::RenderableType getOpenGLBackend()
{
    return static_cast<QSurfaceFormat::RenderableType>(g_backend.load());
}

bool orderIndependentTransparencyAvailable() { return atLeast(g_major, g_minor, 4, 2); }

void setFoundVersion(int major, int minor)
{
    g_major = major;
    g_minor = minor;
}

} // namespace OpenGLFormat
} // namespace opengl
