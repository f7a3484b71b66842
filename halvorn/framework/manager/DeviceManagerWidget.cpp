/*
 * Builds the panel in which devices are added, removed, restored and configured: a device tree
 * above a tree of removed ones on the left, and a stack with the properties page (0) and the add
 * table (1) on the right. Device changes are asked of the controller or emitted as signals, and
 * the trees mostly follow what the device list and the entries report back. Selecting an entry
 * leads through onCurrentItemChanged to showDeviceProperties, which swaps the panel and keeps
 * m_currentDevice, the device the view button works on. Button states are derived from the trees,
 * so updateButtons has to run after these change.
 */
#include "framework/manager/DeviceManagerWidget.h"
#include "resources/ResourceImages.h"

#include "framework/base/DeviceFactory.h"
#include "framework/base/DeviceStatus.h"
#include "framework/base/DeviceTypeIds.h"
#include "framework/controller/DeviceController.h"
#include "framework/manager/DeviceTable.h"
#include "framework/manager/DeviceTreeItem.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace gui {

namespace {

// Type id whose entry onDeviceEnabledChanged deletes on disabling instead of moving it to the
// restore tree.
constexpr int kAuxCompassType = 39;

QToolButton* toolButton(QWidget* parent, const char* name, const QString& text, const QString& tip,
                        const QString& icon, int iconSize, QSize minimum)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(tip);
    b->setIcon(QIcon(icon));
    b->setIconSize(QSize(iconSize, iconSize));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setMinimumSize(minimum);
    return b;
}

// Gives both trees the same look; what differs, such as dragging and the context menu of the
// device tree, is set in buildForm.
QTreeWidget* deviceTree(QWidget* parent, const char* name)
{
    auto* t = new QTreeWidget(parent);
    t->setObjectName(QLatin1String(name));
    t->setColumnCount(1);
    t->setHeaderLabel(QStringLiteral("1"));
    t->setHeaderHidden(true);
    t->setDropIndicatorShown(false);
    t->setAlternatingRowColors(true);
    t->setIconSize(QSize(24, 24));
    t->setIndentation(10);
    t->setRootIsDecorated(false);
    t->setUniformRowHeights(true);
    t->setWordWrap(true);
    return t;
}

// Any answer but Yes, closing the box included, counts as a refusal. The box runs its own event
// loop, so device signals can arrive and change the trees while it is open.
bool askUser(const QString& title, const QString& text)
{
    return QMessageBox::question(nullptr, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

} // namespace

// The controller must not be null, since its device list is read right here, and it has to stay
// valid for as long as the buttons can be used.
DeviceManagerWidget::DeviceManagerWidget(DeviceController* controller, QWidget* parent)
    : QFrame(parent), m_controller(controller), m_confirm(askUser)
{
    buildForm();
    m_scan->hide();
    m_table->setController(m_controller);
    connect(m_table, &DeviceTable::addDevice, this, &DeviceManagerWidget::onAddDeviceType, Qt::UniqueConnection);
    connect(m_table, &DeviceTable::closeWidget, this, &DeviceManagerWidget::onAddDevicesClosed, Qt::UniqueConnection);
    connect(m_devices, &QTreeWidget::customContextMenuRequested, this, &DeviceManagerWidget::onDeviceTreeMenu);
    connect(m_devices, &QTreeWidget::currentItemChanged, this, &DeviceManagerWidget::onCurrentItemChanged);
    connect(m_restore, &QTreeWidget::currentItemChanged, this, &DeviceManagerWidget::onRestoreItemChanged);
    // The trees are filled from the list before DeviceAdded is connected, so devices that already
    // exist are entered by this call and later ones by onDeviceAdded.
    rebuildDeviceTrees();
    DeviceList& list = m_controller->deviceList();
    connect(&list, &DeviceList::DeviceAdded, this, &DeviceManagerWidget::onDeviceAdded);
    connect(&list, &DeviceList::DeviceRemoved, this, &DeviceManagerWidget::onDeviceRemoved);
    connect(m_close, &QDialogButtonBox::rejected, this, &DeviceManagerWidget::onCloseWidget);
    connect(m_add, &QToolButton::clicked, this, &DeviceManagerWidget::onShowAddDevices);
    connect(m_remove, &QToolButton::clicked, this, &DeviceManagerWidget::on_toolButton_Remove_clicked);
    connect(m_removeAll, &QToolButton::clicked, this, &DeviceManagerWidget::on_toolButton_RemoveAll_clicked);
    connect(m_toggleView, &QToolButton::clicked, this, &DeviceManagerWidget::on_toolButton_ToggleDeviceView_clicked);
    connect(m_restoreButton, &QToolButton::clicked, this, &DeviceManagerWidget::on_toolButton_Restore_clicked);
    connect(m_restoreInfo, &QToolButton::released, this, &DeviceManagerWidget::on_toolButton_RestoreInfo_released);
    updateButtons();
}

// Creates the widgets and layouts without reading any device. The constructor runs it first, as
// the connections and the filling of the trees need the members set here.
void DeviceManagerWidget::buildForm()
{
    resources::ensureImages();
    setObjectName(QStringLiteral("DeviceManagerWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(680, 608);
    setAutoFillBackground(true);
    setFrameShape(QFrame::StyledPanel);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(6);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea_Main"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The contents follow the panel's size (fitContents) and never get less
    // than they need: a page wider than the room left scrolls sideways rather
    // than being cut, so that its tab bar still knows when to show its arrows.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The scroll area does not size its contents itself; fitContents does, driven by eventFilter.
    scroll->setWidgetResizable(false);
    scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* contents = new QWidget();
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents_2"));
    contents->resize(650, 556);
    contents->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* contentsLayout = new QVBoxLayout(contents);
    contentsLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    contentsLayout->setSpacing(6);
    contentsLayout->setContentsMargins(0, 0, 0, 0);

    auto* columns = new QWidget(contents);
    columns->setObjectName(QStringLiteral("widget_Columns"));
    columns->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    columns->setAutoFillBackground(true);
    auto* columnsLayout = new QHBoxLayout(columns);
    columnsLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    columnsLayout->setSpacing(6);
    columnsLayout->setContentsMargins(0, 0, 0, 0);

    auto* left = new QWidget(columns);
    left->setObjectName(QStringLiteral("widget_LeftColumn"));
    left->setMinimumWidth(180);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setObjectName(QStringLiteral("verticalLayout_8"));
    leftLayout->setSpacing(9);
    leftLayout->setContentsMargins(2, 2, 0, 2);

    auto* header = new QWidget(left);
    header->setObjectName(QStringLiteral("widget_Header"));
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setObjectName(QStringLiteral("horizontalLayout_5"));
    headerLayout->setSpacing(2);
    headerLayout->setContentsMargins(2, 0, 0, 0);
    auto* devicesLabel = new QLabel(QStringLiteral("Devices"), header);
    devicesLabel->setObjectName(QStringLiteral("label_Devices"));
    headerLayout->addWidget(devicesLabel);
    leftLayout->addWidget(header);

    auto* devicesArea = new QWidget(left);
    devicesArea->setObjectName(QStringLiteral("widget_Devices"));
    auto* devicesLayout = new QVBoxLayout(devicesArea);
    devicesLayout->setObjectName(QStringLiteral("verticalLayout_4"));
    devicesLayout->setContentsMargins(0, 0, 0, 0);
    m_devices = deviceTree(devicesArea, "treeWidget_Devices");
    m_devices->setTabKeyNavigation(true);
    m_devices->setDragEnabled(true);
    m_devices->setItemsExpandable(true);
    // This policy makes the tree emit customContextMenuRequested; without it onDeviceTreeMenu
    // would not be reached.
    m_devices->setContextMenuPolicy(Qt::CustomContextMenu);
    devicesLayout->addWidget(m_devices);
    auto* footer = new QWidget(devicesArea);
    footer->setObjectName(QStringLiteral("widget_Footer"));
    auto* grid = new QGridLayout(footer);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(2);
    grid->setContentsMargins(2, 2, 2, 2);
    m_add = toolButton(footer, "toolButton_AddDevice", QStringLiteral("Add"), QStringLiteral("Add Device"),
                       QStringLiteral(":/icons/plus.png"), 14, QSize(90, 24));
    m_remove = toolButton(footer, "toolButton_Remove", QStringLiteral("Remove"), QStringLiteral("Remove Selected Device"),
                          QStringLiteral(":/icons/minus.png"), 14, QSize(77, 24));
    m_toggleView = toolButton(footer, "toolButton_ToggleDeviceView", QStringLiteral("Add View"),
                              QStringLiteral("Add Device"), QStringLiteral(":/icons/plus.png"), 14, QSize(90, 24));
    // Its room kept whether it shows or not, and wide enough for either text,
    // so that showing a device with views or one without moves no button.
    m_toggleView->setText(QStringLiteral("Remove View"));
    // The hint is measured while the longer text is set, so the minimum has to be taken before the
    // text goes back to the shorter one.
    m_toggleView->setMinimumWidth(std::max(m_toggleView->minimumWidth(), m_toggleView->sizeHint().width()));
    m_toggleView->setText(QStringLiteral("Add View"));
    QSizePolicy keepRoom = m_toggleView->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_toggleView->setSizePolicy(keepRoom);
    m_removeAll = toolButton(footer, "toolButton_RemoveAll", QStringLiteral("Remove All "),
                             QStringLiteral("Remove All Devices"),
                             QStringLiteral(":/icons/appbar.tiles.minus-small.png"), 14, QSize(77, 24));
    m_scan = new QToolButton(footer);
    m_scan->setObjectName(QStringLiteral("toolButton_ScanDevices"));
    m_scan->setText(QStringLiteral("Scan"));
    m_scan->setIcon(QIcon(QStringLiteral(":/icons/scan.png")));
    grid->addWidget(m_add, 0, 0);
    grid->addWidget(m_remove, 0, 1);
    grid->addWidget(m_toggleView, 1, 0);
    grid->addWidget(m_removeAll, 1, 1);
    grid->addWidget(m_scan, 2, 1);
    devicesLayout->addWidget(footer);
    // Stretch 3 here against 1 for the restore area: of 400 spare pixels about 300 go to the
    // devices, and all of them while the restore area is hidden.
    leftLayout->addWidget(devicesArea, 3);

    m_restoreArea = new QWidget(left);
    m_restoreArea->setObjectName(QStringLiteral("widget_Restore"));
    auto* restoreLayout = new QVBoxLayout(m_restoreArea);
    restoreLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    restoreLayout->setContentsMargins(0, 0, 0, 0);
    auto* restoreHeader = new QWidget(m_restoreArea);
    restoreHeader->setObjectName(QStringLiteral("widget_RestoreHeader"));
    auto* restoreHeaderLayout = new QHBoxLayout(restoreHeader);
    restoreHeaderLayout->setObjectName(QStringLiteral("horizontalLayout_4"));
    restoreHeaderLayout->setSpacing(2);
    restoreHeaderLayout->setContentsMargins(2, 0, 0, 0);
    const QString restoreTip = QStringLiteral("Removed devices that are transmitting alive/status messages can be restored");
    auto* removedLabel = new QLabel(QStringLiteral("Removed Devices"), restoreHeader);
    removedLabel->setObjectName(QStringLiteral("label_Removed"));
    removedLabel->setToolTip(restoreTip);
    restoreHeaderLayout->addWidget(removedLabel);
    restoreHeaderLayout->addStretch();
    m_restoreInfo = new QToolButton(restoreHeader);
    m_restoreInfo->setObjectName(QStringLiteral("toolButton_RestoreInfo"));
    m_restoreInfo->setToolTip(restoreTip);
    m_restoreInfo->setIcon(QIcon(QStringLiteral(":/icons/appbar.information.circle.png")));
    m_restoreInfo->setAutoRaise(true);
    m_restoreInfo->setMaximumSize(18, 18);
    restoreHeaderLayout->addWidget(m_restoreInfo);
    restoreLayout->addWidget(restoreHeader);
    m_restore = deviceTree(m_restoreArea, "treeWidget_Restore");
    m_restore->setSelectionMode(QAbstractItemView::SingleSelection);
    m_restore->setTextElideMode(Qt::ElideRight);
    restoreLayout->addWidget(m_restore);
    auto* restoreButtons = new QWidget(m_restoreArea);
    restoreButtons->setObjectName(QStringLiteral("widget_RestoreButtons"));
    auto* restoreButtonsLayout = new QHBoxLayout(restoreButtons);
    restoreButtonsLayout->setObjectName(QStringLiteral("horizontalLayout"));
    restoreButtonsLayout->setSpacing(2);
    restoreButtonsLayout->setContentsMargins(0, 0, 0, 0);
    restoreButtonsLayout->addStretch();
    m_restoreButton = new QToolButton(restoreButtons);
    m_restoreButton->setObjectName(QStringLiteral("toolButton_Restore"));
    m_restoreButton->setText(QStringLiteral("Restore"));
    m_restoreButton->setToolTip(QStringLiteral("Restore Selected Device"));
    m_restoreButton->setIcon(QIcon(QStringLiteral(":/icons/redadd-device.png")));
    m_restoreButton->setIconSize(QSize(16, 16));
    m_restoreButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    restoreButtonsLayout->addWidget(m_restoreButton);
    restoreLayout->addWidget(restoreButtons);
    leftLayout->addWidget(m_restoreArea, 1);
    columnsLayout->addWidget(left, 1);

    m_stack = new QStackedWidget(columns);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    m_stack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_stack->setMinimumSize(472, 556);
    m_properties = new QWidget();
    m_properties->setObjectName(QStringLiteral("widget_Properties"));
    m_properties->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* propertiesLayout = new QHBoxLayout(m_properties);
    propertiesLayout->setObjectName(QStringLiteral("horizontalLayout_3"));
    propertiesLayout->setContentsMargins(0, 2, 2, 2);
    // The order of the two addWidget calls on the stack fixes the page numbers: 0 is the
    // properties page and 1 the add table, and the rest of the code switches by these numbers.
    m_stack->addWidget(m_properties);
    m_table = new DeviceTable();
    m_table->setObjectName(QStringLiteral("deviceTable"));
    m_stack->addWidget(m_table);
    // The top alignment keeps the stack at its preferred height instead of stretching it down the
    // whole column.
    columnsLayout->addWidget(m_stack, 3, Qt::AlignTop);
    contentsLayout->addWidget(columns);
    scroll->setWidget(contents);
    outer->addWidget(scroll);
    // Both pointers are set before the event filters are installed, because eventFilter and
    // fitContents work through them.
    m_scroll = scroll;
    m_contents = contents;
    scroll->viewport()->installEventFilter(this);
    contents->installEventFilter(this);

    m_close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_close->setObjectName(QStringLiteral("buttonBox_Close"));
    outer->addWidget(m_close);
}

// Adds up the contents, the Close button, the spacing, the margins and the frame. Until buildForm
// has set m_contents there is nothing to add up, and the frame's own hint is returned.
QSize DeviceManagerWidget::sizeHint() const
{
    if (!m_contents)
        return QFrame::sizeHint();
    const QSize contents =
        m_contents->sizeHint().expandedTo(m_contents->minimumSizeHint()).expandedTo(QSize(650, 556));
    const QMargins margins = layout()->contentsMargins();
    const int frame = 2 * frameWidth();
    // The page column's room does not follow the page shown: every family's
    // panel fits it, at worst at its smallest, so going from device to device
    // leaves the device tree and its buttons where they are. Only a page that
    // cannot fit at all widens the manager.
    const int pageColumn = std::max(kPageColumnWidth, m_stack->minimumSizeHint().width());
    // Takes out the width the stack asks for and puts the page column's in its place. With
    // contents of 900, a stack of 700 and a page column of 480, the columns need 680.
    const int columns = contents.width() - m_stack->sizeHint().width() + pageColumn;
    const int width = std::max(columns, m_contents->minimumSizeHint().width()) + margins.left() + margins.right() + frame;
    const int height = contents.height() + layout()->spacing() + m_close->sizeHint().height() + margins.top() +
                       margins.bottom() + frame;
    // The remembered size only grows, separately in width and height: once 900 wide has been
    // needed, a later need of 700 still gives 900, so the manager does not shrink when a smaller
    // page is shown.
    m_largestNeeded = m_largestNeeded.expandedTo(QSize(width, height));
    return m_largestNeeded.expandedTo(QSize(670, kPanelHeight));
}

// Takes the larger of viewport and minimum in each direction. A viewport of 600 x 700 with a
// minimum of 650 x 556 gives 650 x 700, which leaves 50 pixels to scroll sideways. An unchanged
// size is left alone, so no needless resize follows a layout request.
void DeviceManagerWidget::fitContents()
{
    const QSize size = m_scroll->viewport()->size().expandedTo(m_contents->minimumSizeHint());
    if (m_contents->size() != size)
        m_contents->resize(size);
}

// Watches two objects: a resized viewport refits the contents, and a layout request from the
// contents also makes the parent layout ask for sizeHint again. The events are only observed and
// go on to the base class, so the scroll area still handles them.
bool DeviceManagerWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_scroll)
        return QFrame::eventFilter(watched, event);
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        fitContents();
    else if (watched == m_contents && event->type() == QEvent::LayoutRequest) {
        // A new page (another device's panel, the add table) may need more room.
        updateGeometry();
        fitContents();
    }
    return QFrame::eventFilter(watched, event);
}

// Gives an empty pointer for a null item as well as for an item that is not a DeviceTreeItem, so
// callers can pass currentItem() or itemAt() unchecked.
DeviceBasePtr DeviceManagerWidget::deviceOfItem(QTreeWidgetItem* item)
{
    auto* entry = dynamic_cast<DeviceTreeItem*>(item);
    return entry ? entry->device() : DeviceBasePtr();
}

// The entry belongs to no tree yet; the caller has to add it to one, which then owns it. Entries
// must be made here, or their enabling and disabling would not move them between the trees.
DeviceTreeItem* DeviceManagerWidget::makeEntry(const DeviceBasePtr& device)
{
    auto* entry = new DeviceTreeItem(device);
    connect(entry, &DeviceTreeItem::deviceEnabledChanged, this, &DeviceManagerWidget::onDeviceEnabledChanged);
    return entry;
}

// Looks through top-level items only and returns null when the device has no entry in that tree.
DeviceTreeItem* DeviceManagerWidget::findEntry(QTreeWidget* tree, const DeviceBasePtr& device) const
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        auto* entry = dynamic_cast<DeviceTreeItem*>(tree->topLevelItem(i));
        if (entry && entry->hasDevice(device))
            return entry;
    }
    return nullptr;
}

// Nothing watches the restore tree's contents, so code that adds or takes an entry there has to
// call this afterwards; otherwise an empty area stays on screen or a filled one stays hidden.
void DeviceManagerWidget::updateRestoreVisibility()
{
    m_restoreArea->setVisible(m_restore->topLevelItemCount() > 0);
}

void DeviceManagerWidget::rebuildDeviceTrees()
{
    // Read before the trees are cleared; it is -1 when nothing was selected, and then no selection
    // is restored.
    const int row = m_devices->currentIndex().row();
    m_devices->clear();
    m_restore->clear();
    QList<QTreeWidgetItem*> enabled, removed;
    // The loop runs over a local copy, so it does not depend on the controller's list staying as
    // it is.
    const std::vector<DeviceBasePtr> devices = m_controller->deviceList().devices();
    for (const DeviceBasePtr& device : devices) {
        // A hidden device gets an entry in neither tree.
        if (device->isHidden())
            continue;
        DeviceTreeItem* entry = makeEntry(device);
        (device->getStatus().isEnabled() ? enabled : removed).append(entry);
    }
    m_devices->insertTopLevelItems(0, enabled);
    m_restore->insertTopLevelItems(0, removed);
    // A position is restored, not a device: a remembered row 2 selects whichever entry is third
    // now, and nothing when only two are left.
    if (row >= 0 && row < m_devices->topLevelItemCount())
        m_devices->setCurrentItem(m_devices->topLevelItem(row));
    if (row >= 0 && row < m_restore->topLevelItemCount())
        m_restore->setCurrentItem(m_restore->topLevelItem(row));
    updateRestoreVisibility();
    if (m_devices->topLevelItemCount() == 0)
        m_toggleView->hide();
}

// Enters the device under the devices when it is enabled and under the removed ones when it is
// not. Null and hidden devices are ignored.
void DeviceManagerWidget::onDeviceAdded(DeviceBasePtr device)
{
    if (!device || device->isHidden())
        return;
    if (m_devices->topLevelItemCount() == 0)
        m_toggleView->hide();
    // A device that already has an entry in the device tree does not get a second one.
    if (!findEntry(m_devices, device)) {
        DeviceTreeItem* entry = makeEntry(device);
        (device->getStatus().isEnabled() ? m_devices : m_restore)->addTopLevelItem(entry);
    }
    updateRestoreVisibility();
    // True only while onAddDeviceType is asking the controller for a device, so devices that turn
    // up by themselves do not replace the panel being looked at. The stack page is not switched
    // here.
    if (m_showProperties)
        showDeviceProperties(device, QString(), QString());
    updateButtons();
    refreshItemTexts();
}

void DeviceManagerWidget::onDeviceRemoved(DeviceBasePtr device)
{
    if (m_devices->topLevelItemCount() == 0)
        m_toggleView->hide();
    // The device may be listed as active or as removed, so the restore tree is searched when the
    // device tree has no entry; tree remembers which one has to give it up.
    DeviceTreeItem* entry = findEntry(m_devices, device);
    QTreeWidget* tree = m_devices;
    if (!entry) {
        entry = findEntry(m_restore, device);
        tree = m_restore;
    }
    if (entry) {
        // Taking an item out of a tree hands over its ownership, so it has to be deleted here.
        tree->takeTopLevelItem(tree->indexOfTopLevelItem(entry));
        delete entry;
    }
    updateRestoreVisibility();
    updateButtons();
    refreshItemTexts();
    // While devices remain, one of them ends up selected; with the last one gone the add table
    // comes up.
    if (m_devices->topLevelItemCount() > 0) {
        if (!m_devices->currentItem())
            m_devices->setCurrentItem(m_devices->topLevelItem(0));
    } else {
        showAddPage();
    }
}

// Clearing the selection comes first: it empties the properties panel, and it lets a click on the
// device selected before count as a change, so that onCurrentItemChanged can lead back to page 0.
// Add stays disabled while its page is showing.
void DeviceManagerWidget::showAddPage()
{
    m_devices->setCurrentItem(nullptr);
    m_stack->setCurrentIndex(1);
    m_add->setEnabled(false);
}

// Moves the same entry object between the trees, so its connection stays in place. The entry must
// have a device, as it is dereferenced without a check.
void DeviceManagerWidget::onDeviceEnabledChanged(DeviceTreeItem* item, bool enabled)
{
    if (!item || item->device()->isHidden())
        return;
    if (enabled) {
        const int at = m_restore->indexOfTopLevelItem(item);
        // An entry that is no longer in the restore tree, for instance because onRestoreDevice has
        // already moved it, gives -1 and is not added twice.
        if (at >= 0) {
            m_restore->takeTopLevelItem(at);
            m_devices->addTopLevelItem(item);
        }
        // Selects the entry only when it is the sole one and nothing is selected; with other
        // devices listed, an add page the user has opened stays open.
        if (m_devices->topLevelItemCount() == 1 && !m_devices->currentItem())
            selectFirstDevice();
    } else {
        const int at = m_devices->indexOfTopLevelItem(item);
        if (at >= 0) {
            m_devices->takeTopLevelItem(at);
            if (item->device()->typeId() == kAuxCompassType) {
                // Its entry comes back with the device's next announcement.
                delete item;
            } else {
                m_restore->addTopLevelItem(item);
            }
        }
    }
    updateRestoreVisibility();
    updateButtons();
}

// Selecting goes through onCurrentItemChanged, which builds the panel and leaves the add page;
// without devices the add page is shown instead.
void DeviceManagerWidget::selectFirstDevice()
{
    if (m_devices->topLevelItemCount() == 0)
        showAddPage();
    else
        m_devices->setCurrentItem(m_devices->topLevelItem(0));
}

// A null current item empties the panel but leaves the page alone, which showAddPage relies on
// when it clears the selection. A real item leaves the add page and makes Add available again.
void DeviceManagerWidget::onCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    showDeviceProperties(deviceOfItem(current), QString(), QString());
    if (current && m_stack->currentIndex() == 1) {
        m_stack->setCurrentIndex(0);
        m_add->setEnabled(true);
    }
}

// Brings up a device's panel and, if tabName is given, one of its tabs. It does not switch the
// stack page; callers that need the panel in front do that themselves.
void DeviceManagerWidget::showDeviceProperties(const DeviceBasePtr& device, const QString& tabName,
                                               const QString& focusName)
{
    // The panel is rebuilt only for a different device; asking again for the one shown keeps the
    // panel and what was entered in it, and goes on to the tab selection.
    if (device != m_currentDevice) {
        QLayout* layout = m_properties->layout();
        // takeAt hands over the layout item but not the widget, so both are disposed of. The
        // widget is hidden at once and deleted later, so a call coming from inside the old panel
        // does not destroy it while its code is running.
        while (QLayoutItem* item = layout->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
        // Both a null device and a type without a panel end up with the label instead.
        QWidget* panel = device ? createPropertiesPanel(device, m_properties) : nullptr;
        if (panel) {
            layout->addWidget(panel);
            layout->setAlignment(panel, Qt::AlignTop);
        } else {
            auto* label = new QLabel(QStringLiteral("No Properties Available"), m_properties);
            label->setObjectName(QStringLiteral("label_NoProperties"));
            label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
            layout->addWidget(label);
        }
        if (device) {
            DeviceTreeItem* entry = findEntry(m_devices, device);
            if (entry && entry != m_devices->currentItem()) {
                // The tree's signals are held back because m_currentDevice still names the old
                // device here: onCurrentItemChanged would call back into this method, find the
                // device different and build a second panel.
                const QSignalBlocker block(m_devices);
                m_devices->setCurrentItem(entry);
            }
        }
        // Must be set before updateViewButton, which asks about m_currentDevice.
        m_currentDevice = device;
        if (device && hasDeviceViews(device->typeId())) {
            updateViewButton();
            m_toggleView->show();
        } else {
            m_toggleView->hide();
        }
    }
    if (!tabName.isEmpty()) {
        // An old panel waiting for its deletion is still a child here, so the loop goes through
        // all children instead of stopping at the first one with tabs.
        for (QWidget* child : m_properties->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            auto* tabs = child->findChild<QTabWidget*>();
            if (!tabs)
                continue;
            QWidget* page = tabs->findChild<QWidget*>(tabName);
            // The search by object name reaches into nested widgets too; indexOf is -1 for one
            // that is not itself a page, and that one is passed over.
            if (page && tabs->indexOf(page) >= 0) {
                tabs->setCurrentWidget(page);
                // The page is made current first, so that the field is visible when it takes the
                // focus. The Tab reason makes a line edit select its text, ready to be
                // overwritten.
                if (!focusName.isEmpty())
                    if (QWidget* focus = page->findChild<QWidget*>(focusName))
                        focus->setFocus(Qt::TabFocusReason);
            }
        }
    }
    updateButtons();
}

// Unlike a plain showDeviceProperties, this also brings the properties page to the front and ends
// the add state.
void DeviceManagerWidget::onDeviceProperties(DeviceBasePtr device)
{
    showDeviceProperties(device, QString(), QString());
    m_stack->setCurrentIndex(0);
    m_add->setEnabled(true);
}

// Without a view query the device counts as having no view. Callers make sure that m_currentDevice
// is set.
void DeviceManagerWidget::updateViewButton()
{
    const bool hasView = m_hasView && m_hasView(m_currentDevice);
    m_toggleView->setText(hasView ? QStringLiteral("Remove View") : QStringLiteral("Add View"));
    m_toggleView->setIcon(QIcon(hasView ? QStringLiteral(":/icons/minus.png") : QStringLiteral(":/icons/plus.png")));
}

// Works out the states afresh from the trees, so it can be called at any time and as often as
// needed.
void DeviceManagerWidget::updateButtons()
{
    // An auxiliary compass that is an AHRS unit stays: its sonar's attitude comes from it.
    const DeviceBasePtr current = deviceOfItem(m_devices->currentItem());
    const bool ahrsOnPort = current && current->typeId() == TypeAuxCompass && identifiedAsAhrs(current);
    m_remove->setEnabled(m_devices->currentItem() != nullptr && !ahrsOnPort);
    m_removeAll->setEnabled(m_devices->topLevelItemCount() > 0);
    const DeviceBasePtr restorable = deviceOfItem(m_restore->currentItem());
    // Being selected is not enough: an entry whose device is enabled already leaves the button
    // grey.
    m_restoreButton->setEnabled(restorable && !restorable->getStatus().isEnabled());
    // Cancel is offered only when there is a device to go back to.
    m_table->setCancelVisible(m_devices->topLevelItemCount() > 0);
}

// Goes through all entries of both trees, not only the one that has just come or gone.
void DeviceManagerWidget::refreshItemTexts()
{
    for (QTreeWidget* tree : {m_devices, m_restore})
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (auto* entry = dynamic_cast<DeviceTreeItem*>(tree->topLevelItem(i)))
                entry->refreshText();
}

void DeviceManagerWidget::on_toolButton_Remove_clicked()
{
    onRemoveDevice();
}

// Works on the current item of the device tree, for the button and the context menu alike.
void DeviceManagerWidget::onRemoveDevice()
{
    auto* entry = dynamic_cast<DeviceTreeItem*>(m_devices->currentItem());
    if (!entry)
        return;
    // Taken before the question is asked: devices can come and go while the box is open, and the
    // entry may be gone by the time it is answered. Nothing below the question uses the entry.
    const DeviceBasePtr device = entry->device();
    if (!m_confirm(QStringLiteral("Remove Selected Device"),
                   QStringLiteral("Are you sure you want to remove %1?").arg(entry->text(0))))
        return;
    if (!device)
        return;
    // A device that can be controlled is removed through the controller; for others only the
    // request to disable it is emitted.
    if (device->canControl())
        m_controller->OnRemoveDevice(device);
    else
        emit disableDevice(device);
}

// The trees are not touched here; their entries move or go as the device list and the entries
// report it.
void DeviceManagerWidget::on_toolButton_RemoveAll_clicked()
{
    if (m_confirm(QStringLiteral("Remove All Devices"), QStringLiteral("Are you sure you want to remove all devices?")))
        m_controller->OnRemoveAllDevices();
}

void DeviceManagerWidget::on_toolButton_Restore_clicked()
{
    onRestoreDevice();
}

void DeviceManagerWidget::onRestoreDevice()
{
    QTreeWidgetItem* item = m_restore->currentItem();
    const DeviceBasePtr device = deviceOfItem(item);
    if (device) {
        // The entry is moved before restoreDevice is emitted. When the device then reports itself
        // enabled, onDeviceEnabledChanged no longer finds the entry in the restore tree and leaves
        // it where it is.
        m_restore->takeTopLevelItem(m_restore->indexOfTopLevelItem(item));
        m_devices->addTopLevelItem(item);
        updateRestoreVisibility();
        if (!m_devices->currentItem())
            m_devices->setCurrentItem(item);
        emit restoreDevice(device);
    }
    updateButtons();
}

void DeviceManagerWidget::onRestoreItemChanged(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    m_restoreButton->setEnabled(current != nullptr);
}

// Asks the query again at the moment of the click and does not go by the button's text, which may
// be out of date.
void DeviceManagerWidget::on_toolButton_ToggleDeviceView_clicked()
{
    if (m_hasView && m_hasView(m_currentDevice))
        emit removeDeviceView(m_currentDevice);
    else
        emit addNewDeviceView(m_currentDevice);
}

// The argument is ignored; the button follows what the query says about the device shown.
void DeviceManagerWidget::onShowingViews(int)
{
    if (m_currentDevice)
        updateViewButton();
}

void DeviceManagerWidget::onDeviceTreeMenu(const QPoint& pos)
{
    const DeviceBasePtr device = deviceOfItem(m_devices->itemAt(pos));
    // No menu for empty space, nor for a device that is neither enabled nor controllable.
    if (!device || !(device->getStatus().isEnabled() || device->canControl()))
        return;
    QMenu menu(this);
    menu.addAction(QStringLiteral("Remove"), this, &DeviceManagerWidget::onRemoveDevice);
    // The position is relative to the tree's viewport, so the viewport has to map it. exec returns
    // once the menu has closed, which is why the menu can live on the stack.
    menu.exec(m_devices->viewport()->mapToGlobal(pos));
}

// Shows the hint on a click as well as on hovering; it disappears once the pointer leaves the
// button's rectangle.
void DeviceManagerWidget::on_toolButton_RestoreInfo_released()
{
    QToolTip::showText(m_restoreInfo->mapToGlobal(QPoint(0, 0)), m_restoreInfo->toolTip(), m_restoreInfo,
                       m_restoreInfo->rect());
}

void DeviceManagerWidget::onShowAddDevices()
{
    showAddPage();
}

void DeviceManagerWidget::onAddDeviceType(DeviceType type, bool showProperties)
{
    // The flag reaches onDeviceAdded only if DeviceAdded arrives during the OnAddDevice call. It
    // is cleared straight after, so that a device appearing later by itself does not open its
    // panel.
    m_showProperties = showProperties;
    m_controller->OnAddDevice(static_cast<EDeviceTypeID>(type.id()));
    m_showProperties = false;
}

// With no device listed, selectFirstDevice goes back to the add page, so closing the table then
// leaves it showing and Add disabled.
void DeviceManagerWidget::onAddDevicesClosed()
{
    m_stack->setCurrentIndex(0);
    m_add->setEnabled(true);
    if (!m_devices->currentItem())
        selectFirstDevice();
}

void DeviceManagerWidget::onCloseWidget()
{
    // Showing no device discards the panel and clears m_currentDevice, so asking for the same
    // device later builds a new panel instead of taking it as already shown.
    showDeviceProperties(DeviceBasePtr(), QString(), QString());
    emit aboutToClose(this);
    close();
}

// Also covers a close that does not come from the Close button, so listeners hear of it either
// way.
void DeviceManagerWidget::closeEvent(QCloseEvent* event)
{
    emit aboutToClose(this);
    event->accept();
}

} // namespace gui
