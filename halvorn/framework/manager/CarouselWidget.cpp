/*
 * Fills a horizontally scrolled row with device tiles and passes signals between the tiles, the
 * controller and the carousel's own listeners. A device that is added, removed, enabled or
 * disabled leads to rebuild(), which discards the row and creates new tiles. What a tile must know
 * across rebuilds, such as the view query and the selected device, is therefore kept in this class
 * and handed to each new tile. updateArrows() works from the scroll step that rebuild() sets, and
 * runs again after arrow clicks, resizing and window activation.
 */
#include "framework/manager/CarouselWidget.h"
#include "resources/ResourceImages.h"

#include "framework/base/DeviceFactory.h"
#include "framework/base/DeviceStatus.h"
#include "framework/base/DeviceTypeIds.h"
#include "framework/controller/DeviceController.h"
#include "framework/manager/DeviceCarouselItem.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace gui {

namespace {

// QWIDGETSIZE_MAX is Qt's default maximum, so a dimension given this value has no limit of its
// own.
constexpr int kMaximum = QWIDGETSIZE_MAX;

// Returns the button, not the holder around it; the caller reaches the holder through
// parentWidget() and must add that to its layout. The holder is fixed at 12 pixels wide, so its
// space stays taken when updateArrows() hides the button, and the viewport width compared there
// does not shift.
QToolButton* arrow(QWidget* parent, const char* widgetName, const char* layoutName, const char* name,
                   Qt::ArrowType type, const QString& tip)
{
    auto* holder = new QWidget(parent);
    holder->setObjectName(QLatin1String(widgetName));
    holder->setMinimumSize(12, 14);
    holder->setMaximumSize(12, kMaximum);
    auto* layout = new QHBoxLayout(holder);
    layout->setObjectName(QLatin1String(layoutName));
    layout->setContentsMargins(0, 0, 0, 0);
    auto* button = new QToolButton(holder);
    button->setObjectName(QLatin1String(name));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    button->setMinimumSize(12, 14);
    button->setMaximumSize(12, kMaximum);
    button->setIconSize(QSize(12, 14));
    button->setAutoRaise(true);
    button->setArrowType(type);
    button->setToolTip(tip);
    layout->addWidget(button);
    return button;
}

} // namespace

// The controller must not be null and must outlive this widget, which stores the bare pointer
// without owning it. buildForm() has to come first, since the connections and rebuild() use the
// widgets it creates.
CarouselWidget::CarouselWidget(DeviceController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    buildForm();
    connect(m_previous, &QToolButton::clicked, this, &CarouselWidget::on_navigatePrevious_clicked);
    connect(m_next, &QToolButton::clicked, this, &CarouselWidget::on_navigateNext_clicked);
    rebuild();
    connect(&m_controller->deviceList(), &DeviceList::DeviceAdded, this, &CarouselWidget::onDeviceListChanged);
    connect(&m_controller->deviceList(), &DeviceList::DeviceRemoved, this, &CarouselWidget::onDeviceListChanged);
}

void CarouselWidget::buildForm()
{
    resources::ensureImages();
    setObjectName(QStringLiteral("CarouselWidget"));
    setWindowTitle(QStringLiteral("Form"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setMinimumSize(0, 0);
    setMaximumSize(kMaximum, 54);
    auto* devices = new QAction(QIcon(QStringLiteral(":/icons/appbar.tiles.plus.png")), QStringLiteral("Devices"), this);
    devices->setObjectName(QStringLiteral("actionDevices"));
    devices->setCheckable(true);
    devices->setToolTip(QStringLiteral("Devices"));
    devices->setShortcutContext(Qt::WindowShortcut);
    devices->setAutoRepeat(false);
    devices->setMenuRole(QAction::ApplicationSpecificRole);
    devices->setIconVisibleInMenu(true);
    addAction(devices);

    auto* outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* borderOuter = new QFrame(this);
    borderOuter->setObjectName(QStringLiteral("borderOuter"));
    borderOuter->setFrameShape(QFrame::StyledPanel);
    borderOuter->setLayoutDirection(Qt::LeftToRight);
    auto* outerLayout = new QHBoxLayout(borderOuter);
    outerLayout->setObjectName(QStringLiteral("horizontalLayout_8"));
    outerLayout->setSpacing(0);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    auto* area = new QWidget(borderOuter);
    area->setObjectName(QStringLiteral("borderArea"));
    area->setAutoFillBackground(true);
    auto* areaLayout = new QHBoxLayout(area);
    areaLayout->setObjectName(QStringLiteral("horizontalLayout_4"));
    areaLayout->setSpacing(0);
    areaLayout->setContentsMargins(0, 0, 0, 0);

    m_previous = arrow(area, "previouswidget", "horizontalLayout_5", "navigatePrevious", Qt::LeftArrow,
                       QStringLiteral("Previous Device"));
    areaLayout->addWidget(m_previous->parentWidget());
    m_scroll = new QScrollArea(area);
    m_scroll->setObjectName(QStringLiteral("scrollArea"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFrameShadow(QFrame::Plain);
    // Both bars stay hidden, yet the horizontal one still holds the range, value and step that the
    // arrow slots and updateArrows() work with.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Resizable contents grow with the viewport, which gives the expanding spacer from rebuild()
    // the free room it needs to keep the tiles at the right.
    m_scroll->setWidgetResizable(true);
    m_scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_contents = new QWidget();
    m_contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    m_contents->setGeometry(0, 0, 256, 52);
    m_contents->setAutoFillBackground(true);
    auto* contentsLayout = new QHBoxLayout(m_contents);
    contentsLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    contentsLayout->setSpacing(0);
    contentsLayout->setContentsMargins(0, 0, 0, 0);
    m_row = new QHBoxLayout();
    m_row->setObjectName(QStringLiteral("widget_Devices"));
    contentsLayout->addLayout(m_row);
    // The scroll area takes ownership of m_contents here. The layout must already be installed,
    // because contents given a layout after this call would stay invisible.
    m_scroll->setWidget(m_contents);
    areaLayout->addWidget(m_scroll);
    m_next = arrow(area, "nextWidget", "horizontalLayout_6", "navigateNext", Qt::RightArrow,
                   QStringLiteral("Next Device"));
    areaLayout->addWidget(m_next->parentWidget());
    outerLayout->addWidget(area);
    outer->addWidget(borderOuter);
}

void CarouselWidget::rebuild()
{
    const QSignalBlocker block(m_contents);
    m_contents->hide();
    // takeAt() gives the item to the caller, and deleting a layout item does not delete its
    // widget, so both are disposed of here. The tile goes through deleteLater() because one of its
    // own signals, such as removeDevice, may still be on the call stack during a rebuild.
    while (QLayoutItem* item = m_row->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const std::vector<DeviceBasePtr> devices = m_controller->deviceList().devices();
    const int spacing = m_row->spacing();
    int total = spacing * (static_cast<int>(devices.size()) - 1);
    int widest = 0;
    for (const DeviceBasePtr& device : devices) {
        // Connected before the skip below, so that a disabled device can bring its tile back when
        // it is enabled. Qt::UniqueConnection keeps repeated rebuilds from adding further
        // connections for the same device, each of which would trigger another rebuild.
        connect(&device->getStatus(), &DeviceStatus::enabledChanged, this, &CarouselWidget::onDeviceEnableChanged,
                Qt::UniqueConnection);
        if (!device->getStatus().isEnabled() || device->isHidden())
            continue;
        auto* tile = new DeviceCarouselItem(device);
        tile->setViewQuery(m_hasView);
        tile->setRemoveQuery([this](const DeviceBasePtr& d) { return mayRemove(d); });
        // A new tile has missed earlier viewSelected signals, so it is given the current selection
        // directly; the connection below covers later changes.
        tile->onViewSelected(m_selectedDevice);
        connect(this, &CarouselWidget::viewSelected, tile, &DeviceCarouselItem::onViewSelected);
        connect(tile, &DeviceCarouselItem::openProperties, this, &CarouselWidget::openProperties);
        connect(tile, &DeviceCarouselItem::addViewsToMenu, this, &CarouselWidget::onAddViewsToMenu);
        connect(tile, &DeviceCarouselItem::addDeviceAsView, this, &CarouselWidget::onAddDeviceAsView);
        // Through the controller, so the device's client node goes with it.
        connect(tile, &DeviceCarouselItem::removeDevice, m_controller, &DeviceController::OnRemoveDevice);
        connect(tile, &DeviceCarouselItem::disableDevice, &m_controller->deviceList(), &DeviceList::OnDisableDevice);
        connect(tile, &DeviceCarouselItem::addNewDeviceView, this, &CarouselWidget::addNewDeviceView);
        connect(tile, &DeviceCarouselItem::removeDeviceView, this, &CarouselWidget::removeDeviceView);
        // Inserting at index 0 reverses the list: devices A, B, C stand as C, B, A from left to
        // right. It also makes the tile a child of m_contents, where setViewQuery() looks for it.
        m_row->insertWidget(0, tile, 0, Qt::AlignRight);
        total += tile->width();
        widest = std::max(widest, tile->width());
    }
    // One arrow click moves by the widest tile plus one gap. With no tiles the previous step is
    // kept.
    if (widest != 0)
        m_scroll->horizontalScrollBar()->setSingleStep(widest + spacing);
    // Three tiles of 48 pixels with a spacing of 6 total 2 * 6 + 3 * 48 = 156, which leaves a
    // spacer of 384 - 156 = 228. Once the total passes 384 the hint is 1 instead of a negative
    // width. The spacer is inserted last, so it ends up left of the tiles.
    const int spare = kMinimumStripWidth - total;
    m_row->insertSpacerItem(0, new QSpacerItem(spare < 0 ? 1 : spare, 1, QSizePolicy::Expanding, QSizePolicy::Fixed));
    m_contents->show();
    updateArrows();
}

// The content width is computed from the number of layout items and the scroll step, not measured:
// with a step of 54 and a spacing of 6, four items give 4 * 54 - 6 = 210. The spacer counts as an
// item. Call it after the step has been set.
void CarouselWidget::updateArrows()
{
    const int step = m_scroll->horizontalScrollBar()->singleStep();
    const int width = m_scroll->viewport()->width();
    const int content = m_row->count() * step - m_row->spacing();
    const bool overflow = width < content;
    m_previous->setVisible(overflow);
    m_next->setVisible(overflow);
    if (overflow) {
        const int value = m_scroll->horizontalScrollBar()->value();
        m_previous->setEnabled(value != 0);
        m_next->setEnabled(width < content - value);
    }
}

// Serves both the added and the removed signal. The device passed in is not needed, as the row is
// built again from the whole list.
void CarouselWidget::onDeviceListChanged(DeviceBasePtr)
{
    rebuild();
}

void CarouselWidget::onDeviceEnableChanged(bool)
{
    rebuild();
}

void CarouselWidget::onAddDevice(DeviceType type)
{
    m_controller->OnAddDevice(static_cast<EDeviceTypeID>(type.id()));
}

void CarouselWidget::onAddViewsToMenu(DeviceBasePtr devicePtr, QMenu* pMenu)
{
    emit addViewsToMenu(devicePtr, pMenu);
}

void CarouselWidget::onAddDeviceAsView(DeviceBasePtr devicePtr, bool isOverlay)
{
    emit addDeviceAsView(devicePtr, isOverlay);
}

// The buttons are connected explicitly in the constructor. This slot's name also fits the pattern
// of QMetaObject::connectSlotsByName(), so calling that as well would run it twice for each click.
void CarouselWidget::on_navigatePrevious_clicked()
{
    m_scroll->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    updateArrows();
}

void CarouselWidget::on_navigateNext_clicked()
{
    m_scroll->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // Nothing here listens to the scroll bar's valueChanged signal, so the arrows have to be
    // refreshed after each step.
    updateArrows();
}

bool CarouselWidget::event(QEvent* event)
{
    // The viewport may have changed since the arrows were last computed. The event still goes on
    // to QWidget, whose result is returned.
    if (event->type() == QEvent::WindowActivate)
        updateArrows();
    return QWidget::event(event);
}

void CarouselWidget::resizeEvent(QResizeEvent* event)
{
    updateArrows();
    QWidget::resizeEvent(event);
}

// Stored for the tiles of later rebuilds and also pushed to the present ones. An empty function is
// allowed; the tiles then offer Add View.
void CarouselWidget::setViewQuery(std::function<bool(const DeviceBasePtr&)> query)
{
    m_hasView = std::move(query);
    for (DeviceCarouselItem* tile : m_contents->findChildren<DeviceCarouselItem*>())
        tile->setViewQuery(m_hasView);
}

void CarouselWidget::onViewSelected(gui::DeviceBasePtr viewDevice)
{
    // The argument is empty after the move, so the signal must pass the member. rebuild() reads
    // the same member to mark new tiles.
    m_selectedDevice = std::move(viewDevice);
    emit viewSelected(m_selectedDevice);
}

// Returns true as soon as one condition for blocking fails, including a null device, a missing
// parent or a port above 1. The tile uses the answer to enable or grey out its Remove entry.
bool CarouselWidget::mayRemove(const DeviceBasePtr& device) const
{
    if (!device || device->typeId() != TypeAuxCompass || !identifiedAsAhrs(device))
        return true;
    unsigned port = 0;
    const DeviceBasePtr parent = m_controller->findAuxParent(device, port);
    if (!parent || port > 1 || !isLumoraType(parent->typeId()))
        return true;
    // The parent's ID is compared with the listed devices, and one enabled match that passes
    // isLumoraType() is enough to refuse. If the only match is disabled, removal is allowed.
    for (const DeviceBasePtr& listed : m_controller->deviceList().devices())
        if (listed && isLumoraType(listed->typeId()) && listed->getStatus().isEnabled() &&
            listed->getDeviceID() == parent->getDeviceID())
            return false;
    return true;
}

} // namespace gui
