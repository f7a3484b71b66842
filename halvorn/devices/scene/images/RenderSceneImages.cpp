// Draws the 3-D scene's images at build time: the two ripple normal maps of
// the sea, the seafloor's sand normal map and the six faces of the sky cube
// with a low sun in the south-east. Usage: render-scene-images <folder>; the
// files go to <folder>/images/...

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QVector3D>

#include <cmath>
#include <cstdio>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Maps each component from -1..1 to 0..255, so a flat normal (0, 0, 1) is stored as 128, 128, 255.
QRgb encodeNormal(QVector3D n)
{
    n.normalize();
    const auto channel = [](float v) { return int(std::lround((v * 0.5f + 0.5f) * 255.0f)); };
    return qRgba(channel(n.x()), channel(n.y()), channel(n.z()), 255);
}

// A tileable height field of a few sine waves; its normal map.
QImage waveNormalMap(int size, const double (*waves)[4], int count, double strength)
{
    QImage image(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The slopes are summed analytically: the derivative of a * sin(phase) is a * k *
            // cos(phase). No height image is built, so the borders need no neighbour lookup.
            double dx = 0.0;
            double dy = 0.0;
            for (int i = 0; i < count; ++i) {
                // kx, ky whole cycles per tile keep it seamless; amplitude; phase.
                const double kx = waves[i][0] * 2.0 * kPi / size;
                const double ky = waves[i][1] * 2.0 * kPi / size;
                const double a = waves[i][2];
                const double phase = kx * x + ky * y + waves[i][3];
                dx += a * kx * std::cos(phase);
                dy += a * ky * std::cos(phase);
            }
            // A height field's normal is (-dh/dx, -dh/dy, 1). Strength scales the slope only: a
            // wave with 3 cycles and amplitude 1.2 on 256 pixels peaks at a slope of 0.088, which
            // times 6 gives 0.53, a tilt of about 28 degrees.
            image.setPixel(x, y, encodeNormal(QVector3D(float(-dx * strength), float(-dy * strength), 1.0f)));
        }
    return image;
}

// Takes s and t in 0..1, t running down the image, and returns a vector that is not of unit
// length, so the caller normalizes it. The signs follow OpenGL's cube map face layout; changing
// one mirrors the face and breaks its seams with its neighbours.
QVector3D faceDirection(int face, double s, double t)
{
    const double a = 2.0 * s - 1.0;
    const double b = 2.0 * t - 1.0;
    switch (face) {
    case 0: return QVector3D(1.0f, float(-b), float(-a));    // +x
    case 1: return QVector3D(-1.0f, float(-b), float(a));    // -x
    case 2: return QVector3D(float(a), 1.0f, float(b));      // +y
    case 3: return QVector3D(float(a), -1.0f, float(-b));    // -y
    case 4: return QVector3D(float(a), float(-b), 1.0f);     // +z
    default: return QVector3D(float(-a), float(-b), -1.0f);  // -z
    }
}

// The sun must be a unit vector, because its dot product with the view direction is used as the
// cosine of the angle between them.
QImage skyFace(int face, int size, const QVector3D& sun)
{
    QImage image(size, size, QImage::Format_ARGB32);
    const QVector3D zenith(0.22f, 0.42f, 0.78f);
    const QVector3D horizon(0.72f, 0.82f, 0.92f);
    const QVector3D below(0.33f, 0.39f, 0.45f);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const QVector3D d = faceDirection(face, (x + 0.5) / size, (y + 0.5) / size).normalized();
            QVector3D c;
            if (d.y() >= 0.0f) {
                // The square root lets the zenith colour come in fast above the horizon: at d.y =
                // 0.25 the mix is already half and half.
                const float up = std::pow(d.y(), 0.5f);
                c = horizon * (1.0f - up) + zenith * up;
            } else {
                // The horizon colour fades out linearly down to d.y = -0.25 and the weights add up
                // to 1: at -0.125 each colour has half. At d.y = 0 both branches give the plain
                // horizon colour, so no line shows there.
                c = horizon * (1.0f + d.y() * 4.0f > 0.0f ? 1.0f + d.y() * 4.0f : 0.0f) +
                    below * (1.0f + d.y() * 4.0f > 0.0f ? -d.y() * 4.0f : 1.0f);
            }
            const float toward = QVector3D::dotProduct(d, sun);
            // Negative values are cut off first, since an even power would otherwise draw a second
            // glow opposite the sun.
            const float glow = std::pow(std::max(toward, 0.0f), 64.0f) * 0.6f;
            // A cosine of 0.9995 is about 1.8 degrees, the radius of the disc. The disc replaces
            // the colour below it, while the glow is added to it.
            const float disc = toward > 0.9995f ? 1.0f : 0.0f;
            c += QVector3D(1.0f, 0.9f, 0.7f) * glow;
            c = c * (1.0f - disc) + QVector3D(1.0f, 0.98f, 0.9f) * disc;
            // The clamp is needed because the glow can lift red beside the disc to about 1.15, or
            // 294, and qRgba keeps only the low 8 bits.
            const auto channel = [](float v) { return std::min(255, std::max(0, int(std::lround(v * 255.0f)))); };
            image.setPixel(x, y, qRgba(channel(c.x()), channel(c.y()), channel(c.z()), 255));
        }
    return image;
}

// A failure is reported and returned, not fatal, so the caller can go on with the other images.
bool save(const QImage& image, const QString& path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !image.save(path)) {
        std::fprintf(stderr, "render-scene-images: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: render-scene-images <folder>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/images/");
    static const double ripples0[][4] = {{3, 1, 1.2, 0.0}, {-2, 5, 0.6, 1.3}, {7, -4, 0.25, 2.1}, {11, 9, 0.12, 0.4}};
    static const double ripples1[][4] = {{1, 4, 1.0, 0.7}, {6, 2, 0.5, 2.9}, {-5, 8, 0.3, 1.1}, {13, -7, 0.1, 0.2}};
    static const double sand[][4] = {{9, 2, 0.5, 0.0}, {10, 3, 0.35, 1.7}, {-3, 17, 0.15, 0.9}, {21, 13, 0.08, 2.5}};
    bool ok = save(waveNormalMap(256, ripples0, 4, 6.0), root + QStringLiteral("Ocean_NormalMap0.png"));
    // The save stands before "&& ok" so that it runs even after an earlier failure; the other way
    // round, one bad file would skip the rest.
    ok = save(waveNormalMap(256, ripples1, 4, 6.0), root + QStringLiteral("Ocean_NormalMap1.png")) && ok;
    ok = save(waveNormalMap(256, sand, 4, 4.0), root + QStringLiteral("Seafloor_NormalMap.png")) && ok;
    // The sun 5 degrees above the horizon, towards the south-east (x east, y up, z north).
    const double elevation = 5.0 * kPi / 180.0;
    // The azimuth runs clockwise from north, hence sine for x and cosine for z: 135 degrees gives
    // about (0.70, 0.09, -0.70).
    const double azimuth = 135.0 * kPi / 180.0;
    const QVector3D sun(float(std::sin(azimuth) * std::cos(elevation)), float(std::sin(elevation)),
                        float(std::cos(azimuth) * std::cos(elevation)));
    // The order must match the cases in faceDirection, as the index picks both the direction and
    // the file name.
    const char* faces[] = {"right", "left", "top", "bottom", "front", "back"};
    for (int face = 0; face < 6; ++face)
        ok = save(skyFace(face, 256, sun), root + QStringLiteral("skyboxsun5deg2/%1.png").arg(QLatin1String(faces[face]))) && ok;
    return ok ? 0 : 1;
}
