/*
 * Builds the tab that chooses what the 3-D scene shows of a vehicle and keeps it in step with the
 * VehicleGuiConfig held by DeviceVehicle. A user's change usually copies the current
 * configuration, alters the copy and hands it to onConfigureVehicleGui; refreshDisplaySettings
 * goes the other way and loads the configuration into the controls without writing it back. The
 * sonar's field of view, the altimeter beam and the camera can each be linked to a 3-D model found
 * by name, whose placement is then copied into the configuration. Lengths are stored there as
 * whole millimetres, angles and scales as whole tenths.
 */
#include "devices/vehicle/panel/VehicleDisplayTab.h"

#include "devices/vehicle/model/DeviceVehicle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace gui {

namespace vehiclepanel {

std::int32_t roundHalfUp(double value)
{
    return static_cast<std::int32_t>(std::floor(value + 0.5));
}

// Turns a model's placement into the configuration's whole units: an offset of 0.25 becomes 250
// and a scale of 1.5 becomes 15. The rotation axes change places on the way: z goes to angles[0],
// x to angles[1] and y to angles[2], the order in which the boxes show roll, pitch and yaw.
LinkedPlacement placementOf(const devset::VellmoraModel& model)
{
    // The products are formed in single precision, as the model stores them.
    const auto mm = [](float metres) { return roundHalfUp(static_cast<float>(metres * 1000.0f)); };
    const auto tenths = [](float value) { return roundHalfUp(static_cast<float>(value * 10.0f)); };
    LinkedPlacement p{};
    p.positionMm[0] = mm(model.offset.x());
    p.positionMm[1] = mm(model.offset.y());
    p.positionMm[2] = mm(model.offset.z());
    p.angles[0] = tenths(model.rotation.z());
    p.angles[1] = tenths(model.rotation.x());
    p.angles[2] = tenths(model.rotation.y());
    p.scale = tenths(model.scale);
    return p;
}

} // namespace vehiclepanel

namespace {

// These two lists sort the vehicle's models into the link choices: a name holding one of these
// texts goes to the field-of-view list, otherwise one holding a text of the second list goes to
// the beam list. A name that fits both is offered for the field of view only.
const QStringList kLumoraModelNames = {
    QStringLiteral("Lumora R130"), QStringLiteral("Lumora R160"), QStringLiteral("Lumora R161"),
    QStringLiteral("Lumora R165"), QStringLiteral("Lumora R260"), QStringLiteral("Lumora R261"),
    QStringLiteral("Lumora R140"), QStringLiteral("ZephalLumora"), QStringLiteral("Lumora R210")};
const QStringList kBeamModelNames = {QStringLiteral("Echosounder"), QStringLiteral("Altimeter")};

// Case matters, and a match anywhere in the name counts, so "Altimeter 2" fits "Altimeter". An
// empty list matches nothing, but an empty text matches every name, so callers must keep empty
// texts out.
bool containsAny(const std::string& name, const QStringList& texts)
{
    const QString n = QString::fromStdString(name);
    for (const QString& t : texts)
        if (n.contains(t, Qt::CaseSensitive))
            return true;
    return false;
}

QCheckBox* checkBox(const char* name, const QString& text, bool checked, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

QComboBox* comboBox(const char* name, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QWidget* named(QWidget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Starts unchecked, and Qt keeps everything inside such a group disabled until it is checked.
QGroupBox* checkableGroup(const char* name, const QString& title, QWidget* parent)
{
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(QString::fromLatin1(name));
    group->setCheckable(true);
    group->setChecked(false);
    return group;
}

} // namespace

// The order matters. connectSlotsByName pairs slots with children by object name, so the children
// must exist first, and filling the boxes in setupUi emits change signals that would overwrite the
// vehicle's configuration if the slots and spin boxes were already connected.
VehicleDisplayTab::VehicleDisplayTab(std::shared_ptr<DeviceVehicle> device, QWidget* parent)
    : QWidget(parent), m_device(std::move(device))
{
    setObjectName(QStringLiteral("tabDisplay"));
    setupUi();
    QMetaObject::connectSlotsByName(this);
    connectSpinBoxes();
}

// Adds a labelled row to the parent's form. The parent must already have a QFormLayout, since the
// cast is unchecked. Range and decimals are set before the value because setValue clamps and
// rounds to them: a scale box must not pass through a start value outside 0.1 to 10.
QDoubleSpinBox* VehicleDisplayTab::spinBox(const char* name, const char* labelName, const QString& text,
                                           double low, double high, double step, int decimals, double start,
                                           QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(low, high);
    box->setSingleStep(step);
    box->setDecimals(decimals);
    box->setValue(start);
    auto* form = static_cast<QFormLayout*>(parent->layout());
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(labelName));
    form->addRow(label, box);
    return box;
}

void VehicleDisplayTab::setupUi()
{
    auto* layout = new QVBoxLayout(this);
    auto* view = new QGroupBox(QStringLiteral("3D Display"), this);
    view->setObjectName(QStringLiteral("groupBox_3DView"));
    auto* viewLayout = new QVBoxLayout(view);
    auto* objects = named(new QWidget(view), "widget_objects");
    auto* objectRows = new QVBoxLayout(objects);
    auto* first = new QHBoxLayout();
    m_frame = checkBox("checkBox_3DFrame", QStringLiteral("Display Axis Frame"), false, objects);
    m_markers = checkBox("checkBox_showMarkers", QStringLiteral("Display Markers"), false, objects);
    m_altitude = checkBox("checkBox_altitude", QStringLiteral("Enable Altitude"), false, objects);
    first->addWidget(m_frame);
    first->addWidget(m_markers);
    first->addWidget(m_altitude);
    objectRows->addLayout(first);
    auto* second = new QHBoxLayout();
    m_camera = checkBox("checkBox_camera", QStringLiteral("Display Camera"), true, objects);
    m_grid = checkBox("checkBox_Grid", QStringLiteral("Display Grid"), true, objects);
    auto* chartLabel = new QLabel(QStringLiteral("Chart:"), objects);
    chartLabel->setObjectName(QStringLiteral("label_ChartSelection"));
    m_chart = comboBox("comboBox_chartSelect", objects);
    second->addWidget(m_camera);
    second->addWidget(m_grid);
    second->addWidget(chartLabel);
    second->addWidget(m_chart);
    objectRows->addLayout(second);
    viewLayout->addWidget(objects);

    auto* fovBeam = named(new QWidget(view), "widget_FOV_Beam");
    auto* fovBeamLayout = new QVBoxLayout(fovBeam);
    m_beamGroup = checkableGroup("groupBox_Beam_Offsets", QStringLiteral("Display Altimeter Beam"), fovBeam);
    auto* beamLayout = new QVBoxLayout(m_beamGroup);
    auto* beamLink = named(new QWidget(m_beamGroup), "widget_linkBeam");
    auto* beamLinkLayout = new QHBoxLayout(beamLink);
    m_linkBeam = checkBox("checkBox_linkBeam", QStringLiteral("Link Beam to Altimeter Model"), false, beamLink);
    m_beamModels = comboBox("comboBox_linkBeam", beamLink);
    beamLinkLayout->addWidget(m_linkBeam);
    beamLinkLayout->addWidget(m_beamModels);
    beamLayout->addWidget(beamLink);
    m_beamOffsets = named(new QWidget(m_beamGroup), "widget_Beam_Offsets");
    // Has to be in place before the first spinBox call below, which adds its row to this layout.
    new QFormLayout(m_beamOffsets);
    // Rows appear in the order of creation, while the index fixes what a box stands for: 0 to 2
    // are x, y and z, 3 is roll and 4 is pitch. The forwards box is therefore made second but kept
    // at index 2. connectSpinBoxes and refreshDisplaySettings rely on these indices.
    m_beam[0] = spinBox("doubleSpinBox_Xoffset_Beam", "label_X_Beam", QStringLiteral("Left + / Right -"), -10, 10,
                        0.001, 3, 0, m_beamOffsets);
    m_beam[2] = spinBox("doubleSpinBox_Zoffset_Beam", "label_Z_Beam", QStringLiteral("Forwards + / Backwards -"),
                        -10, 10, 0.001, 3, 0, m_beamOffsets);
    m_beam[1] = spinBox("doubleSpinBox_Yoffset_Beam", "label_Y_Beam", QStringLiteral("Up + / Down -"), -10, 10,
                        0.001, 3, 0, m_beamOffsets);
    m_beam[3] = spinBox("doubleSpinBox_Roll_Beam", "label_Roll_Beam", QStringLiteral("Roll Angle ° (Port Up +)"),
                        -180, 180, 0.1, 1, 0, m_beamOffsets);
    m_beam[4] = spinBox("doubleSpinBox_Pitch_Beam", "label_Pitch_Beam",
                        QStringLiteral("Pitch Angle ° (Bow Up +)"), -90, 90, 0.1, 1, 0, m_beamOffsets);
    beamLayout->addWidget(m_beamOffsets);
    fovBeamLayout->addWidget(m_beamGroup);

    m_fovGroup = checkableGroup("groupBox_FOV_Offsets", QStringLiteral("Display Lumora FOV (Field Of View)"),
                                fovBeam);
    auto* fovLayout = new QVBoxLayout(m_fovGroup);
    auto* fovLink = named(new QWidget(m_fovGroup), "widget_linkFOV");
    auto* fovLinkLayout = new QHBoxLayout(fovLink);
    m_linkFov = checkBox("checkBox_linkFOV", QStringLiteral("Link FOV to Lumora Model"), false, fovLink);
    m_fovModels = comboBox("comboBox_linkFOV", fovLink);
    fovLinkLayout->addWidget(m_linkFov);
    fovLinkLayout->addWidget(m_fovModels);
    fovLayout->addWidget(fovLink);
    m_fovOffsets = named(new QWidget(m_fovGroup), "widget_FOV_Offsets");
    new QFormLayout(m_fovOffsets);
    // Same indices as the beam's boxes, with yaw at 5 and the scale at 6.
    m_fov[0] = spinBox("doubleSpinBox_Xoffset_FOV", "label_X_FOV", QStringLiteral("Left + / Right -"), -10, 10,
                       0.001, 3, 0, m_fovOffsets);
    m_fov[2] = spinBox("doubleSpinBox_Zoffset_FOV", "label_Z_FOV", QStringLiteral("Forwards +/ Backwards -"), -10,
                       10, 0.001, 3, 0, m_fovOffsets);
    m_fov[1] = spinBox("doubleSpinBox_Yoffset_FOV", "label_Y_FOV", QStringLiteral("Up + / Down -"), -10, 10, 0.001,
                       3, 0, m_fovOffsets);
    m_fov[3] = spinBox("doubleSpinBox_Roll_FOV", "label_Roll_FOV", QStringLiteral("Roll Angle ° (Port Up +)"), -180,
                       180, 0.1, 1, 0, m_fovOffsets);
    m_fov[4] = spinBox("doubleSpinBox_Pitch_FOV", "label_Pitch_FOV", QStringLiteral("Pitch Angle ° (Bow Up +)"),
                       -90, 90, 0.1, 1, 0, m_fovOffsets);
    m_fov[5] = spinBox("doubleSpinBox_Yaw_FOV", "label_Yaw_FOV", QStringLiteral("Yaw Angle ° (Clockwise +)"), -180,
                       180, 0.1, 1, 0, m_fovOffsets);
    m_fov[6] = spinBox("doubleSpinBox_Scale_FOV", "label_Scale_FOV", QStringLiteral("Scale Factor"), 0.1, 10, 0.1,
                       1, 1, m_fovOffsets);
    fovLayout->addWidget(m_fovOffsets);
    fovBeamLayout->addWidget(m_fovGroup);
    viewLayout->addWidget(fovBeam);
    layout->addWidget(view);

    m_cameraGroup = new QGroupBox(QStringLiteral("Camera"), this);
    m_cameraGroup->setObjectName(QStringLiteral("groupBox_Camera"));
    auto* cameraLayout = new QHBoxLayout(m_cameraGroup);
    auto* cameraLabel = new QLabel(QStringLiteral("Type:"), m_cameraGroup);
    cameraLabel->setObjectName(QStringLiteral("label_CameraType"));
    m_cameraType = comboBox("comboBox_CameraType", m_cameraGroup);
    m_cameraType->addItems(
        {QStringLiteral("Follow Camera"), QStringLiteral("Marker Camera"), QStringLiteral("Free Camera")});
    m_invertMarker = checkBox("checkBox_InvertMarkerCamera", QStringLiteral("Invert Marker Camera"), false,
                              m_cameraGroup);
    // The first camera type is current at the start, and inverting applies only to the marker
    // camera at index 1.
    m_invertMarker->setEnabled(false);
    m_invertMarker->setToolTip(QStringLiteral("Set view from marker to vehicle."));
    cameraLayout->addWidget(cameraLabel);
    cameraLayout->addWidget(m_cameraType);
    cameraLayout->addWidget(m_invertMarker);
    layout->addWidget(m_cameraGroup);

    auto* controls = new QGroupBox(QStringLiteral("Controls"), this);
    controls->setObjectName(QStringLiteral("groupBox_Controls"));
    auto* controlsLayout = new QHBoxLayout(controls);
    auto* sizeLabel = new QLabel(QStringLiteral("Size"), controls);
    sizeLabel->setObjectName(QStringLiteral("label_ControlSize"));
    m_controlSize = comboBox("comboBox_ControlSize", controls);
    m_controlSize->addItems({QStringLiteral("Small"), QStringLiteral("Large")});
    m_depthAsText = checkBox("checkBox_showDepthAsTextOnly", QStringLiteral("Show Depth as Text Only"), false,
                             controls);
    controlsLayout->addWidget(sizeLabel);
    controlsLayout->addWidget(m_controlSize);
    controlsLayout->addWidget(m_depthAsText);
    layout->addWidget(controls);
    layout->addStretch();
}

void VehicleDisplayTab::connectSpinBoxes()
{
    // Each box writes one field of the configuration: metres as millimetres,
    // degrees and the scale as tenths.
    const auto bind = [this](QDoubleSpinBox* box, auto field, int index, double factor) {
        connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                [this, field, index, factor](double value) {
                    // The configuration is copied when the value changes, not when the box is
                    // connected, so changes made through other controls in between are kept.
                    devset::VehicleGuiConfig config = m_device->settings().guiConfig;
                    (config.*field)[index] = vehiclepanel::roundHalfUp(value * factor);
                    m_device->onConfigureVehicleGui(config);
                });
    };
    // For example, 1.25 typed into m_fov[2] stores 1250 in lumoraPositionMm[2], and -4.5 in
    // m_fov[3] stores -45 in lumoraAngles[0]. The beam has only two angles, so those are bound
    // outside the loop.
    for (int i = 0; i < 3; ++i) {
        bind(m_fov[i], &devset::VehicleGuiConfig::lumoraPositionMm, i, 1000.0);
        bind(m_fov[3 + i], &devset::VehicleGuiConfig::lumoraAngles, i, 10.0);
        bind(m_beam[i], &devset::VehicleGuiConfig::beamPositionMm, i, 1000.0);
    }
    bind(m_beam[3], &devset::VehicleGuiConfig::beamAngles, 0, 10.0);
    bind(m_beam[4], &devset::VehicleGuiConfig::beamAngles, 1, 10.0);
    // The scale is a single number rather than an array element, so bind does not fit it.
    connect(m_fov[6], QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this](double value) {
        devset::VehicleGuiConfig config = m_device->settings().guiConfig;
        config.lumoraScale = vehiclepanel::roundHalfUp(value * 10.0);
        m_device->onConfigureVehicleGui(config);
    });
}

// Shows one of three states: no model to link to, so only the offset boxes appear; linked, with
// the model list in place of the offsets; or not linked, with the tick box above the offsets. The
// stored name alone decides between the last two. Signals of both controls are held back, as
// choosing a list entry here would otherwise copy that model's placement into the configuration
// again.
void VehicleDisplayTab::showLinkRow(QCheckBox* link, QComboBox* models, QWidget* offsets,
                                    const std::string& linkedName)
{
    const QSignalBlocker quietLink(link);
    const QSignalBlocker quietModels(models);
    if (models->count() == 0) {
        link->setVisible(false);
        models->setVisible(false);
        offsets->setVisible(true);
        return;
    }
    const bool linked = !linkedName.empty();
    link->setVisible(true);
    link->setChecked(linked);
    models->setVisible(linked);
    offsets->setVisible(!linked);
    if (linked) {
        // The whole name must match here. If the linked model is no longer listed, the list keeps
        // its present entry and the configuration is left alone.
        const int at = models->findText(QString::fromStdString(linkedName));
        if (at >= 0)
            models->setCurrentIndex(at);
    }
}

// Loads the whole tab from the configuration. The model lists are rebuilt before showLinkRow is
// called, because that depends on how many entries they hold and looks up the linked name in them.
void VehicleDisplayTab::refreshDisplaySettings()
{
    const devset::VehicleGuiConfig& config = m_device->settings().guiConfig;
    // These boxes need no signal blocker: their slots listen to clicked, which setChecked does not
    // emit.
    m_grid->setChecked(config.display3DGrid);
    m_frame->setChecked(config.display3DFrame);
    m_altitude->setChecked(config.displayAltitude);
    m_markers->setChecked(config.displayMarkers);
    refreshChartList();

    bool anyCamera = false;
    {
        // Adding the first entry to an empty list makes it current and emits a change, which would
        // link the vehicle to that model merely because the list was filled.
        const QSignalBlocker quietFov(m_fovModels);
        const QSignalBlocker quietBeam(m_beamModels);
        m_fovModels->clear();
        m_beamModels->clear();
        for (const devset::VellmoraModelPtr& model : config.models) {
            if (!model)
                continue;
            const QString name = QString::fromStdString(model->name);
            if (containsAny(model->name, kLumoraModelNames))
                m_fovModels->addItem(name);
            else if (containsAny(model->name, kBeamModelNames))
                m_beamModels->addItem(name);
            anyCamera = anyCamera || name.contains(QLatin1String("Camera"));
        }
    }
    // Without a model named as a camera there is nothing to show, so the box is greyed and
    // unticked whatever the configuration says; the stored choice itself is not changed.
    m_camera->setEnabled(anyCamera);
    m_camera->setChecked(anyCamera && config.cameraFrustum);

    // Reading the configuration must not write it back: the boxes stay quiet.
    const QSignalBlocker quietFovGroup(m_fovGroup);
    m_fovGroup->setChecked(config.displayLumoraFov);
    showLinkRow(m_linkFov, m_fovModels, m_fovOffsets, config.lumoraDisplayName);
    // The reverse of connectSpinBoxes, in the order of the m_fov indices: 250 is shown as 0.25
    // metres and -45 as -4.5 degrees. A new field must be placed alike in both, or a box would
    // show one value and write another.
    const double fovValues[7] = {config.lumoraPositionMm[0] / 1000.0, config.lumoraPositionMm[1] / 1000.0,
                                 config.lumoraPositionMm[2] / 1000.0, config.lumoraAngles[0] / 10.0,
                                 config.lumoraAngles[1] / 10.0,       config.lumoraAngles[2] / 10.0,
                                 config.lumoraScale / 10.0};
    for (int i = 0; i < 7; ++i) {
        // Unlike clicked, valueChanged is also emitted when the program sets the value, so each
        // box is silenced while it is loaded.
        const QSignalBlocker quiet(m_fov[i]);
        m_fov[i]->setValue(fovValues[i]);
    }
    const QSignalBlocker quietBeamGroup(m_beamGroup);
    m_beamGroup->setChecked(config.display3DSonar);
    showLinkRow(m_linkBeam, m_beamModels, m_beamOffsets, config.beamDisplayName);
    const double beamValues[5] = {config.beamPositionMm[0] / 1000.0, config.beamPositionMm[1] / 1000.0,
                                  config.beamPositionMm[2] / 1000.0, config.beamAngles[0] / 10.0,
                                  config.beamAngles[1] / 10.0};
    for (int i = 0; i < 5; ++i) {
        const QSignalBlocker quiet(m_beam[i]);
        m_beam[i]->setValue(beamValues[i]);
    }
    {
        // Setting the index would otherwise run the camera slot, which writes the type and signals
        // the vehicle.
        const QSignalBlocker quietCamera(m_cameraType);
        const QSignalBlocker quietInvert(m_invertMarker);
        m_invertMarker->setChecked(config.invertMarkerCamera);
        m_cameraType->setCurrentIndex(config.cameraType);
    }
    const QSignalBlocker quietSize(m_controlSize);
    m_controlSize->setCurrentIndex(config.controlsSize);
    m_depthAsText->setChecked(config.showDepthAsText);
}

// Rebuilds the list from the vehicle's listed devices, leaving out empty entries, the vehicle
// itself and devices of other types. "None" stays at index 0 without an id. If the stored chart is
// not among the devices, "None" is shown but the stored id is kept, so a later refresh can select
// it again when it is back.
void VehicleDisplayTab::refreshChartList()
{
    devset::VehicleGuiConfig config = m_device->settings().guiConfig;
    const QSignalBlocker quiet(m_chart);
    m_chart->clear();
    m_chart->addItem(QStringLiteral("None"));
    int chosen = 0;
    for (const VehicleSurroundings::ListedDevice& listed : m_device->listedDevices()) {
        if (!listed.device || listed.device == m_device || listed.device->typeId() != vehiclepanel::kChartTypeId)
            continue;
        const auto id = static_cast<std::int32_t>(listed.device->getDeviceID());
        m_chart->addItem(listed.device->displayName(false), id);
        if (id == config.chartDevice) {
            chosen = m_chart->count() - 1;
        } else if (config.chartDevice == -1) {
            // An id of -1 takes the first chart found and stores it. Updating the local copy also
            // stops later charts from being taken: with charts 7 and 9 and -1 stored, 7 is
            // selected, and 9 then matches neither branch.
            config.chartDevice = id;
            m_device->onConfigureVehicleGui(config);
            chosen = m_chart->count() - 1;
        }
    }
    m_chart->setCurrentIndex(chosen);
}

namespace {
// Changes some fields of a fresh copy and hands over the whole configuration, so the fields not
// touched keep their current values. The change runs before this returns, which lets the callers
// capture their arguments by reference.
template <typename Apply>
void copyAndApply(DeviceVehicle& device, Apply apply)
{
    devset::VehicleGuiConfig config = device.settings().guiConfig;
    apply(config);
    device.onConfigureVehicleGui(config);
}
} // namespace

void VehicleDisplayTab::on_checkBox_3DFrame_clicked(bool checked)
{
    copyAndApply(*m_device, [&](devset::VehicleGuiConfig& c) { c.display3DFrame = checked; });
}

void VehicleDisplayTab::on_checkBox_Grid_clicked(bool checked)
{
    copyAndApply(*m_device, [&](devset::VehicleGuiConfig& c) { c.display3DGrid = checked; });
}

void VehicleDisplayTab::on_checkBox_altitude_clicked(bool checked)
{
    copyAndApply(*m_device, [&](devset::VehicleGuiConfig& c) { c.displayAltitude = checked; });
}

void VehicleDisplayTab::on_checkBox_showMarkers_clicked(bool checked)
{
    copyAndApply(*m_device, [&](devset::VehicleGuiConfig& c) { c.displayMarkers = checked; });
}

void VehicleDisplayTab::on_groupBox_Beam_Offsets_clicked(bool checked)
{
    copyAndApply(*m_device, [&](devset::VehicleGuiConfig& c) { c.display3DSonar = checked; });
}

void VehicleDisplayTab::on_groupBox_FOV_Offsets_clicked(bool checked)
{
    copyAndApply(*m_device, [&](devset::VehicleGuiConfig& c) { c.displayLumoraFov = checked; });
}

void VehicleDisplayTab::on_comboBox_ControlSize_currentIndexChanged(int index)
{
    copyAndApply(*m_device, [&](devset::VehicleGuiConfig& c) { c.controlsSize = index; });
}

void VehicleDisplayTab::on_checkBox_showDepthAsTextOnly_clicked(bool checked)
{
    m_device->onSetShowDepthTextOnly(checked);
}

void VehicleDisplayTab::on_comboBox_CameraType_currentIndexChanged(int index)
{
    // The type is written into the vehicle's configuration in place and announced with its own
    // signal, not through onConfigureVehicleGui; the inversion below goes the same way.
    m_device->guiConfig().cameraType = index;
    emit m_device->setCameraType(index);
    m_invertMarker->setEnabled(index == 1);
}

void VehicleDisplayTab::on_checkBox_InvertMarkerCamera_clicked(bool checked)
{
    m_device->guiConfig().invertMarkerCamera = checked;
    emit m_device->setInvertMarkerCamera(checked);
}

void VehicleDisplayTab::on_comboBox_chartSelect_currentIndexChanged(int index)
{
    // "None" carries no id, so its data is invalid and kNoChart is stored; so is an index of -1,
    // which means no entry.
    const QVariant id = m_chart->itemData(index);
    copyAndApply(*m_device, [&](devset::VehicleGuiConfig& c) {
        c.chartDevice = id.isValid() ? id.toInt() : vehiclepanel::kNoChart;
    });
}

// Links the field of view to the first model, in list order, whose name contains one of the texts,
// and copies its placement. This is a snapshot: moving the model later does not change these
// fields until it is linked again. With no match the configuration stays as it was and false is
// returned.
bool VehicleDisplayTab::linkFov(devset::VehicleGuiConfig& config, const QStringList& texts) const
{
    for (std::size_t i = 0; i < config.models.size(); ++i) {
        const devset::VellmoraModelPtr& model = config.models[i];
        if (!model || !containsAny(model->name, texts))
            continue;
        const vehiclepanel::LinkedPlacement p = vehiclepanel::placementOf(*model);
        // The index counts empty entries too, so it is a position in config.models and not in the
        // combo box.
        config.linkedLumoraIndex = static_cast<std::uint32_t>(i);
        config.lumoraDisplayName = model->name;
        for (int k = 0; k < 3; ++k) {
            config.lumoraPositionMm[k] = p.positionMm[k];
            config.lumoraAngles[k] = p.angles[k];
        }
        config.lumoraScale = p.scale;
        return true;
    }
    return false;
}

// Works as linkFov does, but takes only roll and pitch, since the beam has no yaw.
bool VehicleDisplayTab::linkBeam(devset::VehicleGuiConfig& config, const QStringList& texts) const
{
    for (std::size_t i = 0; i < config.models.size(); ++i) {
        const devset::VellmoraModelPtr& model = config.models[i];
        if (!model || !containsAny(model->name, texts))
            continue;
        const vehiclepanel::LinkedPlacement p = vehiclepanel::placementOf(*model);
        config.linkedAltimeterIndex = static_cast<std::uint32_t>(i);
        config.beamDisplayName = model->name;
        for (int k = 0; k < 3; ++k)
            config.beamPositionMm[k] = p.positionMm[k];
        config.beamAngles[0] = p.angles[0];
        config.beamAngles[1] = p.angles[1];
        config.beamScale = p.scale;
        return true;
    }
    return false;
}

// Takes the first model with "Camera" in its name, the same text that enables the camera box in
// refreshDisplaySettings.
bool VehicleDisplayTab::linkCamera(devset::VehicleGuiConfig& config) const
{
    for (std::size_t i = 0; i < config.models.size(); ++i) {
        const devset::VellmoraModelPtr& model = config.models[i];
        if (!model || !containsAny(model->name, {QStringLiteral("Camera")}))
            continue;
        const vehiclepanel::LinkedPlacement p = vehiclepanel::placementOf(*model);
        config.cameraIndex = static_cast<std::uint32_t>(i);
        config.cameraDisplayName = model->name;
        for (int k = 0; k < 3; ++k) {
            config.cameraPositionMm[k] = p.positionMm[k];
            config.cameraAngles[k] = p.angles[k];
        }
        config.cameraScale = p.scale;
        return true;
    }
    return false;
}

// Ticking links to the first matching model. Unticking clears only the name, so the position,
// angles and scale last copied stay and become the starting point for manual offsets.
void VehicleDisplayTab::on_checkBox_linkFOV_clicked(bool checked)
{
    m_fovOffsets->setVisible(!checked);
    m_fovModels->setVisible(checked);
    copyAndApply(*m_device, [&](devset::VehicleGuiConfig& c) {
        if (checked)
            linkFov(c, {QStringLiteral("Lumora")});
        else
            c.lumoraDisplayName.clear();
    });
    // Brings the offset boxes and the link row back in line with what was stored; if no model
    // matched and no name was stored before, the tick is taken back.
    refreshDisplaySettings();
}

void VehicleDisplayTab::on_checkBox_linkBeam_clicked(bool checked)
{
    m_beamOffsets->setVisible(!checked);
    m_beamModels->setVisible(checked);
    copyAndApply(*m_device, [&](devset::VehicleGuiConfig& c) {
        if (checked)
            linkBeam(c, kBeamModelNames);
        else
            c.beamDisplayName.clear();
    });
    refreshDisplaySettings();
}

// Stores the wish to see the camera as well as the link. Unticking drops the name but leaves the
// copied placement in the configuration.
void VehicleDisplayTab::on_checkBox_camera_clicked(bool checked)
{
    copyAndApply(*m_device, [&](devset::VehicleGuiConfig& c) {
        c.cameraFrustum = checked;
        if (checked)
            linkCamera(c);
        else
            c.cameraDisplayName.clear();
    });
    refreshDisplaySettings();
}

// The QString argument makes connectSlotsByName choose the signal overload that carries the
// entry's text. The offset boxes are hidden while linked and take the new placement at the next
// refresh.
void VehicleDisplayTab::on_comboBox_linkFOV_currentIndexChanged(const QString& text)
{
    copyAndApply(*m_device, [&](devset::VehicleGuiConfig& c) {
        // An empty text, sent when the list has no current entry, would match every model name and
        // link the first model.
        if (!text.isEmpty())
            linkFov(c, {text});
    });
}

// Counterpart of the field-of-view list for the beam, with the same guard against an empty text.
void VehicleDisplayTab::on_comboBox_linkBeam_currentIndexChanged(const QString& text)
{
    copyAndApply(*m_device, [&](devset::VehicleGuiConfig& c) {
        if (!text.isEmpty())
            linkBeam(c, {text});
    });
}

} // namespace gui
