#pragma once
// The camera's capture, on a thread of its own: opens the capture device,
// reads one frame per 41 ms tick, converts it from BGR to the display's form
// and hands both on; retries every 5000 ms while no device opens, and
// releases and reopens the device when a read gives no frame. The GUI
// thread only shows what arrives and never waits for the device. How many
// frames it handed on from an input goes to the log when it leaves that input.
//
// Threads: start, stop and the destructor on the owner's thread; the timer,
// the capture and the conversion on the capture thread. A frame is handed on
// only after the one before has been shown, so a slow display never queues
// frames up.

#include "devices/camera/views/CameraFrameImage.h"

#include <opencv2/core/mat.hpp>
#include <opencv2/videoio.hpp>

#include <QImage>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class QThread;
class QTimer;

namespace gui {

class CameraCapture : public QObject {
    Q_OBJECT
public:
    static constexpr int kFrameIntervalMs = 41;
    static constexpr int kRetryIntervalMs = 5000;

    // Opens `capture` for the named video input with the API preference; false when it cannot.
    using Opener = std::function<bool(cv::VideoCapture& capture, const std::string& videoInput, int apiPreference)>;

    explicit CameraCapture(Opener opener);
    ~CameraCapture() override;

    // Captures from the named input, reopening with the API preference.
    void start(const std::string& videoInput, int apiPreference);
    void stop();

    // The display took the last frame: the next one may be handed on.
    void frameShown() { m_frameInFlight = false; }
    int intervalMs() const { return m_interval.load(); }

    // OpenCV's API preference for the panel's back-end index; those of
    // another platform's back ends fall back to any.
    static int apiPreferenceOf(int backendIndex);
    // The index of /dev/videoN: the opener of the system's capture devices.
    static Opener deviceOpener(std::function<int(const std::string& videoInput)> findVideoInputDevice);
    // GStreamer's test source with one of its patterns, for the input named "Test Pattern".
    static Opener testPatternOpener(std::string pattern);
    // The program's: the system's capture devices by name, and the test
    // pattern while the environment asks for it (TestPatternSource).
    static Opener programOpener();

signals:
    // The frame as captured (BGR) and as shown (displayImageOf, owning its pixels).
    void frameCaptured(cv::Mat frame, QImage image);
    // The capture device opened, or was lost or is still missing.
    void deviceChangedState(bool open);

private:
    void restart(std::string videoInput, int apiPreference);
    void tick();
    void reopen();
    void logFramesHandedOn();

    std::unique_ptr<QThread> m_thread;
    const Opener m_opener;
    // The capture thread's own.
    QTimer* m_timer = nullptr;
    cv::VideoCapture m_capture;
    std::string m_videoInput;
    int m_apiPreference = 0;
    bool m_wasOpen = false;
    long long m_framesHandedOn = 0;
    CaptureBuffers m_buffers;

    std::atomic<bool> m_frameInFlight { false };
    std::atomic<int> m_interval { kFrameIntervalMs };
};

} // namespace gui
