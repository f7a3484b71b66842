/*
 * Builds the add-device page and refills it from a catalogue copied once at construction. Showing
 * the page, or removing a device while it is visible, runs one fixed sequence: category combo,
 * then cells, then filter. The cells report back by signal: a toggle decides whether the Add
 * button is enabled, and a double-click leaves as addDevice followed by closeWidget. No device is
 * created here; the chosen types are emitted and the receiver does the adding. The controller
 * serves for counting devices and for hearing of removals, so the table also fills without one.
 */
#include "framework/manager/DeviceTable.h"

#include "framework/base/DeviceCatalogue.h"
#include "framework/controller/DeviceController.h"
#include "framework/manager/DeviceTableGroup.h"
#include "framework/manager/DeviceTableItem.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTabWidget>
#include <QVBoxLayout>

#include <map>

namespace gui {

namespace {
// Serves both as the combo's first entry and as the value the filter compares with, so the two
// cannot drift apart.
const QString kAll = QStringLiteral("All");
}

DeviceTable::DeviceTable(QWidget* parent) : QWidget(parent), m_catalogue(DeviceCatalogue().types())
{
    // Must come before the connections, since it creates the combo and the buttons they name.
    buildForm();
    connect(m_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DeviceTable::onDisplayTypeChanged);
    connect(m_add, &QPushButton::clicked, this, &DeviceTable::on_pushButton_DeviceAdd_clicked);
    connect(m_cancel, &QPushButton::clicked, this, &DeviceTable::on_pushButton_Cancel_clicked);
}

void DeviceTable::buildForm()
{
    setObjectName(QStringLiteral("DeviceTable"));
    setWindowTitle(QStringLiteral("Form"));
    resize(470, 542);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setContentsMargins(0, 0, 0, 0);
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabWidget"));
    tabs->setUsesScrollButtons(false);
    // The tab widget holds a single page, so its bar stays hidden and the page title is not seen.
    tabs->setTabBarAutoHide(true);
    auto* tab = new QWidget();
    tab->setObjectName(QStringLiteral("tab"));
    tabs->addTab(tab, QStringLiteral("Page"));
    outer->addWidget(tabs);
    auto* page = new QVBoxLayout(tab);
    page->setObjectName(QStringLiteral("verticalLayout_3"));
    page->setContentsMargins(9, 9, 9, 9);

    auto* row = new QWidget(tab);
    row->setObjectName(QStringLiteral("deviceTypeRow"));
    row->setFixedHeight(32);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setObjectName(QStringLiteral("horizontalLayout_6"));
    rowLayout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("Select device(s) to add"), row);
    label->setObjectName(QStringLiteral("deviceLabel"));
    rowLayout->addWidget(label);
    rowLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_combo = new QComboBox(row);
    m_combo->setObjectName(QStringLiteral("deviceTypeCombo"));
    rowLayout->addWidget(m_combo);
    page->addWidget(row);

    m_scroll = new QScrollArea(tab);
    m_scroll->setObjectName(QStringLiteral("scrollArea"));
    m_scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_scroll->setAutoFillBackground(true);
    m_scroll->setWidgetResizable(true);
    auto* contents = new QWidget();
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents_2"));
    contents->setGeometry(0, 0, 446, 442);
    contents->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* contentsLayout = new QVBoxLayout(contents);
    contentsLayout->setObjectName(QStringLiteral("verticalLayout"));
    contentsLayout->setSpacing(0);
    contentsLayout->setContentsMargins(0, 0, 0, 0);
    m_groupList = new QWidget(contents);
    m_groupList->setObjectName(QStringLiteral("groupList"));
    auto* groups = new QVBoxLayout(m_groupList);
    groups->setObjectName(QStringLiteral("verticalLayout_4"));
    groups->setSpacing(10);
    groups->setContentsMargins(4, 2, 4, 2);
    contentsLayout->addWidget(m_groupList);
    m_scroll->setWidget(contents);
    page->addWidget(m_scroll);

    auto* bar = new QWidget(tab);
    bar->setObjectName(QStringLiteral("buttonBar_2"));
    bar->setFixedHeight(32);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setObjectName(QStringLiteral("horizontalLayout_9"));
    barLayout->setContentsMargins(0, 2, 0, 2);
    barLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    barLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_add = new QPushButton(QStringLiteral("Add"), bar);
    m_add->setObjectName(QStringLiteral("pushButton_DeviceAdd"));
    // Nothing is ticked yet; onDeviceSelected enables the button once a cell is.
    m_add->setEnabled(false);
    barLayout->addWidget(m_add);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), bar);
    m_cancel->setObjectName(QStringLiteral("pushButton_Cancel"));
    barLayout->addWidget(m_cancel);
    page->addWidget(bar);
}

void DeviceTable::setController(DeviceController* controller)
{
    // Without this, removals from the former controller's list would go on rebuilding the table.
    // The former controller must still exist at this point, because its list is fetched to
    // disconnect from it.
    if (m_controller)
        disconnect(&m_controller->deviceList(), nullptr, this, nullptr);
    m_controller = controller;
    // Only the combo is refilled here; the cells are built when the table is shown.
    rebuildCategoryCombo();
    if (m_controller)
        connect(&m_controller->deviceList(), &DeviceList::DeviceRemoved, this, &DeviceTable::onDeviceRemoved);
}

void DeviceTable::setCancelVisible(bool visible)
{
    m_cancel->setVisible(visible);
}

// An unfilled combo has empty text, which counts as All, so the first fill starts with every
// category visible.
QString DeviceTable::currentCategory() const
{
    const QString text = m_combo->currentText();
    return text.isEmpty() ? kAll : text;
}

// Deletes the old cells at once and builds new, unticked ones. It must therefore not run while one
// of those cells is still emitting a signal, as the cell goes on using its button afterwards.
void DeviceTable::rebuildTable()
{
    QLayout* layout = m_groupList->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        // A layout item does not own its widget, so both have to be deleted.
        delete item->widget();
        delete item;
    }
    std::map<QString, DeviceTableGroup*> groups;
    const std::vector<DeviceType> catalogue = m_catalogue;
    // With a controller set, a type is offered while its count is below its maximum: 1 of 2 keeps
    // the cell, 2 of 2 drops it, and a maximum of 0 is never offered. The unsigned cast turns -1
    // into the largest value, which no device count reaches.
    for (const DeviceType& type : catalogue) {
        if (!type.enabled())
            continue;
        // A maximum of -1 never limits.
        if (m_controller && static_cast<unsigned>(m_controller->deviceList().countOfType(type.id())) >=
                                static_cast<unsigned>(type.maximumCount()))
            continue;
        // The reference binds to the map's slot, which is null on first use, so assigning it also
        // records the new box. Boxes appear in the order their categories first occur, not in the
        // map's sorted order: types of categories B, A, B give two boxes, B above A.
        DeviceTableGroup*& group = groups[type.category()];
        if (!group) {
            group = new DeviceTableGroup(type.category(), 4, m_groupList);
            static_cast<QVBoxLayout*>(layout)->addWidget(group, 0, Qt::AlignLeft | Qt::AlignTop);
        }
        auto* item = new DeviceTableItem(type, group);
        connect(item, &DeviceTableItem::addDevice, this, &DeviceTable::onAddDevice);
        connect(item, &DeviceTableItem::selectChanged, this, &DeviceTable::onDeviceSelected);
        group->addItem(item);
    }
    // The new cells are unticked, so this turns the Add button off again after a rebuild.
    onDeviceSelected();
}

// Refills the combo and keeps the user's choice if that category still exists. Maximum counts are
// not considered here, so a category whose types are all used up stays selectable with no box to
// show.
void DeviceTable::rebuildCategoryCombo()
{
    const QString remembered = currentCategory();
    QStringList categories;
    for (const DeviceType& type : m_catalogue)
        if (type.enabled() && !categories.contains(type.category()))
            categories.append(type.category());
    // Clearing and refilling move the current index, which would run the filter on a half-filled
    // combo. Callers that need the filter apply it themselves afterwards.
    const QSignalBlocker block(m_combo);
    m_combo->clear();
    m_combo->addItem(kAll);
    m_combo->addItems(categories);
    const int index = m_combo->findText(remembered);
    // A remembered category that is gone gives -1, which falls back to All at index 0.
    m_combo->setCurrentIndex(index < 0 ? 0 : index);
}

// Hides whole boxes but leaves their cells' ticks alone. A type ticked under one category is still
// counted and added after the user switches to another.
void DeviceTable::applyCategoryFilter()
{
    const QString category = currentCategory();
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (DeviceTableGroup* group : m_groupList->findChildren<DeviceTableGroup*>())
        group->setVisible(category == kAll || category == group->title());
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// Walks the layouts instead of searching for cells, so the result follows the order on screen:
// boxes from the top, cells row by row. The name groupGrid is the one DeviceTableGroup gives its
// grid; if the two differed, the list would be empty and the Add button would never be enabled.
QList<DeviceTableItem*> DeviceTable::items() const
{
    QList<DeviceTableItem*> result;
    QLayout* layout = m_groupList->layout();
    for (int i = 0; i < layout->count(); ++i)
        if (QWidget* group = layout->itemAt(i)->widget())
            for (QWidget* grid : group->findChildren<QWidget*>(QStringLiteral("groupGrid"), Qt::FindDirectChildrenOnly)) {
                QLayout* cells = grid->layout();
                for (int c = 0; c < cells->count(); ++c)
                    if (auto* item = qobject_cast<DeviceTableItem*>(cells->itemAt(c)->widget()))
                        result.append(item);
            }
    return result;
}

void DeviceTable::onDisplayTypeChanged(int)
{
    applyCategoryFilter();
}

void DeviceTable::onAddDevice(DeviceType device)
{
    emit addDevice(device, true);
    emit closeWidget();
}

void DeviceTable::onDeviceSelected()
{
    bool any = false;
    for (DeviceTableItem* item : items())
        any = any || item->isChecked();
    m_add->setEnabled(any);
}

// A removal can bring a type back below its maximum, so the cells are rebuilt, which also drops
// the current ticks. A hidden table skips this because showEvent rebuilds everything anyway.
void DeviceTable::onDeviceRemoved(DeviceBasePtr)
{
    if (!isVisible())
        return;
    rebuildCategoryCombo();
    rebuildTable();
    applyCategoryFilter();
}

void DeviceTable::on_pushButton_DeviceAdd_clicked()
{
    // The types are copied out before anything is emitted, so a receiver that causes a rebuild
    // cannot pull the cells away from under the loop.
    std::vector<DeviceType> chosen;
    for (DeviceTableItem* item : items())
        if (item->isChecked())
            chosen.push_back(item->deviceType());
    // Only the last type asks for its properties to be shown: three chosen types go out with
    // false, false, true.
    for (size_t i = 0; i < chosen.size(); ++i)
        emit addDevice(chosen[i], i + 1 == chosen.size());
    emit closeWidget();
}

void DeviceTable::on_pushButton_Cancel_clicked()
{
    emit closeWidget();
}

// The order matters: the filter reads the combo and works on the boxes, so both must be rebuilt
// first. Ticks from an earlier showing do not survive.
void DeviceTable::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    rebuildCategoryCombo();
    rebuildTable();
    applyCategoryFilter();
    for (DeviceTableItem* item : items())
        item->setChecked(false);
}

} // namespace gui
