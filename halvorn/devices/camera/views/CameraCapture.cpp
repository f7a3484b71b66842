#include "devices/camera/views/CameraCapture.h"

#include "devices/camera/model/CaptureDeviceList.h"
#include "devices/camera/model/TestPatternSource.h"
#include "devices/camera/views/CameraFrameImage.h"

#include "logger/Log.h"

#include <QMetaObject>
#include <QThread>
#include <QTimer>

namespace gui {

CameraCapture::CameraCapture(Opener opener) : m_thread(std::make_unique<QThread>()), m_opener(std::move(opener))
{
    m_thread->setObjectName(QStringLiteral("camera capture"));
    moveToThread(m_thread.get());
    m_thread->start();
}

CameraCapture::~CameraCapture()
{
    // The timer and the capture belong to the capture thread: they go there.
    QMetaObject::invokeMethod(this, [this] {
        delete m_timer;
        m_timer = nullptr;
        m_capture.release();
        logFramesHandedOn();
        moveToThread(nullptr);
    }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

int CameraCapture::apiPreferenceOf(int backendIndex)
{
    // DirectShow, MSMF and VFW are not here: on this platform they are any.
    switch (backendIndex) {
    case 3: return cv::CAP_V4L2;
    case 4: return cv::CAP_FFMPEG;
    case 5: return cv::CAP_GSTREAMER;
    default: return cv::CAP_ANY;
    }
}

CameraCapture::Opener CameraCapture::deviceOpener(std::function<int(const std::string&)> findVideoInputDevice)
{
    return [find = std::move(findVideoInputDevice)](cv::VideoCapture& capture, const std::string& videoInput,
                                                    int apiPreference) {
        const int index = find ? find(videoInput) : -1;
        if (index < 0)
            return false;
        return capture.open(index, apiPreference) && capture.isOpened();
    };
}

CameraCapture::Opener CameraCapture::testPatternOpener(std::string pattern)
{
    return [pattern = std::move(pattern)](cv::VideoCapture& capture, const std::string& videoInput, int) {
        return videoInput == TestPatternSource::kName &&
               capture.open(TestPatternSource::pipeline(pattern), cv::CAP_GSTREAMER) && capture.isOpened();
    };
}

CameraCapture::Opener CameraCapture::programOpener()
{
    const Opener devices = deviceOpener([](const std::string& videoInput) {
        return CaptureDeviceList::system().findVideoInputDevice(videoInput);
    });
    return [devices](cv::VideoCapture& capture, const std::string& videoInput, int apiPreference) {
        if (videoInput != TestPatternSource::kName || !TestPatternSource::requested())
            return devices(capture, videoInput, apiPreference);
        const std::string pattern = TestPatternSource::pattern();
        const bool opened = testPatternOpener(pattern)(capture, videoInput, apiPreference);
        if (opened) {
            SYS_LOG(info) << "Camera " << videoInput << ": GStreamer's videotestsrc, pattern " << pattern << " ("
                          << TestPatternSource::kEnvironmentSwitch << ")";
        } else {
            SYS_LOG(warning) << "Camera " << videoInput << ": videotestsrc with pattern " << pattern
                             << " does not open";
        }
        return opened;
    };
}

void CameraCapture::start(const std::string& videoInput, int apiPreference)
{
    QMetaObject::invokeMethod(this, [this, videoInput, apiPreference] { restart(videoInput, apiPreference); });
}

void CameraCapture::stop()
{
    QMetaObject::invokeMethod(this, [this] {
        if (m_timer)
            m_timer->stop();
        m_capture.release();
        m_wasOpen = false;
        logFramesHandedOn();
    });
}

void CameraCapture::restart(std::string videoInput, int apiPreference)
{
    if (!m_timer) {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, &CameraCapture::tick);
    }
    m_capture.release();
    logFramesHandedOn();
    m_videoInput = std::move(videoInput);
    m_apiPreference = apiPreference;
    m_wasOpen = false;
    reopen();
    m_timer->start(m_interval.load());
}

void CameraCapture::reopen()
{
    m_capture.release();
    bool opened = false;
    try {
        opened = m_opener && m_opener(m_capture, m_videoInput, m_apiPreference);
    } catch (const cv::Exception& e) {
        SYS_LOG(warning) << "Camera " << m_videoInput << " cannot be opened: " << e.what();
    }
    m_interval = opened ? kFrameIntervalMs : kRetryIntervalMs;
    if (m_timer && m_timer->interval() != m_interval.load())
        m_timer->setInterval(m_interval.load());
    if (opened != m_wasOpen || !opened)
        emit deviceChangedState(opened);
    m_wasOpen = opened;
}

void CameraCapture::tick()
{
    if (!m_capture.isOpened()) {
        reopen();
        return;
    }
    // Read into a buffer of the capture's own that no receiver holds: its
    // memory is filled again, not allocated anew for every frame.
    cv::Mat frame;
    try {
        cv::Mat& buffer = m_buffers.readBuffer();
        m_capture.read(buffer);
        frame = buffer;
    } catch (const cv::Exception& e) {
        SYS_LOG(warning) << "Camera " << m_videoInput << " read failed: " << e.what();
        frame.release();
    }
    if (frame.empty()) {
        // Lost, or the stream ended: released and opened afresh.
        reopen();
        return;
    }
    if (m_frameInFlight.load() || frame.type() != CV_8UC3)
        return;
    // A frame over the back end's own buffer is copied: the recorders keep theirs.
    if (!frame.u)
        frame = frame.clone();
    QImage image = m_buffers.displayImage(frame);
    if (image.isNull())
        return;
    m_frameInFlight = true;
    ++m_framesHandedOn;
    emit frameCaptured(frame, std::move(image));
}

void CameraCapture::logFramesHandedOn()
{
    if (m_framesHandedOn > 0) {
        SYS_LOG(info) << "Camera capture of " << m_videoInput << " ends: " << m_framesHandedOn << " frames handed on";
    }
    m_framesHandedOn = 0;
}

} // namespace gui
