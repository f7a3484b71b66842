// Draws the positioning system's pictures and synthesises its sounds at build
// time: the unit icons and trail dot of the chart, the artificial horizons
// with their mask and background, the low-battery icon, and the ping, ping
// return and diver-alarm chirp sounds (16-bit mono PCM WAV).
// Usage: render-positioning-resources OUTPUT_FOLDER

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Returns false after printing the path, so the caller can go on with the remaining pictures and
// still report the failure at the end.
bool save(const QImage& image, const QString& path)
{
    // QImage::save does not create folders, so the missing parents are made first. A folder that
    // cannot be made shows up as a failed save below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

QImage blank(int w, int h)
{
    // A new QImage has uninitialised pixels. Without the fill, whatever the shapes leave uncovered
    // would hold leftover memory instead of being transparent.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// A black disc with a light rim and the unit number in yellow.
QImage unitIcon(int unit)
{
    QImage image = blank(64, 64);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(230, 230, 230), 6));
    p.setBrush(Qt::black);
    // The pen is centred on the outline, so its 6 pixels reach 3 outside the ellipse: the rim ends
    // 4 - 3 = 1 pixel from the image edge and is not clipped.
    p.drawEllipse(QRectF(4, 4, 56, 56));
    QFont font;
    // Two digits need a smaller font to stay inside the rim: 9 is drawn at 30 pixels, 10 at 24.
    font.setPixelSize(unit >= 10 ? 24 : 30);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(255, 255, 0));
    p.drawText(QRectF(0, 0, 64, 64), Qt::AlignCenter, QString::number(unit));
    return image;
}

QImage pointCircle()
{
    QImage image = blank(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 190));
    p.drawEllipse(QRectF(2, 2, 28, 28));
    return image;
}

// Sky over ground with a pitch ladder of `pixelsPerDegree`.
QImage horizon(int size, double pixelsPerDegree)
{
    QImage image = blank(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double mid = size / 2.0;
    p.fillRect(QRectF(0, 0, size, mid), QColor(40, 120, 210));
    p.fillRect(QRectF(0, mid, size, size - mid), QColor(130, 85, 40));
    // The width follows the size but never drops below one pixel: 708 gives 3.54, while 128 would
    // give 0.64 and is raised to 1.
    p.setPen(QPen(Qt::white, std::max(1.0, size / 200.0)));
    p.drawLine(QPointF(0, mid), QPointF(size, mid));
    for (int degrees = -60; degrees <= 60; degrees += 10) {
        if (degrees == 0)
            continue;
        // Image y grows downwards, so positive pitch lies above the middle. With size 128 and 1
        // pixel per degree, +60 is at 64 - 60 = 4, still inside the picture.
        const double y = mid - degrees * pixelsPerDegree;
        // Every second rung is longer. The remainder test also works below the horizon, since -10
        // % 20 is -10 and not zero.
        const double half = (degrees % 20 == 0 ? 0.18 : 0.1) * size;
        p.drawLine(QPointF(mid - half, y), QPointF(mid + half, y));
    }
    return image;
}

QImage background()
{
    QImage image = blank(64, 64);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 20, 220));
    p.drawRoundedRect(QRectF(0, 0, 64, 64), 8, 8);
    return image;
}

QImage lowBattery()
{
    QImage image = blank(48, 48);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(6, 14, 32, 20));
    p.setBrush(Qt::black);
    p.drawRect(QRectF(38, 20, 4, 8));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 0, 0));
    p.drawRect(QRectF(9, 17, 7, 14));
    return image;
}

void put16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    // The low byte goes first, as WAV requires, whatever the byte order of the building machine.
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A tone whose frequency runs from f0 to f1, with a short attack and a decay.
bool writeTone(const QString& path, double seconds, double f0, double f1, int repeats)
{
    constexpr std::uint32_t kRate = 22050;
    std::vector<std::int16_t> samples;
    for (int r = 0; r < repeats; ++r) {
        // The fraction is cut off: 0.15 s gives 3307 samples, not 3307.5.
        const auto count = static_cast<std::size_t>(seconds * kRate);
        double phase = 0.0;
        for (std::size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / count;
            const double f = f0 + (f1 - f0) * t;
            // The phase is summed step by step because the frequency changes. Taking the sine of
            // frequency times elapsed time would overshoot the sweep: 1200 to 3200 Hz would end
            // near 5200.
            phase += 2.0 * kPi * f / kRate;
            // The attack reaches full level after 1/40 of the tone, which avoids a click at the
            // start. The decay falls to about 0.018 by the end.
            const double envelope = std::min(1.0, t * 40.0) * std::exp(-4.0 * t);
            // The peak stays below 0.6 * 32767, about 19660, so the cast to 16 bits cannot
            // overflow.
            samples.push_back(static_cast<std::int16_t>(std::sin(phase) * envelope * 0.6 * 32767.0));
        }
        // About 50 ms of silence (1102 samples) follows each repeat, the last one included.
        samples.insert(samples.end(), kRate / 20, 0);
    }
    std::vector<std::uint8_t> out;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8
    // for the data chunk's header make 36.
    put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1);
    put16(out, 1);
    put32(out, kRate);
    // Bytes per second, then bytes per sample frame, then bits per sample. These three and the
    // channel count must agree, so a change to stereo or another sample width touches all of them.
    put32(out, kRate * 2);
    put16(out, 2);
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, dataBytes);
    for (std::int16_t s : samples)
        put16(out, static_cast<std::uint16_t>(s));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write counts as a failure too, not just a file that will not open.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(out.data()), static_cast<qint64>(out.size())) !=
            static_cast<qint64>(out.size())) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Drawing text needs the application object, so it comes before any picture. It also removes
    // the options Qt recognises, such as -platform, from argc, so the check below counts only what
    // is left.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    bool ok = true;
    // The &= operator does not short-circuit, so every file is attempted even after one has
    // failed.
    for (int unit = 0; unit < 17; ++unit)
        ok &= save(unitIcon(unit), out + QStringLiteral("/images/devices/units/%1.png").arg(unit));
    ok &= save(pointCircle(), out + "/images/devices/units/PointCircle.png");
    ok &= save(horizon(708, 3.6), out + "/images/devices/compass/ArtificialHorizon.png");
    ok &= save(horizon(128, 1.0), out + "/images/devices/compass/ArtificialHorizon_Small.png");
    ok &= save(background(), out + "/images/devices/compass/Background.png");
    ok &= save(lowBattery(), out + "/icons/devices/zephalnav/low_battery.png");
    ok &= writeTone(out + "/sounds/ping.wav", 0.15, 1500, 1500, 1);
    ok &= writeTone(out + "/sounds/ping-return.wav", 0.12, 2200, 2200, 1);
    ok &= writeTone(out + "/sounds/Chirrup.wav", 0.18, 1200, 3200, 2);
    return ok ? 0 : 1;
}
