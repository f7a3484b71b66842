/*
 * Shows one device as a 48 pixel tile made of stacked layers, and turns mouse and menu actions
 * into signals that carry the device. The constructor builds the widgets, connects the device's
 * change signals and then calls the handlers itself, so the tile starts out with the current
 * state. The tile does not remove or disable the device or open anything but its menu and the
 * confirmation question; the receivers of its signals do the rest. The press position stored by
 * mousePressEvent() is shared by the move and release handlers, which use the distance from it to
 * tell a drag from a click.
 */
#include "framework/manager/DeviceCarouselItem.h"
#include "resources/ResourceImages.h"

#include "framework/base/DeviceFactory.h"
#include "framework/base/DeviceStatus.h"
#include "framework/base/HostedDevice.h"
#include "framework/manager/DeviceDragData.h"
#include "application/widgets/ShowIfChanged.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QStyleOption>
#include <QVBoxLayout>

namespace gui {

namespace {

// Blocks until the user answers, and any result other than Yes counts as a refusal. The
// constructor installs it as m_confirm, through which onRemoveDevice() asks.
bool askUserAboutDevice(const QString& title, const QString& text)
{
    return QMessageBox::question(nullptr, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// In StackAll mode every page can be visible at once and the current page is merely raised to the
// top, so the pages act as layers. The cast relies on QStackedWidget using a QStackedLayout
// internally.
QStackedWidget* stackAll(QWidget* parent, const char* name)
{
    auto* stack = new QStackedWidget(parent);
    stack->setObjectName(QLatin1String(name));
    static_cast<QStackedLayout*>(stack->layout())->setStackingMode(QStackedLayout::StackAll);
    return stack;
}

} // namespace

// The device must not be null, since its status is read during construction. The movie has to
// exist before onBusyChanged() is called at the end, because that handler starts or stops it.
DeviceCarouselItem::DeviceCarouselItem(const DeviceBasePtr& device, QWidget* parent)
    : QWidget(parent), m_device(device), m_confirm(askUserAboutDevice)
{
    buildForm();
    m_movie = new QMovie(QStringLiteral(":/images/loading.gif"), QByteArray(), m_loading);
    m_movie->setBackgroundColor(Qt::transparent);
    m_loading->setMovie(m_movie);
    // buildForm() made this page current in its stack, which also shows it, so the hiding has to
    // come afterwards.
    m_loadingPage->hide();
    onIconChanged();

    DeviceStatus& status = m_device->getStatus();
    connect(&status.alerts(), &DeviceAlerts::alertsChanged, this, &DeviceCarouselItem::onAlertsChanged);
    connect(&status, &DeviceStatus::statusChanged, this, &DeviceCarouselItem::onDeviceStatus);
    connect(&status, &DeviceStatus::busyChanged, this, &DeviceCarouselItem::onBusyChanged);
    connect(m_device.get(), &DeviceBase::deviceTypeChanged, this, &DeviceCarouselItem::onIconChanged);
    connect(m_device.get(), &DeviceBase::deviceIDChanged, this, &DeviceCarouselItem::onDeviceIDChanged);
    connect(m_device.get(), &DeviceBase::deviceLabelChanged, this, &DeviceCarouselItem::onDeviceLabelChanged);
    // A hosted device may show its host's ID, so a change of that ID must refresh the label too.
    // The tile's own ID is passed just to fit the signature; the handler reads everything from the
    // device.
    if (auto* hosted = dynamic_cast<HostedDevice*>(m_device.get()))
        hosted->connectHostDeviceIDChanged(this, [this] { onDeviceIDChanged(m_device->getDeviceID()); });
    connect(this, &QWidget::customContextMenuRequested, this, &DeviceCarouselItem::onContextMenu);

    // The signals report later changes alone, so each handler runs once here to set the first
    // state. The tile starts unmarked, and the carousel passes in the real selection after
    // construction.
    onViewSelected(DeviceBasePtr());
    onDeviceStatus();
    onAlertsChanged();
    onDeviceIDChanged(m_device->getDeviceID());
    onBusyChanged(status.isBusy());
}

void DeviceCarouselItem::buildForm()
{
    resources::ensureImages();
    setObjectName(QStringLiteral("DeviceCarouselItem"));
    setWindowTitle(QStringLiteral("Form"));
    setFixedSize(48, 48);
    setContextMenuPolicy(Qt::CustomContextMenu);
    auto* properties = new QAction(QStringLiteral("Properties"), this);
    properties->setObjectName(QStringLiteral("actionProperties"));
    properties->setShortcut(QKeySequence(QStringLiteral("Space")));
    addAction(properties);

    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_3"));
    outer->setContentsMargins(0, 0, 0, 0);
    // The layers from bottom to top are the border button, the device image and the info page. The
    // info page holds a second stack, with the loading page above the alert, selection and ID
    // labels.
    QStackedWidget* stack = stackAll(this, "stackedWidget");
    stack->setMaximumSize(48, 48);

    auto* borderPage = new QWidget();
    borderPage->setObjectName(QStringLiteral("page_Border"));
    auto* borderLayout = new QVBoxLayout(borderPage);
    borderLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    borderLayout->setSpacing(0);
    borderLayout->setContentsMargins(0, 0, 0, 0);
    auto* border = new QPushButton(borderPage);
    border->setObjectName(QStringLiteral("pushButton_Border"));
    border->setFixedSize(48, 48);
    border->setIconSize(QSize(48, 48));
    // Clicks and drags belong to the tile.
    border->setAttribute(Qt::WA_TransparentForMouseEvents);
    borderLayout->addWidget(border);
    stack->addWidget(borderPage);

    auto* imagePage = new QWidget();
    imagePage->setObjectName(QStringLiteral("page_Image"));
    auto* imageLayout = new QVBoxLayout(imagePage);
    imageLayout->setObjectName(QStringLiteral("verticalLayout_5"));
    imageLayout->setSpacing(0);
    // Margins of 2 pixels on both sides leave 48 - 2 * 2 = 44 pixels, the fixed size of the image
    // label.
    imageLayout->setContentsMargins(2, 2, 2, 2);
    m_image = new QLabel(imagePage);
    m_image->setObjectName(QStringLiteral("label_Image"));
    m_image->setFixedSize(44, 44);
    m_image->setAutoFillBackground(true);
    m_image->setScaledContents(true);
    m_image->setAlignment(Qt::AlignCenter);
    imageLayout->addWidget(m_image);
    stack->addWidget(imagePage);

    auto* infoPage = new QWidget();
    infoPage->setObjectName(QStringLiteral("page_Info"));
    auto* infoLayout = new QVBoxLayout(infoPage);
    infoLayout->setObjectName(QStringLiteral("verticalLayout"));
    infoLayout->setContentsMargins(3, 3, 3, 3);
    QStackedWidget* info = stackAll(infoPage, "stackedWidget_Info");
    auto* overlay = new QWidget();
    overlay->setObjectName(QStringLiteral("page_OVerlay"));
    auto* overlayLayout = new QVBoxLayout(overlay);
    overlayLayout->setObjectName(QStringLiteral("verticalLayout_4"));
    overlayLayout->setSpacing(0);
    overlayLayout->setContentsMargins(0, 0, 0, 0);
    m_borderInner = new QWidget(overlay);
    m_borderInner->setObjectName(QStringLiteral("borderInner"));
    auto* grid = new QGridLayout(m_borderInner);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 2, 2);
    m_alert = new QLabel(m_borderInner);
    m_alert->setObjectName(QStringLiteral("label_Alert"));
    m_alert->setFixedSize(16, 16);
    m_alert->setScaledContents(true);
    m_alert->setAlignment(Qt::AlignCenter);
    grid->addWidget(m_alert, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    m_selected = new QLabel(m_borderInner);
    m_selected->setObjectName(QStringLiteral("label_Selected"));
    m_selected->setFixedSize(4, 4);
    m_selected->setPixmap(QPixmap(QStringLiteral(":/icons/arrow-selection.png")));
    grid->addWidget(m_selected, 0, 1, Qt::AlignRight | Qt::AlignTop);
    m_id = new QLabel(m_borderInner);
    m_id->setObjectName(QStringLiteral("label_ID"));
    m_id->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The ID label spans both columns of the second row, below the alert label at the left and the
    // selection mark at the right.
    grid->addWidget(m_id, 1, 0, 1, 2, Qt::AlignRight);
    overlayLayout->addWidget(m_borderInner);
    info->addWidget(overlay);
    m_loadingPage = new QWidget();
    m_loadingPage->setObjectName(QStringLiteral("page_Loading"));
    auto* loadingLayout = new QVBoxLayout(m_loadingPage);
    loadingLayout->setObjectName(QStringLiteral("verticalLayout_6"));
    loadingLayout->setContentsMargins(0, 0, 0, 0);
    m_loading = new QLabel(m_loadingPage);
    m_loading->setObjectName(QStringLiteral("label_Loading"));
    m_loading->setFixedSize(32, 32);
    m_loading->setScaledContents(true);
    m_loading->setAlignment(Qt::AlignCenter);
    loadingLayout->addWidget(m_loading, 0, Qt::AlignCenter);
    info->addWidget(m_loadingPage);
    infoLayout->addWidget(info);
    stack->addWidget(infoPage);
    outer->addWidget(stack);
    // Raises the last page added in each stack, which puts the loading page and the info page on
    // top. Adding a page after these calls would leave it under the current one.
    info->setCurrentIndex(info->count() - 1);
    stack->setCurrentIndex(stack->count() - 1);
}

// The alert label is left out because onAlertsChanged() gives it a tip of its own.
void DeviceCarouselItem::setTips(const QString& text)
{
    // The casts give the braced list a single element type; without them the loop would not
    // compile.
    for (QWidget* w : {static_cast<QWidget*>(m_id), static_cast<QWidget*>(m_image), m_borderInner})
        w->setToolTip(text);
}

void DeviceCarouselItem::onDeviceStatus()
{
    // Every device's status passes here, most often with its colour unchanged.
    if (m_device->isPassive() || !m_device->hasStatus())
        app::setStyleSheetIfChanged(m_borderInner,
                                    QStringLiteral("QWidget#borderInner{border-bottom: 2px solid transparent;}"));
    else
        app::setStyleSheetIfChanged(m_borderInner, QStringLiteral("QWidget#borderInner{border-bottom: 2px solid %1;}")
                                                       .arg(m_device->getStatus().statusColour().name()));
}

void DeviceCarouselItem::onAlertsChanged()
{
    EDeviceAlertLevel level{};
    QString text, icon;
    // An alert without an icon shows no picture but still gets its text as the tip. Without an
    // alert, text that was left empty clears the tip.
    if (m_device->getStatus().alerts().highestAlert(level, text, icon) && !icon.isEmpty())
        m_alert->setPixmap(QPixmap(icon));
    else
        m_alert->clear();
    app::setToolTipIfChanged(m_alert, text);
}

// The movie runs just while its page is visible, so an idle tile spends no time on animation
// frames.
void DeviceCarouselItem::onBusyChanged(bool busy)
{
    if (busy) {
        m_movie->start();
        m_loadingPage->show();
    } else {
        m_movie->stop();
        m_loadingPage->hide();
    }
}

void DeviceCarouselItem::onIconChanged()
{
    m_image->setPixmap(QPixmap(m_device->getDeviceType().icon()));
}

// Puts the new label in the tips directly. The next ID change replaces it with displayName(false).
void DeviceCarouselItem::onDeviceLabelChanged(QString label, QString)
{
    setTips(label);
}

// Reads the ID from the device and ignores the argument, so the host ID connection can share this
// handler. Without siblings the label is empty; with siblings, a device with ID 3 shows "3", and
// one whose host has ID 12 shows "(12)" instead of its own ID. The carousel creates new tiles when
// devices come or go, which evaluates hasSiblings() again.
void DeviceCarouselItem::onDeviceIDChanged(uint)
{
    setTips(m_device->displayName(false));
    QString text;
    if (m_device->hasSiblings()) {
        text = QString::number(m_device->getDeviceID());
        auto* hosted = dynamic_cast<HostedDevice*>(m_device.get());
        if (hosted && hosted->hostDeviceID() != HostedDevice::kNoHost)
            text = QStringLiteral("(%1)").arg(hosted->hostDeviceID());
    }
    m_id->setText(text);
}

// Each tile receives every selection and compares it with its own device, so selecting one device
// also clears the mark on the others. A null device clears them all.
void DeviceCarouselItem::onViewSelected(DeviceBasePtr viewDevice)
{
    m_selected->setVisible(viewDevice && viewDevice == m_device);
}

// Both queries are asked while the menu is being built, so the entries reflect the state at that
// moment. Without a removal query Remove stays enabled, and without a view query the entry is Add
// View. The caller decides when the menu is deleted; otherwise it lives as long as the tile.
QMenu* DeviceCarouselItem::buildContextMenu()
{
    auto* menu = new QMenu(this);
    QAction* remove = menu->addAction(tr("Remove"), this, &DeviceCarouselItem::onRemoveDevice);
    remove->setEnabled(!m_mayRemove || m_mayRemove(m_device));
    menu->addAction(tr("Properties..."), this, &DeviceCarouselItem::onProperties);
    if (hasDeviceViews(m_device->typeId())) {
        menu->setStyleSheet(
            QStringLiteral("QMenu::separator {height: 1px;background: #FF404040;margin-left: 5px;margin-right: 5px;}"));
        menu->addSeparator();
        if (m_hasView && m_hasView(m_device))
            menu->addAction(tr("Remove View"), this, &DeviceCarouselItem::onRemoveDeviceView);
        else
            menu->addAction(tr("Add View"), this, &DeviceCarouselItem::onAddNewDeviceView);
    }
    return menu;
}

void DeviceCarouselItem::onContextMenu(QPoint pos)
{
    QMenu* menu = buildContextMenu();
    // popup() returns at once while the menu is still open, so the menu cannot be deleted here.
    // This attribute frees it on closing; without it the tile would gather one menu per request.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(mapToGlobal(pos));
}

void DeviceCarouselItem::onRemoveDevice()
{
    if (!m_confirm(QStringLiteral("Remove Selected Device"),
                   QStringLiteral("Are you sure you want to remove %1?").arg(m_device->displayName(false))))
        return;
    // Confirmation leads to one of two signals: a device that can be controlled is removed through
    // the controller, while any other is disabled in the device list.
    if (m_device->canControl())
        emit removeDevice(m_device);
    else
        emit disableDevice(m_device);
}

void DeviceCarouselItem::onAddNewDeviceView()
{
    emit addNewDeviceView(m_device);
}

void DeviceCarouselItem::onRemoveDeviceView()
{
    emit removeDeviceView(m_device);
}

void DeviceCarouselItem::onProperties()
{
    emit openProperties(m_device);
}

void DeviceCarouselItem::mousePressEvent(QMouseEvent* event)
{
    m_pressPosition = event->pos();
    QWidget::mousePressEvent(event);
}

void DeviceCarouselItem::mouseMoveEvent(QMouseEvent* event)
{
    // A drag needs the left button held and a Manhattan distance above the start distance. With a
    // start distance of 10, a move by 6 and 5 pixels makes 11 and starts it, while 5 and 5 does
    // not.
    if (!(event->buttons() & Qt::LeftButton) ||
        (event->pos() - m_pressPosition).manhattanLength() <= QApplication::startDragDistance())
        return;
    auto* drag = new QDrag(this);
    drag->setPixmap(grab());
    // release() gives up ownership of the data, which the QDrag takes over.
    drag->setMimeData(makeDeviceDragData(m_device->typeId(), static_cast<int>(m_device->getDeviceID())).release());
    // The pixmap is a picture of the whole tile, so the press position in tile coordinates keeps
    // the cursor on the point where it was grabbed.
    drag->setHotSpot(m_pressPosition);
    drag->exec(Qt::MoveAction);
}

void DeviceCarouselItem::mouseReleaseEvent(QMouseEvent* event)
{
    // A click may wander up to twice the drag start distance, for example 20 pixels when that
    // distance is 10. The wider limit chiefly helps the right button, as a left button move past
    // the single distance already starts a drag.
    const bool near = (event->pos() - m_pressPosition).manhattanLength() <= 2 * QApplication::startDragDistance();
    if (near && event->button() == Qt::RightButton)
        onContextMenu(event->pos());
    else if (near && event->button() == Qt::LeftButton)
        emit openProperties(m_device);
}

// A plain QWidget subclass does not draw style sheet backgrounds and borders by itself. Drawing
// PE_Widget through the style makes such rules take effect on the tile.
void DeviceCarouselItem::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

} // namespace gui
