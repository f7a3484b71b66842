/*
 * Builds the panel in code and ties its controls to the scene's settings. The constructor makes
 * the widgets, binds the on_ slots to them by object name and only then fills them, so the fill
 * methods block the signals of what they fill. User actions go the other way: a slot writes to the
 * settings, calls a setter of the scene, or asks the view that shows the scene to add or remove a
 * device. Signals from the scene and the device list make the panel refill its lists.
 */
#include "devices/scene/panel/DeviceSceneProps.h"

#include "devices/scene/model/DeviceScene.h"

#include "framework/base/DeviceFactory.h"
#include "framework/controller/DeviceList.h"

#include "views/ViewController.h"
#include "views/ViewFrame.h"

#include <logger/Log.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace gui {

namespace {

// The tab the next panel opens on: the one the last panel showed.
int& rememberedTab()
{
    static int tab = 0;
    return tab;
}

// Carries the device with its row. fillDeviceLists leaves some devices out, so a row number cannot
// be turned back into an index of the device list. The shared pointer keeps the device alive as
// long as the row exists.
class SceneDeviceItem : public QListWidgetItem {
public:
    SceneDeviceItem(DeviceBasePtr device, const QString& text) : QListWidgetItem(text), m_device(std::move(device)) {}
    const DeviceBasePtr& device() const { return m_device; }

private:
    DeviceBasePtr m_device;
};

DeviceBasePtr currentDevice(QListWidget* list)
{
    auto* item = dynamic_cast<SceneDeviceItem*>(list->currentItem());
    return item ? item->device() : nullptr;
}

// The grid and frame whose view shows the scene device.
views::ViewController* gridShowing(const DeviceBasePtr& scene, views::ViewFrame*& frame)
{
    frame = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // findChildren searches below a widget but leaves out the widget itself, so a top-level
        // window that is a grid has to be added by hand.
        QList<views::ViewController*> grids = top->findChildren<views::ViewController*>();
        if (auto* self = qobject_cast<views::ViewController*>(top))
            grids.prepend(self);
        // The condition assigns and tests at once: frame ends as the frame found in the returned
        // grid, or as null when the loops run out.
        for (views::ViewController* grid : grids)
            if ((frame = grid->findFrameForDevice(scene)))
                return grid;
    }
    return nullptr;
}

// "eOpenTopoData" -> "Open Topo Data".
QString spacedKey(QString key)
{
    if (key.startsWith(QLatin1Char('e')))
        key.remove(0, 1);
    QString out;
    for (int i = 0; i < key.size(); ++i) {
        // No space goes before the first letter. Neighbouring capitals are split too: "eMyAPI"
        // would give "My A P I".
        if (i > 0 && key.at(i).isUpper())
            out += QLatin1Char(' ');
        out += key.at(i);
    }
    return out;
}

QWidget* sized(QWidget* w, int minHeight)
{
    w->setMinimumHeight(minHeight);
    return w;
}

} // namespace

// The question is passed in as a function, so a caller can answer it without a message box on
// screen. scene must not be null, as it is used without a check.
DeviceSceneProps::DeviceSceneProps(std::shared_ptr<DeviceScene> scene, QWidget* parent, Confirm confirm)
    : QWidget(parent), m_scene(std::move(scene)), m_confirm(std::move(confirm))
{
    // Calling an empty std::function throws, so a default is put in its place before any slot can
    // run.
    if (!m_confirm)
        m_confirm = [](QWidget* p, const QString& title, const QString& text) {
            return QMessageBox::question(p, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
        };
    buildForm();
    // Binds a slot on_X_signal to the child whose object name is X. The children must already
    // exist under their names, so buildForm comes first. Renaming a widget or a slot on one side
    // only breaks the link without a compile error.
    QMetaObject::connectSlotsByName(this);
    m_tabs->setCurrentIndex(rememberedTab());
    connect(m_scene.get(), &DeviceScene::deviceAddedToScene, this, &DeviceSceneProps::onSceneDevicesUpdated);
    connect(m_scene.get(), &DeviceScene::deviceRemovedFromScene, this, &DeviceSceneProps::onSceneDevicesUpdated);
    if (DeviceList* list = m_scene->deviceList()) {
        connect(list, &DeviceList::DeviceAdded, this, &DeviceSceneProps::onDeviceListChanged);
        connect(list, &DeviceList::DeviceRemoved, this, &DeviceSceneProps::onDeviceListChanged);
        connect(list, &DeviceList::DisableDevice, this, &DeviceSceneProps::onDeviceListChanged);
        connect(list, &DeviceList::RestoreDevice, this, &DeviceSceneProps::onDeviceListChanged);
    }
    fillDeviceLists();
    {
        const devset::DeviceSceneSettings& s = m_scene->settings();
        const QSignalBlocker b1(m_showWater), b2(m_showSkybox), b3(m_showSeafloor);
        m_showWater->setChecked(s.showWater);
        m_showSkybox->setChecked(s.showSkybox);
        m_showSeafloor->setChecked(s.showSeafloor);
    }
    fillTargetList();
    fillTerrainControls();
}

// The body runs before QWidget deletes its children, so m_tabs is still there. With several panels
// open, the last one destroyed sets the tab.
DeviceSceneProps::~DeviceSceneProps() { rememberedTab() = m_tabs->currentIndex(); }

// The object names are part of the wiring, as connectSlotsByName finds the controls by them. The
// two pages are made without a parent; addTab hands them to the tab widget.
void DeviceSceneProps::buildForm()
{
    setObjectName(QStringLiteral("DeviceSceneProps"));
    setWindowTitle(tr("Form"));
    resize(554, 559);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(2);
    outer->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    m_tabs->setIconSize(QSize(12, 12));
    outer->addWidget(m_tabs);

    auto* display = new QWidget;
    display->setObjectName(QStringLiteral("tabDisplay"));
    auto* displayLayout = new QVBoxLayout(display);
    auto* visibility = new QGroupBox(tr("Visability Options"), display);
    visibility->setObjectName(QStringLiteral("groupBox_visibility"));
    auto* visGrid = new QGridLayout(visibility);
    m_showWater = new QCheckBox(tr("Show water surface"), visibility);
    m_showWater->setObjectName(QStringLiteral("checkBox_showWaterGrid"));
    m_showSeafloor = new QCheckBox(tr("Show seafloor"), visibility);
    m_showSeafloor->setObjectName(QStringLiteral("checkBox_showSeafloor"));
    m_showSkybox = new QCheckBox(tr("Show skybox"), visibility);
    m_showSkybox->setObjectName(QStringLiteral("checkBox_showSkybox"));
    visGrid->addWidget(m_showWater, 0, 0);
    visGrid->addWidget(m_showSeafloor, 0, 1);
    visGrid->addWidget(m_showSkybox, 1, 0);
    displayLayout->addWidget(visibility);

    auto* devices = new QGroupBox(tr("Devices"), display);
    devices->setObjectName(QStringLiteral("groupBox"));
    auto* grid = new QGridLayout(devices);
    auto* availableLabel = new QLabel(tr("Available Devices:"), devices);
    availableLabel->setObjectName(QStringLiteral("label_AvailableDevices"));
    m_available = new QListWidget(devices);
    m_available->setObjectName(QStringLiteral("listWidget_AvailableDevices"));
    sized(m_available, 100);
    m_add = new QPushButton(tr("->"), devices);
    m_add->setObjectName(QStringLiteral("pushButton_AddDevice"));
    m_add->setMaximumWidth(24);
    m_remove = new QPushButton(tr("<-"), devices);
    m_remove->setObjectName(QStringLiteral("pushButton_RemoveDevice"));
    m_remove->setMaximumWidth(24);
    auto* sceneLabel = new QLabel(tr("Scene Devices:"), devices);
    sceneLabel->setObjectName(QStringLiteral("label_SceneDevices"));
    m_inScene = new QListWidget(devices);
    m_inScene->setObjectName(QStringLiteral("listWidget_SceneDevices"));
    sized(m_inScene, 100);
    auto* targetLabel = new QLabel(tr("Target Device"), devices);
    targetLabel->setObjectName(QStringLiteral("label_TargetDevice"));
    m_target = new QComboBox(devices);
    m_target->setObjectName(QStringLiteral("comboBox_TargetDevice"));
    sized(m_target, 24);
    grid->addWidget(availableLabel, 1, 0);
    // Both lists span rows 2 to 5. The arrow buttons take rows 3 and 4 between them, and the
    // stretching spacers in rows 2 and 5 hold the buttons at mid-height.
    grid->addWidget(m_available, 2, 0, 4, 1);
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1, 1, 2);
    grid->addWidget(m_add, 3, 1, 1, 2);
    grid->addWidget(m_remove, 4, 1, 1, 2);
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 5, 1, 1, 2);
    grid->addWidget(sceneLabel, 1, 3);
    grid->addWidget(m_inScene, 2, 3, 4, 1);
    grid->addWidget(targetLabel, 7, 0);
    grid->addWidget(m_target, 7, 3);
    displayLayout->addWidget(devices);
    displayLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_tabs->addTab(display, tr("Display"));

    auto* terrain = new QWidget;
    terrain->setObjectName(QStringLiteral("tabTerrain"));
    auto* terrainLayout = new QVBoxLayout(terrain);
    auto* seafloor = new QGroupBox(tr("Seafloor"), terrain);
    seafloor->setObjectName(QStringLiteral("groupBox_elevation"));
    auto* seafloorGrid = new QGridLayout(seafloor);
    auto* depthLabel = new QLabel(tr("Default depth:"), seafloor);
    depthLabel->setObjectName(QStringLiteral("label"));
    m_depth = new QDoubleSpinBox(seafloor);
    m_depth->setObjectName(QStringLiteral("doubleSpinBox_SeafloorDepth"));
    // A new spin box holds 0, so this raises it to 1 and emits valueChanged. No slot is bound yet,
    // so the stored depth is not overwritten.
    m_depth->setRange(1.0, 300.0);
    sized(m_depth, 24);
    auto* updatesLabel = new QLabel(tr("Seafloor updates:"), seafloor);
    updatesLabel->setObjectName(QStringLiteral("label_2"));
    m_updates = new QComboBox(seafloor);
    m_updates->setObjectName(QStringLiteral("comboBox_SeafloorUpdates"));
    sized(m_updates, 24);
    seafloorGrid->addWidget(depthLabel, 0, 0);
    seafloorGrid->addWidget(m_depth, 0, 1);
    seafloorGrid->addWidget(updatesLabel, 1, 0);
    seafloorGrid->addWidget(m_updates, 1, 1);
    terrainLayout->addWidget(seafloor);
    auto* elevations = new QGroupBox(tr("Elevations"), terrain);
    elevations->setObjectName(QStringLiteral("groupBox_2"));
    auto* elevationGrid = new QGridLayout(elevations);
    auto* sourceLabel = new QLabel(tr("Source (API):"), elevations);
    sourceLabel->setObjectName(QStringLiteral("label_elevationSource"));
    sourceLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_elevationSource = new QComboBox(elevations);
    m_elevationSource->setObjectName(QStringLiteral("comboBox_elevationSource"));
    m_elevationSource->setMinimumWidth(160);
    auto* reset = new QPushButton(tr("Reset Elevations"), elevations);
    reset->setObjectName(QStringLiteral("pushButton_resetElevations"));
    reset->setMinimumWidth(200);
    elevationGrid->addWidget(sourceLabel, 0, 0);
    elevationGrid->addWidget(m_elevationSource, 0, 1);
    elevationGrid->addWidget(reset, 1, 1);
    terrainLayout->addWidget(elevations);
    terrainLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_tabs->addTab(terrain, tr("Terrain"));
}

// Rebuilds both lists by going through the device list in its order and putting each device in one
// list, the other or neither. A device shows up only if the device list holds it, even when it is
// in the scene.
void DeviceSceneProps::fillDeviceLists()
{
    // Clearing and reselecting would otherwise emit itemSelectionChanged, whose slots enable the
    // buttons.
    const QSignalBlocker blockAvailable(m_available);
    const QSignalBlocker blockScene(m_inScene);
    // Read before clear, which deletes the items; these copies keep the devices for the comparison
    // below.
    const DeviceBasePtr wasAvailable = currentDevice(m_available);
    const DeviceBasePtr wasInScene = currentDevice(m_inScene);
    m_available->clear();
    m_inScene->clear();
    m_add->setEnabled(false);
    m_remove->setEnabled(false);
    const std::vector<DeviceBasePtr> listed =
        m_scene->deviceList() ? m_scene->deviceList()->devices() : std::vector<DeviceBasePtr>();
    const std::vector<DeviceBasePtr>& inScene = m_scene->sceneDevices();
    for (const DeviceBasePtr& device : listed) {
        if (!device || device == m_scene)
            continue;
        QListWidget* list = nullptr;
        // Being in the scene decides first, so such a device is listed there whatever
        // canShowInScene says of its type.
        if (std::find(inScene.begin(), inScene.end(), device) != inScene.end())
            list = m_inScene;
        else if (canShowInScene(device->typeId()))
            list = m_available;
        if (!list)
            continue;
        list->addItem(new SceneDeviceItem(device, deviceDisplayName(device)));
        // A selection survives only within its own list: a device that was selected as available
        // and has since entered the scene is not selected on the other side. With signals blocked,
        // the button has to be enabled by hand.
        if (device == (list == m_inScene ? wasInScene : wasAvailable)) {
            list->setCurrentRow(list->count() - 1);
            (list == m_inScene ? m_remove : m_add)->setEnabled(true);
        }
    }
}

// Row 0 is the free camera and row n is scene device n - 1. The slot for this combo box relies on
// that, so no device may be skipped here.
void DeviceSceneProps::fillTargetList()
{
    // Unblocked, clear would report index -1 and the first addItem index 0, and the slot would
    // drop the scene's target each time.
    const QSignalBlocker block(m_target);
    m_target->clear();
    m_target->addItem(QStringLiteral("None (Free Camera)"));
    const devset::DeviceSceneSettings& s = m_scene->settings();
    int current = 0;
    int row = 0;
    for (const DeviceBasePtr& device : m_scene->sceneDevices()) {
        ++row;
        m_target->addItem(deviceDisplayName(device));
        // The first match wins, since current is 0 only until then: with devices A, B, C and B as
        // target it becomes 2. A target that is not in the scene leaves row 0 shown, while the
        // settings keep it.
        if (current == 0 && std::int64_t(device->getDeviceID()) == s.targetId && device->typeId() == s.targetType)
            current = row;
    }
    m_target->setCurrentIndex(current);
}

void DeviceSceneProps::fillTerrainControls()
{
    const devset::DeviceSceneSettings& s = m_scene->settings();
    {
        const QSignalBlocker block(m_updates);
        m_updates->clear();
        // The row number doubles as the enum value, here and in the slot that casts it back, so
        // the rows must stay in the order of the enum.
        m_updates->addItems({QStringLiteral("Default depth"), QStringLiteral("Max depth registered"),
                             QStringLiteral("Localised updates")});
        m_updates->setCurrentIndex(int(s.terrainMorph));
    }
    {
        const QSignalBlocker block(m_depth);
        m_depth->setRange(1.0, 300.0);
        // setValue clamps to the range: a stored 500 shows as 300. As the signal is blocked, the
        // settings keep 500 until the user changes the box.
        m_depth->setValue(s.seafloorDepth);
    }
    const QSignalBlocker block(m_elevationSource);
    m_elevationSource->clear();
    SYS_LOG(debug) << "3D scene panel: elevation sources from ElevationSettings::EElevationSource";
    // Again the row number is used as the enum value, so a new source needs its key at the
    // matching place and a wider check in the slot.
    for (const char* key : {"eNone", "eOpenTopoData", "eGoogle"})
        m_elevationSource->addItem(spacedKey(QString::fromLatin1(key)));
    m_elevationSource->setCurrentIndex(int(s.elevationSource));
}

// The argument goes unused because everything is read afresh. The target list is built from the
// scene's devices, so it is refilled here but not in onDeviceListChanged.
void DeviceSceneProps::onSceneDevicesUpdated(DeviceBasePtr)
{
    fillDeviceLists();
    fillTargetList();
}

void DeviceSceneProps::onDeviceListChanged(DeviceBasePtr) { fillDeviceLists(); }

// Qt emits clicked for the user's clicks but not for setChecked, so filling the panel cannot write
// back. The renderer reads these flags anew for each frame and needs no notice.
void DeviceSceneProps::on_checkBox_showWaterGrid_clicked(bool checked) { m_scene->settings().showWater = checked; }
void DeviceSceneProps::on_checkBox_showSkybox_clicked(bool checked) { m_scene->settings().showSkybox = checked; }
void DeviceSceneProps::on_checkBox_showSeafloor_clicked(bool checked) { m_scene->settings().showSeafloor = checked; }

void DeviceSceneProps::on_listWidget_SceneDevices_itemSelectionChanged() { m_remove->setEnabled(true); }
void DeviceSceneProps::on_listWidget_AvailableDevices_itemSelectionChanged() { m_add->setEnabled(true); }

// The device goes in through the grid and frame that show the scene. With no current row, or no
// such view, nothing happens. The lists are left alone here and follow when the scene emits
// deviceAddedToScene.
void DeviceSceneProps::on_pushButton_AddDevice_clicked()
{
    const DeviceBasePtr device = currentDevice(m_available);
    views::ViewFrame* frame = nullptr;
    views::ViewController* grid = device ? gridShowing(m_scene, frame) : nullptr;
    if (grid)
        grid->onAddDevicePtrToView(device, frame);
}

void DeviceSceneProps::on_pushButton_RemoveDevice_clicked()
{
    // Held by value, because a refill during the removal deletes the item it came from.
    const DeviceBasePtr device = currentDevice(m_inScene);
    views::ViewFrame* frame = nullptr;
    views::ViewController* grid = device ? gridShowing(m_scene, frame) : nullptr;
    if (grid)
        grid->removeDeviceFromFrame(frame, device);
}

void DeviceSceneProps::on_comboBox_TargetDevice_currentIndexChanged(int index)
{
    const std::vector<DeviceBasePtr>& devices = m_scene->sceneDevices();
    // Row 3, for example, means devices[2]. Row 0 and any index out of range clear the target; the
    // renderer takes id -1 as the free camera.
    if (index >= 1 && index <= int(devices.size())) {
        const DeviceBasePtr& device = devices[std::size_t(index - 1)];
        m_scene->setTargetDevice(int(device->getDeviceID()), device->typeId());
    } else {
        m_scene->setTargetDevice(-1, DeviceScene::kTypeId);
    }
}

void DeviceSceneProps::on_comboBox_elevationSource_currentIndexChanged(int index)
{
    // A combo box reports -1 when it has no current row, and the check keeps that from being cast
    // to the enum.
    if (index >= 0 && index <= int(devset::ElevationSettings::eGoogle))
        m_scene->setElevationSource(devset::ElevationSettings::EElevationSource(index));
}

void DeviceSceneProps::on_pushButton_resetElevations_clicked()
{
    // The panel resets nothing itself: it emits the scene's signal, and the work falls to whatever
    // is connected to it.
    if (m_confirm(this, QStringLiteral("Reset elevations"), QStringLiteral("Are you sure?")))
        emit m_scene->resetElevationData();
}

void DeviceSceneProps::on_doubleSpinBox_SeafloorDepth_valueChanged(double val) { m_scene->settings().seafloorDepth = val; }

void DeviceSceneProps::on_comboBox_SeafloorUpdates_currentIndexChanged(int index)
{
    if (index >= 0 && index <= int(devset::DeviceSceneSettings::eLocalisedUpdates))
        m_scene->setMorphTerrain(devset::DeviceSceneSettings::EMorphTerrain(index));
}

} // namespace gui
