// The floor under the window's ping-to-screen latency: a bare OpenGL widget
// (full screen unless a window size is given) that, 20 times a second, takes
// a new one-byte image of the sonar's geometry (512 x 2,500 unless given)
// from each of its sonars, uploads each as a texture and draws each as one
// quad, timing each from the image's arrival to the swap that shows it
// (QOpenGLWidget::frameSwapped), as the live-sonar bench times the window.
// The sonars' images come half a period apart, as two sonars' pings come to
// the window. Each image is drawn over the whole picture, the later sonar's
// over the earlier's, as the window's sonar view draws the fans of sonars
// that sit at one place: every frame draws every sonar's image. Prints
// "name value" lines, with the CPU time of the whole process (its
// rasteriser's threads too) over the measured images:
//
//   gl_swap_reference [frames a sonar, default 600] [settle frames, default 100] [sonars, default 1]
//                     [beams, default 512] [range lines, default 2500]
//                     [WIDTHxHEIGHT or full [still views, default 0] [heartbeat ms, default 0]]
//
// With a size (not "full"), the widget is not the whole screen but a child of
// a window of that size, beside a plain widget panel, as the program's sonar view sits
// among its window's other widgets: Qt then composes the widget's picture
// with the window's other widgets at every frame, as it does for the
// program's window. A full-screen widget alone is shown far more cheaply
// (about 2.5 times less CPU on llvmpipe for twice the pixels).
//
// With a count of still views, the panel holds that many more OpenGL
// widgets in a grid instead of a label, each painted once with a colour and
// never again: what a window with several OpenGL views pays at each frame
// for composing views that did not change.
//
// With a heartbeat, a timer of that period on the GUI thread measures how
// long the thread stays away from its event loop over the measured images,
// as the window's watchdog does: the longest time between two beats, less
// one period, and how many such stretches passed 50 and 100 ms. Without one
// the reference does only its own work.

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr int kIntervalMs = 50;
int g_beams = 512;
int g_lines = 2500;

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

// utime + stime of every thread of the process, seconds.
double processCpuSeconds()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * double(v.size())));
    return v[std::min(v.size(), std::max<std::size_t>(rank, 1)) - 1];
}

// One sonar's image: its pixels, its texture and where it is on the way.
struct Sonar {
    std::vector<unsigned char> pixels = std::vector<unsigned char>(std::size_t(g_beams) * g_lines);
    GLuint texture = 0;
    QTimer timer;
    int images = 0;
    int pending = 0;     // the newest image
    int drawn = 0;       // the image the last paint drew
    int uploaded = 0;    // the image in the texture
    int shown = 0;       // the image the last swap showed
    long long arrivedAt = 0;
    long long drawnAt = 0;
};

// The GUI thread's stretches away from its event loop, by a timer's beats.
class Heartbeat {
public:
    explicit Heartbeat(int periodMs) : m_periodMs(periodMs)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { beat(); });
    }

    void start()
    {
        if (m_periodMs <= 0)
            return;
        m_lastNs = nowNs();
        m_timer.start(m_periodMs);
    }

    void print() const
    {
        if (m_periodMs <= 0)
            return;
        std::printf("heartbeat_ms %d\nstretch_longest_ms %.1f\nstretches_over_50_ms %d\nstretches_over_100_ms %d\n",
                    m_periodMs, m_longestMs, m_over50, m_over100);
    }

private:
    void beat()
    {
        const long long now = nowNs();
        const double stretchMs = double(now - m_lastNs) / 1e6 - m_periodMs;
        m_lastNs = now;
        m_longestMs = std::max(m_longestMs, stretchMs);
        m_over50 += stretchMs > 50 ? 1 : 0;
        m_over100 += stretchMs > 100 ? 1 : 0;
    }

    int m_periodMs;
    QTimer m_timer;
    long long m_lastNs = 0;
    double m_longestMs = 0.0;
    int m_over50 = 0;
    int m_over100 = 0;
};

class QuadView : public QOpenGLWidget, protected QOpenGLFunctions {
public:
    QuadView(int frames, int settle, int sonars, int heartbeatMs)
        : m_frames(frames), m_settle(settle), m_sonars(std::size_t(sonars)), m_heartbeat(heartbeatMs)
    {
        connect(this, &QOpenGLWidget::frameSwapped, this, [this] { onSwapped(); });
        for (std::size_t i = 0; i < m_sonars.size(); ++i) {
            m_sonars[i].timer.setTimerType(Qt::PreciseTimer);
            connect(&m_sonars[i].timer, &QTimer::timeout, this, [this, i] { onImage(m_sonars[i]); });
        }
    }

    void start()
    {
        // The next sonar starts its pings half a period after the first.
        for (std::size_t i = 0; i < m_sonars.size(); ++i)
            QTimer::singleShot(int(i) * kIntervalMs / 2, this, [this, i] { m_sonars[i].timer.start(kIntervalMs); });
    }

protected:
    void initializeGL() override
    {
        initializeOpenGLFunctions();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (Sonar& sonar : m_sonars) {
            glGenTextures(1, &sonar.texture);
            glBindTexture(GL_TEXTURE_2D, sonar.texture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, g_beams, g_lines, 0, GL_RED, GL_UNSIGNED_BYTE, sonar.pixels.data());
        }
    }

    void paintGL() override
    {
        glClearColor(0.1f, 0.1f, 0.2f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        for (std::size_t i = 0; i < m_sonars.size(); ++i) {
            Sonar& sonar = m_sonars[i];
            glBindTexture(GL_TEXTURE_2D, sonar.texture);
            if (sonar.pending > sonar.uploaded) {
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, g_beams, g_lines, GL_RED, GL_UNSIGNED_BYTE, sonar.pixels.data());
                sonar.uploaded = sonar.pending;
            }
            glBegin(GL_QUADS);
            glTexCoord2f(0, 0); glVertex2f(-0.9f, -0.9f);
            glTexCoord2f(1, 0); glVertex2f(0.9f, -0.9f);
            glTexCoord2f(1, 1); glVertex2f(0.9f, 0.9f);
            glTexCoord2f(0, 1); glVertex2f(-0.9f, 0.9f);
            glEnd();
            sonar.drawn = sonar.pending;
            sonar.drawnAt = sonar.arrivedAt;
        }
        glDisable(GL_TEXTURE_2D);
    }

private:
    void onImage(Sonar& sonar)
    {
        ++sonar.images;
        // A new image: every byte changes.
        const auto seed = static_cast<unsigned char>(sonar.images * 37);
        for (std::size_t i = 0; i < sonar.pixels.size(); i += 64)
            sonar.pixels[i] = static_cast<unsigned char>(seed + i);
        if (sonar.pending > sonar.drawn && sonar.images > m_settle)
            ++m_replaced;   // the last image was never drawn
        sonar.pending = sonar.images;
        sonar.arrivedAt = nowNs();
        if (&sonar == &m_sonars.front() && sonar.images == m_settle + 1) {
            m_cpuAtStart = threadCpuSeconds();
            m_processCpuAtStart = processCpuSeconds();
            m_startNs = sonar.arrivedAt;
            m_heartbeat.start();
        }
        update();
    }

    void onSwapped()
    {
        bool done = true;
        for (Sonar& sonar : m_sonars) {
            if (sonar.drawn > sonar.shown) {
                sonar.shown = sonar.drawn;
                if (sonar.drawn > m_settle)
                    m_latenciesMs.push_back(double(nowNs() - sonar.drawnAt) / 1e6);
            }
            done = done && sonar.shown >= m_settle + m_frames;
        }
        if (done && !m_finished)
            finish();
    }

    void finish()
    {
        m_finished = true;
        for (Sonar& sonar : m_sonars)
            sonar.timer.stop();
        const double seconds = double(nowNs() - m_startNs) / 1e9;
        std::printf("images %zu\nshown %zu\nnever_shown %d\n", std::size_t(m_frames) * m_sonars.size(),
                    m_latenciesMs.size(), m_replaced);
        std::printf("p50_ms %.2f\np99_ms %.2f\nmax_ms %.2f\n", percentile(m_latenciesMs, 50),
                    percentile(m_latenciesMs, 99), percentile(m_latenciesMs, 100));
        std::printf("thread_cpu_percent %.1f\nprocess_cpu_percent %.1f\nseconds %.3f\n",
                    (threadCpuSeconds() - m_cpuAtStart) / seconds * 100,
                    (processCpuSeconds() - m_processCpuAtStart) / seconds * 100, seconds);
        m_heartbeat.print();
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    int m_frames;
    int m_settle;
    std::vector<Sonar> m_sonars;
    int m_replaced = 0;
    bool m_finished = false;
    long long m_startNs = 0;
    double m_cpuAtStart = 0.0;
    double m_processCpuAtStart = 0.0;
    std::vector<double> m_latenciesMs;
    Heartbeat m_heartbeat;
};

// An OpenGL view whose picture never changes after its first paint.
class StillView : public QOpenGLWidget, protected QOpenGLFunctions {
public:
    explicit StillView(int index) : m_shade(0.2f + 0.1f * float(index % 6)) {}

protected:
    void initializeGL() override { initializeOpenGLFunctions(); }
    void paintGL() override
    {
        glClearColor(m_shade, 0.3f, 1.0f - m_shade, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

private:
    float m_shade;
};

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;
    const int settle = argc > 2 ? std::max(0, std::atoi(argv[2])) : 100;
    const int sonars = argc > 3 ? std::clamp(std::atoi(argv[3]), 1, 4) : 1;
    g_beams = argc > 4 ? std::clamp(std::atoi(argv[4]), 2, 8192) : 512;
    g_lines = argc > 5 ? std::clamp(std::atoi(argv[5]), 1, 8192) : 2500;
    int width = 0;
    int height = 0;
    const bool fullScreen = argc <= 6 || std::strcmp(argv[6], "full") == 0;
    if (!fullScreen && (std::sscanf(argv[6], "%dx%d", &width, &height) != 2 || width < 64 || height < 64)) {
        std::fprintf(stderr, "gl_swap_reference: the window size is WIDTHxHEIGHT, each at least 64, or full\n");
        return 2;
    }
    const int stills = argc > 7 ? std::clamp(std::atoi(argv[7]), 0, 16) : 0;
    const int heartbeatMs = argc > 8 ? std::clamp(std::atoi(argv[8]), 0, 1000) : 0;
    QApplication app(argc, argv);
    QWidget window;
    QuadView view(frames, settle, sonars, heartbeatMs);
    if (width > 0) {
        auto* layout = new QHBoxLayout(&window);
        QWidget* panel = nullptr;
        if (stills == 0) {
            panel = new QLabel(QStringLiteral("panel"));
        } else {
            panel = new QWidget;
            auto* grid = new QGridLayout(panel);
            for (int i = 0; i < stills; ++i)
                grid->addWidget(new StillView(i), i / 2, i % 2);
        }
        panel->setMinimumWidth(width / 4);
        layout->addWidget(panel);
        layout->addWidget(&view, 1);
        window.resize(width, height);
        window.show();
    } else {
        view.showFullScreen();
    }
    view.start();
    // The view, made after the window, goes first and leaves it as it goes.
    return app.exec();
}
