#pragma once
// The screencast's worker: it talks to the RTSP server library on the
// handler's thread and owns the frame buffer that the GUI thread's grab fills
// and the library reads. One lock guards the frame geometry and buffer: the
// grab holds it while it copies a finished picture in, start while it
// replaces the buffer, and tick while the library reads the frame (the
// library reads frames only inside its tick).

#include "application/settings/ScreencastSettings.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <mutex>
#include <vector>

namespace screencast {

class ScreencastWorker : public QObject {
    Q_OBJECT
public:
    explicit ScreencastWorker(QWidget* widget, QObject* parent = nullptr);
    ~ScreencastWorker() override;

    // Where the library is loaded from: librtsp-server.so beside the program
    // unless set before the first worker is built.
    static void setLibraryPath(const QString& path);
    static QString libraryPath();
    static bool libraryLoaded();

    // GUI thread: grabs, scales and converts one frame into the buffer.
    void grabFrame();

    // The frame size a start makes of a requested size.
    static QSize frameSizeFor(int width, int height);
    // One picture converted into a frame of the given geometry (rows padded with zeros).
    static void copyIntoFrame(const QImage& picture, int bytesPerPixel, int width, int height, unsigned char* frame);

    bool running() const { return m_running; }

public slots:
    void start(app::ScreencastSettings settings);
    void tick();
    void stop();

signals:
    void startFailed(QString reason);

private:
    static const unsigned char* frameCallback(void* user);

    QPointer<QWidget> m_widget;
    bool m_running = false;
    mutable std::mutex m_frameLock;   // guards the members below
    int m_width = 0;
    int m_height = 0;
    bool m_keepAspect = false;
    bool m_filtering = true;
    int m_bytesPerPixel = 3;
    std::vector<unsigned char> m_frame;
};

} // namespace screencast
