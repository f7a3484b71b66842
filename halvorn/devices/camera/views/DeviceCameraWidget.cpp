#include "devices/camera/views/DeviceCameraWidget.h"

#include "devices/base/DeviceFactory.h"
#include "devices/camera/model/CaptureDeviceList.h"
#include "devices/camera/model/DeviceCamera.h"

#include <boost/property_tree/ptree.hpp>
#include <opencv2/imgproc.hpp>

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace views {

DeviceCameraWidget::DeviceCameraWidget(QWidget* parent, gui::CameraCapture::Opener opener)
    : ViewWidget(parent), m_opener(std::move(opener))
{
    if (!m_opener)
        m_opener = gui::CameraCapture::deviceOpener([](const std::string& name) {
            return gui::CaptureDeviceList::system().findVideoInputDevice(name);
        });
    setProperty("controlsOwnVisibility", true);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    buildForm();
}

DeviceCameraWidget::~DeviceCameraWidget() = default;

void DeviceCameraWidget::buildForm()
{
    setObjectName(QStringLiteral("DeviceCameraWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(400, 300);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    layout->addWidget(m_stack);

    auto* imagePage = new QWidget(m_stack);
    imagePage->setObjectName(QStringLiteral("page_GraphicsView"));
    auto* imageLayout = new QVBoxLayout(imagePage);
    imageLayout->setSpacing(0);
    imageLayout->setContentsMargins(0, 0, 0, 0);
    m_view = new QGraphicsView(imagePage);
    m_view->setObjectName(QStringLiteral("graphicsView_Image"));
    m_view->setStyleSheet(QStringLiteral("QGraphicsView\n{\nbackground: transparent;\n}"));
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setInteractive(false);
    imageLayout->addWidget(m_view);
    m_scene = new QGraphicsScene(this);
    m_pixmapItem = m_scene->addPixmap(QPixmap());
    m_view->setScene(m_scene);
    m_stack->addWidget(imagePage);

    auto* textPage = new QWidget(m_stack);
    textPage->setObjectName(QStringLiteral("page_Text"));
    textPage->setAutoFillBackground(true);
    QPalette palette = textPage->palette();
    palette.setColor(QPalette::Base, QColor(51, 51, 51));
    palette.setColor(QPalette::Window, Qt::black);
    // Readable on the black page whatever the application's palette.
    palette.setColor(QPalette::WindowText, Qt::white);
    textPage->setPalette(palette);
    auto* textLayout = new QVBoxLayout(textPage);
    textLayout->setContentsMargins(0, 0, 0, 0);
    m_warning = new QLabel(QStringLiteral("No Camera Connected"), textPage);
    m_warning->setObjectName(QStringLiteral("label_Warning"));
    m_warning->setAlignment(Qt::AlignCenter);
    textLayout->addWidget(m_warning);
    m_stack->addWidget(textPage);
    m_stack->setCurrentIndex(kTextPage);
}

bool DeviceCameraWidget::acceptsDevice(const ViewDevicePtr& device)
{
    return !m_camera && device && device->deviceType() == gui::DeviceCamera::kTypeId;
}

void DeviceCameraWidget::addDevice(const ViewDevicePtr& device)
{
    if (!device)
        return;
    m_devices.append(device);
    auto camera = std::dynamic_pointer_cast<gui::DeviceCamera>(gui::modelOf(device));
    if (!camera)
        return;
    if (m_camera)
        disconnect(m_camera.get(), nullptr, this, nullptr);
    m_camera = camera;
    connect(camera.get(), &gui::DeviceBase::updated, this, &DeviceCameraWidget::onUpdate);
    connect(camera.get(), &gui::DeviceCamera::setImage, this, &DeviceCameraWidget::onSetImage);
    connect(this, &DeviceCameraWidget::deviceChangedState, camera.get(), &gui::DeviceCamera::onDeviceChangedState);
    connect(this, &DeviceCameraWidget::setCurrentImage, camera.get(), &gui::DeviceCamera::onSetCurrentImage);
    connect(camera.get(), &gui::DeviceBase::deviceRemoved, this, &QObject::deleteLater);
    connect(camera.get(), &gui::DeviceCamera::backendChange, this, &DeviceCameraWidget::onBackendChange);
    m_apiPreference = gui::CameraCapture::apiPreferenceOf(camera->settings().backendIndex);
    onUpdate();
}

void DeviceCameraWidget::removeDevice(const ViewDevicePtr& device)
{
    if (m_camera && gui::modelOf(device) == m_camera) {
        disconnect(m_camera.get(), nullptr, this, nullptr);
        m_camera.reset();
        m_capture.reset();
        m_stack->setCurrentIndex(kTextPage);
    }
    ViewWidget::removeDevice(device);
}

ViewDevicePtr DeviceCameraWidget::getDevice() const { return m_camera; }

void DeviceCameraWidget::onUpdate()
{
    if (!m_camera)
        return;
    if (m_camera->isPassive()) {
        // Replay: only the recorded frames are shown.
        m_capture.reset();
        return;
    }
    if (m_capture && m_camera->settings().videoInput == m_videoInput)
        return;
    m_videoInput = m_camera->settings().videoInput;
    restartCapture();
    m_camera->onUpdateCompleted();
}

void DeviceCameraWidget::restartCapture()
{
    if (!m_capture) {
        m_capture = std::make_unique<gui::CameraCapture>(m_opener);
        connect(m_capture.get(), &gui::CameraCapture::frameCaptured, this, &DeviceCameraWidget::onFrameCaptured);
        connect(m_capture.get(), &gui::CameraCapture::deviceChangedState, this, [this](bool open) {
            if (!open)
                m_stack->setCurrentIndex(kTextPage);
            emit deviceChangedState();
        });
    }
    m_capture->start(m_videoInput, m_apiPreference);
}

void DeviceCameraWidget::onBackendChange(int index)
{
    m_apiPreference = gui::CameraCapture::apiPreferenceOf(index);
    if (m_capture)
        m_capture->start(m_videoInput, m_apiPreference);
}

void DeviceCameraWidget::onFrameCaptured(cv::Mat frame, QImage image)
{
    if (m_capture)
        m_capture->frameShown();
    if (!m_camera || m_camera->isPassive())
        return;
    showImage(image);
    emit setCurrentImage(frame);
}

void DeviceCameraWidget::onSetImage(cv::Mat mat)
{
    if (mat.empty() || mat.type() != CV_8UC3)
        return;
    cv::Mat rgb;
    cv::cvtColor(mat, rgb, cv::COLOR_BGR2RGB);
    showImage(QImage(rgb.data, rgb.cols, rgb.rows, static_cast<int>(rgb.step), QImage::Format_RGB888).copy());
}

void DeviceCameraWidget::showImage(const QImage& image)
{
    m_pixmapItem->setPixmap(QPixmap::fromImage(image));
    m_scene->setSceneRect(m_pixmapItem->boundingRect());
    m_view->fitInView(m_scene->itemsBoundingRect(), Qt::KeepAspectRatio);
    m_stack->setCurrentIndex(kImagePage);
}

bool DeviceCameraWidget::showingImage() const { return m_stack->currentIndex() == kImagePage; }

void DeviceCameraWidget::saveSettings(boost::property_tree::ptree& node)
{
    node.put("type", kLayoutType);
    node.put("width", width());
    node.put("height", height());
    saveDevices(node);
}

void DeviceCameraWidget::loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices)
{
    loadDevices(node, devices);
    const int w = node.get<int>("width", 0);
    const int h = node.get<int>("height", 0);
    if (w != 0 && h != 0)
        resize(w, h);
}

void registerDeviceCameraWidget()
{
    gui::registerViewWidget(QString::fromLatin1(DeviceCameraWidget::kLayoutType),
                            [](QWidget* parent) -> QWidget* { return new DeviceCameraWidget(parent); });
}

} // namespace views
