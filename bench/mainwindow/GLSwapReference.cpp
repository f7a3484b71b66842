// The floor under the window's ping-to-screen latency: a bare full-screen
// OpenGL widget that, 20 times a second, takes a new 512 x 2,500 one-byte
// image, uploads it as a texture and draws it as one quad, timing each from
// the image's arrival to the swap that shows it (QOpenGLWidget::frameSwapped),
// as the live-sonar bench times the window. Prints "name value" lines:
//
//   gl_swap_reference [frames, default 600] [settle frames, default 100]

#include <QApplication>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

constexpr int kBeams = 512;
constexpr int kLines = 2500;
constexpr int kIntervalMs = 50;

long long nowNs()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// utime + stime of the calling thread, seconds.
double threadCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * double(v.size())));
    return v[std::min(v.size(), std::max<std::size_t>(rank, 1)) - 1];
}

class QuadView : public QOpenGLWidget, protected QOpenGLFunctions {
public:
    QuadView(int frames, int settle) : m_frames(frames), m_settle(settle), m_pixels(std::size_t(kBeams) * kLines)
    {
        connect(this, &QOpenGLWidget::frameSwapped, this, [this] { onSwapped(); });
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] { onImage(); });
    }

    void start() { m_timer.start(kIntervalMs); }

protected:
    void initializeGL() override
    {
        initializeOpenGLFunctions();
        glGenTextures(1, &m_texture);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, kBeams, kLines, 0, GL_RED, GL_UNSIGNED_BYTE, m_pixels.data());
    }

    void paintGL() override
    {
        glClearColor(0.1f, 0.1f, 0.2f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        if (m_pending > 0)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kBeams, kLines, GL_RED, GL_UNSIGNED_BYTE, m_pixels.data());
        glEnable(GL_TEXTURE_2D);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0); glVertex2f(-0.9f, -0.9f);
        glTexCoord2f(1, 0); glVertex2f(0.9f, -0.9f);
        glTexCoord2f(1, 1); glVertex2f(0.9f, 0.9f);
        glTexCoord2f(0, 1); glVertex2f(-0.9f, 0.9f);
        glEnd();
        glDisable(GL_TEXTURE_2D);
        m_drawn = m_pending;
        m_drawnAt = m_arrivedAt;
    }

private:
    void onImage()
    {
        ++m_images;
        // A new image: every byte changes.
        const auto seed = static_cast<unsigned char>(m_images * 37);
        for (std::size_t i = 0; i < m_pixels.size(); i += 64)
            m_pixels[i] = static_cast<unsigned char>(seed + i);
        if (m_pending > m_drawn && m_images > m_settle)
            ++m_replaced;   // the last image was never drawn
        m_pending = m_images;
        m_arrivedAt = nowNs();
        if (m_images == m_settle + 1)
            m_cpuAtStart = threadCpuSeconds(), m_startNs = m_arrivedAt;
        update();
    }

    void onSwapped()
    {
        if (m_drawn == 0 || m_drawn == m_shown)
            return;
        m_shown = m_drawn;
        if (m_drawn <= m_settle)
            return;
        m_latenciesMs.push_back(double(nowNs() - m_drawnAt) / 1e6);
        if (m_drawn >= m_settle + m_frames)
            finish();
    }

    void finish()
    {
        m_timer.stop();
        const double seconds = double(nowNs() - m_startNs) / 1e9;
        std::printf("images %d\nshown %zu\nnever_shown %d\n", m_frames, m_latenciesMs.size(), m_replaced);
        std::printf("p50_ms %.2f\np99_ms %.2f\nmax_ms %.2f\n", percentile(m_latenciesMs, 50),
                    percentile(m_latenciesMs, 99), percentile(m_latenciesMs, 100));
        std::printf("thread_cpu_percent %.1f\nseconds %.3f\n", (threadCpuSeconds() - m_cpuAtStart) / seconds * 100,
                    seconds);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    int m_frames;
    int m_settle;
    std::vector<unsigned char> m_pixels;
    QTimer m_timer;
    GLuint m_texture = 0;
    int m_images = 0;
    int m_pending = 0;     // the newest image
    int m_drawn = 0;       // the image the last paint drew
    int m_shown = 0;       // the image the last swap showed
    int m_replaced = 0;
    long long m_arrivedAt = 0;
    long long m_drawnAt = 0;
    long long m_startNs = 0;
    double m_cpuAtStart = 0.0;
    std::vector<double> m_latenciesMs;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;
    const int settle = argc > 2 ? std::max(0, std::atoi(argv[2])) : 100;
    QuadView view(frames, settle);
    view.showFullScreen();
    view.start();
    return app.exec();
}
