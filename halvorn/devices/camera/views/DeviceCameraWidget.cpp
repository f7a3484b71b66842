#include "devices/camera/views/DeviceCameraWidget.h"

#include "devices/base/DeviceFactory.h"
#include "devices/camera/model/CaptureDeviceList.h"
#include "devices/camera/model/DeviceCamera.h"
#include "devices/camera/render/CompassOverlayGeometry.h"

#include <boost/property_tree/ptree.hpp>
#include <opencv2/imgproc.hpp>

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGraphicsLineItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsTextItem>
#include <QPen>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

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
    m_view->viewport()->installEventFilter(this);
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
    connect(camera.get(), &gui::DeviceCamera::processCompassRec, this, &DeviceCameraWidget::onProcessCompassRec);
    connect(camera.get(), &gui::DeviceCamera::compassOverlayToggle, this, &DeviceCameraWidget::onCompassOverlayToggle);
    connect(camera.get(), &gui::DeviceCamera::overlayColourChange, this, &DeviceCameraWidget::onOverlayColourChange);
    connect(camera.get(), &gui::DeviceCamera::overlaySizeChange, this, &DeviceCameraWidget::onOverlaySizeChange);
    m_overlayEnabled = camera->settings().compassOverlayEnabled;
    m_overlayLarge = camera->settings().overlayLarge;
    m_overlayColour = camera->settings().overlayColour;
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
    const bool resized = m_pixmapItem->pixmap().size() != image.size();
    m_pixmapItem->setPixmap(QPixmap::fromImage(image));
    if (resized && m_overlayEnabled)
        drawCompassOverlay();
    m_scene->setSceneRect(m_pixmapItem->boundingRect());
    fitFrame();
    m_stack->setCurrentIndex(kImagePage);
}

void DeviceCameraWidget::onProcessCompassRec(VQF::CompassDataRecord record)
{
    m_heading = record.heading;
    m_headingValid = (record.statusFlags & VQF::CompassDataRecord::HeadingValid) != 0;
    if (m_overlayEnabled)
        drawCompassOverlay();
}

void DeviceCameraWidget::onCompassOverlayToggle(bool enabled)
{
    m_overlayEnabled = enabled;
    if (enabled)
        drawCompassOverlay();
    else
        removeCompassOverlay();
}

void DeviceCameraWidget::onOverlayColourChange(QColor colour)
{
    m_overlayColour = colour;
    if (m_overlayEnabled)
        drawCompassOverlay();
}

void DeviceCameraWidget::onOverlaySizeChange(bool isLarge)
{
    m_overlayLarge = isLarge;
    if (m_overlayEnabled)
        drawCompassOverlay();
}

void DeviceCameraWidget::resizeEvent(QResizeEvent* event)
{
    ViewWidget::resizeEvent(event);
    if (m_overlayEnabled)
        drawCompassOverlay();
}

bool DeviceCameraWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::Resize)
        fitFrame();
    return ViewWidget::eventFilter(watched, event);
}

void DeviceCameraWidget::fitFrame()
{
    if (m_pixmapItem && !m_pixmapItem->pixmap().isNull())
        m_view->fitInView(m_pixmapItem->boundingRect(), Qt::KeepAspectRatio);
}

void DeviceCameraWidget::removeCompassOverlay()
{
    delete m_overlay;   // with its children
    m_overlay = nullptr;
}

// The tape, ticks, labels and heading readout in frame pixels, so that the
// overlay scales with the image.
void DeviceCameraWidget::drawCompassOverlay()
{
    removeCompassOverlay();
    const double width = m_pixmapItem->boundingRect().width();
    const double height = m_pixmapItem->boundingRect().height();
    if (width < 1.0 || height < 1.0)
        return;
    using namespace gui::overlay;
    const double scaleX = width / 640.0, scaleY = height / 480.0;
    const OverlaySize size = overlaySize(m_overlayLarge, scaleY);
    const Tape t = tape(scaleX, width);
    m_overlay = m_scene->addRect(0, 0, width, size.height, QPen(Qt::black));
    m_overlay->setFlags(QGraphicsItem::ItemClipsToShape | QGraphicsItem::ItemClipsChildrenToShape |
                        QGraphicsItem::ItemHasNoContents);
    QPen pen(m_overlayColour, 0);
    const double heading = m_headingValid ? m_heading : 0.0;
    auto* baseline = new QGraphicsLineItem(t.left, size.baseY, baselineExtension(scaleY) - t.left + t.right, size.baseY, m_overlay);
    baseline->setPen(pen);
    for (const Tick& tick : ticks(t, heading, size.major)) {
        auto* line = new QGraphicsLineItem(tick.x, size.baseY, tick.x, size.baseY + tick.length, m_overlay);
        line->setPen(pen);
    }
    QFont font;
    font.setPixelSize(size.readoutPixels);
    const QFontMetrics metrics(font);
    QFont labelFont = font;
    labelFont.setPixelSize(size.labelPixels);
    for (const Label& label : labels(t, heading)) {
        const QString text = QString::number(label.value) + QChar(0x00B0);
        const int w = metrics.horizontalAdvance(text);
        const int x = label.centreX - w / 2;
        if (x < 0 || x <= t.left + 3 - w / 2 || x >= t.right - 3 - w / 2)
            continue;
        auto* item = new QGraphicsTextItem(text, m_overlay);
        item->setFont(labelFont);
        item->setDefaultTextColor(m_overlayColour);
        item->setPos(x, metrics.height() / 2 + size.major + size.baseY - size.lift);
    }
    if (!m_headingValid)
        return;
    const QString readout = QString::number(std::fmod(std::fmod(m_heading, 360.0) + 360.0, 360.0), 'f', 1) + QChar(0x00B0);
    auto* text = new QGraphicsTextItem(m_overlay);
    text->setHtml(QStringLiteral("<div style='background:rgba(0, 0, 0, 100%);'>") + readout.toHtmlEscaped() +
                  QStringLiteral("</div>"));
    text->setFont(font);
    text->setDefaultTextColor(m_overlayColour);
    text->setPos(std::floor(width * 0.5 + 0.5) - metrics.horizontalAdvance(readout) / 2.0,
                 size.baseY * 1.5 - 2 * metrics.height() + 4);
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
