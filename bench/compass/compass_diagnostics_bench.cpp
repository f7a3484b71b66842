// Diagnostics lines into a 20-line read-only text box as the compass panel
// keeps its raw input (appended one at a time, the oldest dropped), offscreen:
// lines a second beside the 400 lines a second of a fast sensor.

#include <QApplication>
#include <QPlainTextEdit>
#include <QTime>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QPlainTextEdit box;
    box.setReadOnly(true);
    box.setMaximumBlockCount(20);
    box.resize(480, 300);
    box.show();
    constexpr int kLines = 20000;
    constexpr double kSensorRate = 400.0;
    double best = 0;
    for (int round = 0; round < 3; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kLines; ++i) {
            box.appendPlainText(QTime::currentTime().toString(Qt::TextDate) +
                                QStringLiteral(" << Data Reply, Heading value = %1").arg(i % 360));
            if (i % 40 == 0)
                QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::max(best, kLines / s);
    }
    std::printf("lines_per_s %.0f sensor_rate %.0f headroom %.1f blocks %d\n", best, kSensorRate, best / kSensorRate,
                box.document()->blockCount());
    return 0;
}
