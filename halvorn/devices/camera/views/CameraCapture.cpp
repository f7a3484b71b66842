#include "devices/camera/views/CameraCapture.h"

#include "devices/camera/model/CaptureDeviceList.h"
#include "devices/camera/model/TestPatternSource.h"
#include "devices/camera/views/CameraFrameImage.h"
#include "devices/camera/views/TestPatternCapture.h"

#include "logger/Log.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <mutex>
#include <vector>

namespace gui {

CameraCapture::CameraCapture(Opener opener)
    : m_thread(std::make_unique<QThread>()), m_opener(std::move(opener)), m_capture(std::make_unique<cv::VideoCapture>())
{
    m_thread->setObjectName(QStringLiteral("camera capture"));
    moveToThread(m_thread.get());
    m_thread->start();
}

namespace {

// Captures handed to CameraCapture::retire whose threads have not yet been
// seen to end. One mutex; nothing is called while it is held.
class RetiredCaptures {
public:
    static RetiredCaptures& instance()
    {
        static RetiredCaptures retired;
        return retired;
    }
    void add(CameraCapture* capture)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_ending.push_back(capture);
    }
    // Whether the capture was listed: it is the taker's to delete.
    bool take(CameraCapture* capture)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = std::find(m_ending.begin(), m_ending.end(), capture);
        if (it == m_ending.end())
            return false;
        m_ending.erase(it);
        return true;
    }
    // At the process's exit: those whose end the event loop never saw.
    ~RetiredCaptures()
    {
        std::vector<CameraCapture*> left;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            left.swap(m_ending);
        }
        for (CameraCapture* capture : left)
            delete capture;
    }

private:
    std::mutex m_mutex;
    std::vector<CameraCapture*> m_ending;
};

} // namespace

CameraCapture::~CameraCapture()
{
    if (!m_retired) {
        QMetaObject::invokeMethod(this, [this] { endOnOwnThread(); }, Qt::BlockingQueuedConnection);
        m_thread->quit();
    }
    // A retired capture's thread ends by itself once the device is let go.
    m_thread->wait();
}

void CameraCapture::endOnOwnThread()
{
    // The timer and the capture belong to the capture thread: they go there.
    delete m_timer;
    m_timer = nullptr;
    m_capture->release();
    logFramesHandedOn();
    moveToThread(nullptr);
}

void CameraCapture::retire(std::unique_ptr<CameraCapture> capture)
{
    if (!capture)
        return;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return;   // no event loop to delete it in: the destructor waits
    CameraCapture* ending = capture.release();
    ending->m_retired = true;
    RetiredCaptures::instance().add(ending);
    // Queued: the thread's last signal comes once its run is over, so the
    // destructor's wait is no longer a wait.
    QObject::connect(ending->m_thread.get(), &QThread::finished, application, [ending] {
        if (RetiredCaptures::instance().take(ending))
            delete ending;
    }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(ending, [ending] {
        ending->endOnOwnThread();
        QThread::currentThread()->quit();
    });
}

int CameraCapture::apiPreferenceOf(int backendIndex)
{
    // DirectShow and MSMF are not on this platform: they open with any back end.
    // The VFW entry's id is OpenCV's V4L2 id, so it opens through V4L2 here.
    switch (backendIndex) {
    case 3: return cv::CAP_V4L2;
    case 4: return cv::CAP_FFMPEG;
    case 5: return cv::CAP_GSTREAMER;
    default: return cv::CAP_ANY;
    }
}

CameraCapture::Opener CameraCapture::deviceOpener(std::function<int(const std::string&)> findVideoInputDevice)
{
    return [find = std::move(findVideoInputDevice)](std::unique_ptr<cv::VideoCapture>& capture,
                                                    const std::string& videoInput, int apiPreference) {
        const int index = find ? find(videoInput) : -1;
        if (index < 0)
            return false;
        return capture->open(index, apiPreference) && capture->isOpened();
    };
}

CameraCapture::Opener CameraCapture::testPatternOpener(std::string pattern)
{
    return [pattern = std::move(pattern)](std::unique_ptr<cv::VideoCapture>& capture, const std::string& videoInput,
                                          int) {
        if (videoInput != TestPatternSource::kName)
            return false;
        auto testPattern = std::make_unique<TestPatternCapture>(pattern);
        const bool opened = testPattern->openPattern();
        capture = std::move(testPattern);
        return opened;
    };
}

CameraCapture::Opener CameraCapture::programOpener()
{
    const Opener devices = deviceOpener([](const std::string& videoInput) {
        return CaptureDeviceList::system().findVideoInputDevice(videoInput);
    });
    return [devices](std::unique_ptr<cv::VideoCapture>& capture, const std::string& videoInput, int apiPreference) {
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

void CameraCapture::start(const std::string& videoInput, int apiPreference, bool maxResolution)
{
    QMetaObject::invokeMethod(this, [this, videoInput, apiPreference, maxResolution] {
        restart(videoInput, apiPreference, maxResolution);
    });
}

void CameraCapture::setMaxResolution(bool maxResolution)
{
    QMetaObject::invokeMethod(this, [this, maxResolution] {
        m_maxResolution = maxResolution;
        // Reopened, as for another back end, and opened at the size chosen.
        if (m_capture->isOpened())
            reopen();
    });
}

void CameraCapture::stop()
{
    QMetaObject::invokeMethod(this, [this] {
        if (m_timer)
            m_timer->stop();
        m_capture->release();
        m_wasOpen = false;
        logFramesHandedOn();
    });
}

void CameraCapture::restart(std::string videoInput, int apiPreference, bool maxResolution)
{
    if (!m_timer) {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, &CameraCapture::tick);
    }
    m_capture->release();
    logFramesHandedOn();
    if (videoInput != m_videoInput) {
        m_sizesFound = false;
        m_sizesSettable = false;
        m_defaultSize = m_largestSize = QSize(kAssumedWidth, kAssumedHeight);
    }
    m_videoInput = std::move(videoInput);
    m_apiPreference = apiPreference;
    m_maxResolution = maxResolution;
    m_wasOpen = false;
    reopen();
    m_timer->start(m_interval.load());
}

void CameraCapture::reopen()
{
    m_capture = std::make_unique<cv::VideoCapture>();
    bool opened = false;
    try {
        opened = m_opener && m_opener(m_capture, m_videoInput, m_apiPreference) && m_capture;
        if (opened) {
            if (!m_sizesFound)
                findFrameSizes();
            applyFrameSize();
        }
    } catch (const cv::Exception& e) {
        SYS_LOG(warning) << "Camera " << m_videoInput << " cannot be opened: " << e.what();
        opened = false;
    }
    if (!m_capture)
        m_capture = std::make_unique<cv::VideoCapture>();
    m_interval = opened ? kFrameIntervalMs : kRetryIntervalMs;
    if (m_timer && m_timer->interval() != m_interval.load())
        m_timer->setInterval(m_interval.load());
    if (opened != m_wasOpen || !opened)
        emit deviceChangedState(opened);
    m_wasOpen = opened;
}

// The device's own size, then the largest it takes of 3840 x 2160; a size
// the device does not report (0) keeps the one assumed or found before. A
// refused width ends the try and the device then runs at the size it
// reports: it is opened afresh, since a refused size can leave a capture
// delivering nothing (OpenCV's GStreamer capture of a pipeline does).
void CameraCapture::findFrameSizes()
{
    const auto side = [this](int property) {
        const double value = m_capture->get(property);
        return value >= 1.0 && value <= 65535.0 ? static_cast<int>(value) : 0;
    };
    const int width = side(cv::CAP_PROP_FRAME_WIDTH);
    const int height = side(cv::CAP_PROP_FRAME_HEIGHT);
    if (width)
        m_defaultSize.setWidth(width);
    if (height)
        m_defaultSize.setHeight(height);
    m_sizesSettable = width && height && m_capture->set(cv::CAP_PROP_FRAME_WIDTH, kProbeWidth);
    if (m_sizesSettable) {
        m_capture->set(cv::CAP_PROP_FRAME_HEIGHT, kProbeHeight);
        if (const int largest = side(cv::CAP_PROP_FRAME_WIDTH))
            m_largestSize.setWidth(largest);
        if (const int largest = side(cv::CAP_PROP_FRAME_HEIGHT))
            m_largestSize.setHeight(largest);
    } else {
        m_largestSize = m_defaultSize;
        if (width && height) {
            m_capture = std::make_unique<cv::VideoCapture>();
            if (!m_opener(m_capture, m_videoInput, m_apiPreference) || !m_capture)
                throw cv::Exception(cv::Error::StsError, "the device does not open again after its size was refused",
                                    __func__, __FILE__, __LINE__);
        }
    }
    m_sizesFound = true;
    SYS_LOG(info) << "Camera " << m_videoInput << ": opens at " << m_defaultSize.width() << " x "
                  << m_defaultSize.height() << ", largest " << m_largestSize.width() << " x " << m_largestSize.height()
                  << (m_sizesSettable ? "" : " (its size is its own)");
    emit frameSizesFound(m_defaultSize, m_largestSize);
}

// Only a device that took a size is given one, and only one it is not at.
void CameraCapture::applyFrameSize()
{
    if (!m_sizesSettable)
        return;
    const QSize size = m_maxResolution ? m_largestSize : m_defaultSize;
    if (m_capture->get(cv::CAP_PROP_FRAME_WIDTH) != size.width())
        m_capture->set(cv::CAP_PROP_FRAME_WIDTH, size.width());
    if (m_capture->get(cv::CAP_PROP_FRAME_HEIGHT) != size.height())
        m_capture->set(cv::CAP_PROP_FRAME_HEIGHT, size.height());
}

void CameraCapture::tick()
{
    if (!m_capture->isOpened()) {
        reopen();
        return;
    }
    // Read into a buffer of the capture's own that no receiver holds: its
    // memory is filled again, not allocated anew for every frame.
    cv::Mat frame;
    try {
        cv::Mat& buffer = m_buffers.readBuffer();
        m_capture->read(buffer);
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
