#pragma once
// The camera's capture, on a thread of its own: opens the capture device,
// reads one frame per 41 ms tick, converts it from BGR to the display's form
// and hands both on; retries every 5000 ms while no device opens, and
// releases and reopens the device when a read gives no frame. The GUI
// thread only shows what arrives and never waits for the device. How many
// frames it handed on from an input goes to the log when it leaves that input.
//
// Frame sizes: the first open of an input notes the size the device opened
// with (its default) and tries 3840 x 2160 to find its largest; the capture
// then runs at the largest or the default as the camera's "Maximum
// Resolution" says, and again after each reopen. A device that refused the
// width runs at its own size, whatever is chosen.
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
#include <QSize>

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

    static constexpr int kProbeWidth = 3840;
    static constexpr int kProbeHeight = 2160;
    // The sizes assumed until a device reports its own.
    static constexpr int kAssumedWidth = 640;
    static constexpr int kAssumedHeight = 480;

    // Opens the named video input with the API preference: `capture` holds a
    // closed cv::VideoCapture, which the opener opens or replaces with one of
    // its own; false when it cannot.
    using Opener = std::function<bool(std::unique_ptr<cv::VideoCapture>& capture, const std::string& videoInput,
                                      int apiPreference)>;

    explicit CameraCapture(Opener opener);
    // Waits for the capture thread to let the device go: a capture the GUI
    // ends goes through retire instead.
    ~CameraCapture() override;

    // Ends a capture without its caller waiting for the device to be let go
    // (a camera's pipeline can take tens of milliseconds to close): the
    // capture's thread releases the device and ends, and the capture is
    // deleted in the application's event loop once it has. Captures still
    // ending when the process exits are waited for then.
    static void retire(std::unique_ptr<CameraCapture> capture);

    // Captures from the named input, reopening with the API preference, at
    // the largest size or the default one. A new input has its sizes found.
    void start(const std::string& videoInput, int apiPreference, bool maxResolution = false);
    void stop();
    // Reopens the device at its largest size or its default one.
    void setMaxResolution(bool maxResolution);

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
    // The sizes the device opened with and the largest it took, once found for an input.
    void frameSizesFound(QSize defaultSize, QSize largestSize);

private:
    void restart(std::string videoInput, int apiPreference, bool maxResolution);
    void tick();
    void reopen();
    void findFrameSizes();
    void applyFrameSize();
    void logFramesHandedOn();
    // On the capture thread: the timer and the device go, and the capture
    // leaves the thread, so that it can be deleted from another.
    void endOnOwnThread();

    std::unique_ptr<QThread> m_thread;
    const Opener m_opener;
    // The capture thread's own.
    QTimer* m_timer = nullptr;
    std::unique_ptr<cv::VideoCapture> m_capture;
    std::string m_videoInput;
    int m_apiPreference = 0;
    bool m_maxResolution = false;
    bool m_sizesFound = false;   // for m_videoInput
    bool m_sizesSettable = false;   // it took the width it was tried at
    QSize m_defaultSize { kAssumedWidth, kAssumedHeight };
    QSize m_largestSize { kAssumedWidth, kAssumedHeight };
    bool m_wasOpen = false;
    long long m_framesHandedOn = 0;
    CaptureBuffers m_buffers;

    bool m_retired = false;   // the caller's: set by retire before the capture thread ends
    std::atomic<bool> m_frameInFlight { false };
    std::atomic<int> m_interval { kFrameIntervalMs };
};

} // namespace gui
