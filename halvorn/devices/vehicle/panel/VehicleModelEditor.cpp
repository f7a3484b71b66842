/*
 * Writes edits from the panel's controls straight into the one model record that showModel was
 * last given. showModel loads the controls with their signals blocked, and from then on a
 * control's own signal leads through its slot to the record and ends in modelDisplayUpdated.
 * Placement and scale edits share edit(), which also looks up the model's position in the
 * vehicle's list and lets followModelEdit carry the value into the configuration's links. Only
 * when a link took the value is the configuration handed back and linksChanged emitted. With no
 * model picked, the slots return without touching anything.
 */
#include "devices/vehicle/panel/VehicleModelEditor.h"

#include "devices/vehicle/model/DeviceVehicle.h"
#include "devices/vehicle/panel/VehicleDisplayTab.h"

#include "widgets/ColourButton.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace gui {

using vehiclepanel::ModelField;

namespace vehiclepanel {

// Takes the editor's units, metres and degrees, and stores whole millimetres and tenths. The
// configuration is left untouched whenever the result is false, so the caller can then drop its
// copy.
bool followModelEdit(devset::VehicleGuiConfig& config, std::size_t index, const std::string& name, ModelField field,
                     double value)
{
    const auto pointsAt = [&](const std::string& linkName, std::uint32_t linkIndex) {
        // The index tells apart two models of the same name, and the name catches an index that
        // now belongs to another model. An empty link name means no link, so a model without a
        // name is never followed.
        return !linkName.empty() && linkName == name && linkIndex == index;
    };
    const bool fov = pointsAt(config.lumoraDisplayName, config.linkedLumoraIndex);
    const bool beam = pointsAt(config.beamDisplayName, config.linkedAltimeterIndex);
    const bool camera = pointsAt(config.cameraDisplayName, config.cameraIndex);
    if (!fov && !beam && !camera)
        return false;
    switch (field) {
    case ModelField::OffsetX:
    case ModelField::OffsetY:
    case ModelField::OffsetZ: {
        // Gives 0, 1 or 2 for X, Y, Z. This holds only while the three offset enumerators stay
        // adjacent and in this order.
        const auto axis = static_cast<std::size_t>(field) - static_cast<std::size_t>(ModelField::OffsetX);
        // An offset of 0.25 m becomes 250. One model may carry several links, so the three tests
        // below are independent.
        const std::int32_t mm = roundHalfUp(value * 1000.0);
        if (fov)
            config.lumoraPositionMm[axis] = mm;
        if (beam)
            config.beamPositionMm[axis] = mm;
        if (camera)
            config.cameraPositionMm[axis] = mm;
        return true;
    }
    case ModelField::RotationX:
    case ModelField::RotationY:
    case ModelField::RotationZ: {
        // Angles are kept as roll, pitch, yaw: rotation z, x, y. The beam has no yaw.
        const std::size_t angle = field == ModelField::RotationZ ? 0 : field == ModelField::RotationX ? 1 : 2;
        // 12.5 degrees become 125.
        const std::int32_t tenths = roundHalfUp(value * 10.0);
        // A matching link is not enough here: a heading edit on a model that only the beam is
        // linked to changes nothing and must report false.
        bool changed = false;
        if (fov) {
            config.lumoraAngles[angle] = tenths;
            changed = true;
        }
        // The size check keeps the yaw index 2 from being written past the beam's angles.
        if (beam && angle < config.beamAngles.size()) {
            config.beamAngles[angle] = tenths;
            changed = true;
        }
        if (camera) {
            config.cameraAngles[angle] = tenths;
            changed = true;
        }
        return changed;
    }
    case ModelField::Scale: {
        // A scale of 1.5 becomes 15. With field of view and beam both on this model, lumoraScale
        // takes the 15 and beamScale keeps its value.
        const std::int32_t tenths = roundHalfUp(value * 10.0);
        if (fov)
            config.lumoraScale = tenths;
        else if (beam)
            config.beamScale = tenths;
        else
            config.cameraScale = tenths;
        return true;
    }
    }
    // Reached only for a value outside the enumeration.
    return false;
}

} // namespace vehiclepanel

namespace {

// The object name matters beyond styling: connectSlotsByName pairs the box with its
// on_..._valueChanged slot by it.
QDoubleSpinBox* spinBox(const char* name, double low, double high, double step, int decimals, QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(low, high);
    box->setSingleStep(step);
    box->setDecimals(decimals);
    return box;
}

QLabel* editorLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

// The controls must exist before showModel, which sets and disables them. Passing null gives the
// panel its nothing-picked state from the start.
VehicleModelEditor::VehicleModelEditor(std::shared_ptr<DeviceVehicle> device, QWidget* parent)
    : QWidget(parent), m_device(std::move(device))
{
    setupUi();
    showModel(nullptr);
}

void VehicleModelEditor::setupUi()
{
    setObjectName(QStringLiteral("widget_ModelEditor"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // The panel lays this row under its model tree.
    m_visibility = new QWidget(this);
    m_visibility->setObjectName(QStringLiteral("widget_ModelVisibility"));
    auto* visibility = new QHBoxLayout(m_visibility);
    visibility->setContentsMargins(0, 0, 0, 0);
    m_hide = new QPushButton(QStringLiteral("Hide"), m_visibility);
    m_hide->setObjectName(QStringLiteral("pushButton_hideModel"));
    m_show = new QPushButton(QStringLiteral("Show"), m_visibility);
    m_show->setObjectName(QStringLiteral("pushButton_showModel"));
    visibility->addWidget(m_hide);
    visibility->addWidget(m_show);

    m_rotation = new QGroupBox(QStringLiteral("Rotation"), this);
    m_rotation->setObjectName(QStringLiteral("groupBox_Rotation"));
    auto* rotation = new QFormLayout(m_rotation);
    // Boxes are stored by ModelField and not by their place on the form, so heading, shown first,
    // sits in the RotationY slot. showModel relies on this indexing.
    m_boxes[int(ModelField::RotationY)] = spinBox("doubleSpinBox_YRot", -180.0, 180.0, 0.1, 1, m_rotation);
    rotation->addRow(editorLabel("label_Heading_2", QStringLiteral("Heading (Clockwise +ve)"), m_rotation),
                     m_boxes[int(ModelField::RotationY)]);
    m_boxes[int(ModelField::RotationX)] = spinBox("doubleSpinBox_XRot", -90.0, 90.0, 0.1, 1, m_rotation);
    rotation->addRow(editorLabel("label_Pitch_2", QStringLiteral("Pitch (Bow Up +ve)"), m_rotation),
                     m_boxes[int(ModelField::RotationX)]);
    m_boxes[int(ModelField::RotationZ)] = spinBox("doubleSpinBox_ZRot", -180.0, 180.0, 0.1, 1, m_rotation);
    rotation->addRow(editorLabel("label_Roll_2", QStringLiteral("Roll (Port Up +ve)"), m_rotation),
                     m_boxes[int(ModelField::RotationZ)]);
    layout->addWidget(m_rotation);

    m_offset = new QGroupBox(QStringLiteral("Offset"), this);
    m_offset->setObjectName(QStringLiteral("groupBox_Offset"));
    auto* offset = new QFormLayout(m_offset);
    m_boxes[int(ModelField::OffsetX)] = spinBox("doubleSpinBox_XOffs", -10.0, 10.0, 0.001, 3, m_offset);
    offset->addRow(editorLabel("label_Starboard", QStringLiteral("To Port (+ve)"), m_offset),
                   m_boxes[int(ModelField::OffsetX)]);
    m_boxes[int(ModelField::OffsetY)] = spinBox("doubleSpinBox_YOffs", -10.0, 10.0, 0.001, 3, m_offset);
    offset->addRow(editorLabel("label_Depth_2", QStringLiteral("Upwards (+ve)"), m_offset),
                   m_boxes[int(ModelField::OffsetY)]);
    m_boxes[int(ModelField::OffsetZ)] = spinBox("doubleSpinBox_ZOffs", -10.0, 10.0, 0.001, 3, m_offset);
    offset->addRow(editorLabel("label_Fwd", QStringLiteral("Forwards (+ve)"), m_offset), m_boxes[int(ModelField::OffsetZ)]);
    layout->addWidget(m_offset);

    auto* look = new QFormLayout();
    m_boxes[int(ModelField::Scale)] = spinBox("doubleSpinBox_Scale", 0.1, 10.0, 0.1, 1, this);
    // No slot is connected yet, so this start value is not taken for an edit.
    m_boxes[int(ModelField::Scale)]->setValue(1.0);
    look->addRow(editorLabel("label_Scale", QStringLiteral("Scale"), this), m_boxes[int(ModelField::Scale)]);
    m_transparency = new QSlider(Qt::Horizontal, this);
    m_transparency->setObjectName(QStringLiteral("horizontalSlider_ModelTransparency"));
    // One step per 8-bit alpha value: 0 is fully transparent, 255 opaque.
    m_transparency->setRange(0, 255);
    m_transparency->setValue(255);
    look->addRow(editorLabel("label_Transparency", QStringLiteral("Transparency"), this), m_transparency);
    m_colour = new widgets::ColourButton(this);
    m_colour->setObjectName(QStringLiteral("colourButton_ModelColour"));
    look->addRow(editorLabel("label_ModelColour", QStringLiteral("Override Colour"), this), m_colour);
    layout->addLayout(look);
    layout->addStretch();

    // Connected by hand because the slot's name does not follow the on_object_signal pattern that
    // connectSlotsByName looks for.
    connect(m_colour, &widgets::ColourButton::colourChanged, this,
            &VehicleModelEditor::onColourButtonModelColourChanged);
    // Must come last, as it only finds children that already exist and are named. The Hide and
    // Show buttons are still below this widget here, and their connections last when the panel
    // moves the row elsewhere.
    QMetaObject::connectSlotsByName(this);
}

// The record is shared and not copied, so later edits reach whoever else holds it. Calling this
// again for the same model reloads the controls from it.
void VehicleModelEditor::showModel(const std::shared_ptr<devset::VellmoraModel>& model)
{
    m_model = model;
    // Without the blockers, loading would run the slots as if the user had typed. A rotation of
    // 12.34 is shown as 12.3 by its one-decimal box, and that rounded value would be written back
    // into the record and its links. They hold until the method returns.
    QSignalBlocker quiet[] = {QSignalBlocker(m_boxes[0]), QSignalBlocker(m_boxes[1]), QSignalBlocker(m_boxes[2]),
                              QSignalBlocker(m_boxes[3]), QSignalBlocker(m_boxes[4]), QSignalBlocker(m_boxes[5]),
                              QSignalBlocker(m_boxes[6]), QSignalBlocker(m_colour), QSignalBlocker(m_transparency)};
    (void)quiet;
    const bool picked = m_model != nullptr;
    // The order must be that of ModelField, since the loop below uses the position as the box
    // index. With nothing picked, placements show 0 and the scale its neutral 1.
    const float values[7] = {
        picked ? m_model->offset.x() : 0.0f,   picked ? m_model->offset.y() : 0.0f,
        picked ? m_model->offset.z() : 0.0f,   picked ? m_model->rotation.x() : 0.0f,
        picked ? m_model->rotation.y() : 0.0f, picked ? m_model->rotation.z() : 0.0f,
        picked ? m_model->scale : 1.0f};
    for (int i = 0; i < 7; ++i)
        m_boxes[i]->setValue(values[i]);
    m_rotation->setEnabled(picked);
    m_offset->setEnabled(picked);
    m_boxes[int(ModelField::Scale)]->setEnabled(picked);
    // Just the button that would change something is enabled: a visible model offers Hide, a
    // hidden one Show.
    m_show->setEnabled(picked && !m_model->visible);
    m_hide->setEnabled(picked && m_model->visible);
    m_colour->setEnabled(picked);
    m_transparency->setEnabled(picked);
    if (picked) {
        showColour();
        // The slider shows whole steps of alpha, the fraction dropped.
        m_transparency->setValue(static_cast<int>(m_model->colour.alphaF() * 255.0));
    } else {
        m_colour->setColour(Qt::white);
    }
}

// Needs a picked model, as m_model is used unchecked; the callers test it first. The blocker keeps
// the button's colourChanged from coming back into onColourButtonModelColourChanged.
void VehicleModelEditor::showColour()
{
    const QSignalBlocker quiet(m_colour);
    m_colour->setColour(m_model->colour);
}

// Runs for every step of a spin box, so a single drag or typed number may pass here several times.
void VehicleModelEditor::edit(ModelField field, double value)
{
    if (!m_model)
        return;
    const auto v = static_cast<float>(value);
    switch (field) {
    case ModelField::OffsetX: m_model->offset.setX(v); break;
    case ModelField::OffsetY: m_model->offset.setY(v); break;
    case ModelField::OffsetZ: m_model->offset.setZ(v); break;
    case ModelField::RotationX: m_model->rotation.setX(v); break;
    case ModelField::RotationY: m_model->rotation.setY(v); break;
    case ModelField::RotationZ: m_model->rotation.setZ(v); break;
    case ModelField::Scale: m_model->scale = v; break;
    }
    // Announced before the links are looked at, because the record has changed even if the returns
    // below are taken.
    emit m_device->modelDisplayUpdated();

    const std::vector<devset::VellmoraModelPtr>& models = m_device->models();
    // Compares pointers and not names, so the position found is that of this very record. A model
    // that is no longer in the vehicle's list keeps its edit but moves no link.
    const auto at = std::find(models.begin(), models.end(), m_model);
    if (at == models.end())
        return;
    // Works on a copy, so the vehicle sees a change only through onConfigureVehicleGui.
    devset::VehicleGuiConfig config = m_device->settings().guiConfig;
    // Passes on the double from the box and not the float stored in the model, so rounding starts
    // from the more exact number.
    if (!vehiclepanel::followModelEdit(config, static_cast<std::size_t>(at - models.begin()), m_model->name, field,
                                       value))
        return;
    // Must precede linksChanged, whose listener reloads its controls from the vehicle's
    // configuration.
    m_device->onConfigureVehicleGui(config);
    emit linksChanged();
}

// These slots are bound by name at run time: renaming one, or its box's object name, still
// compiles but leaves the editor without effect.
void VehicleModelEditor::on_doubleSpinBox_XOffs_valueChanged(double value) { edit(ModelField::OffsetX, value); }
void VehicleModelEditor::on_doubleSpinBox_YOffs_valueChanged(double value) { edit(ModelField::OffsetY, value); }
void VehicleModelEditor::on_doubleSpinBox_ZOffs_valueChanged(double value) { edit(ModelField::OffsetZ, value); }
void VehicleModelEditor::on_doubleSpinBox_XRot_valueChanged(double value) { edit(ModelField::RotationX, value); }
void VehicleModelEditor::on_doubleSpinBox_YRot_valueChanged(double value) { edit(ModelField::RotationY, value); }
void VehicleModelEditor::on_doubleSpinBox_ZRot_valueChanged(double value) { edit(ModelField::RotationZ, value); }
void VehicleModelEditor::on_doubleSpinBox_Scale_valueChanged(double value) { edit(ModelField::Scale, value); }

void VehicleModelEditor::on_horizontalSlider_ModelTransparency_valueChanged(int value)
{
    if (!m_model)
        return;
    // Only alpha changes, red, green and blue stay. showColour then brings the colour button in
    // line with the record.
    m_model->colour.setAlphaF(static_cast<float>(value) / 255.0f);
    showColour();
    emit m_device->modelDisplayUpdated();
}

void VehicleModelEditor::onColourButtonModelColourChanged(QColor newColor)
{
    if (!m_model)
        return;
    // The slider alone decides transparency, so the alpha of the chosen colour is ignored.
    // Choosing opaque red for a model at alpha 0.5 stores red at 0.5, and showColour puts that
    // merged colour back on the button.
    const qreal alpha = m_model->colour.alphaF();
    m_model->colour.setRgbF(newColor.redF(), newColor.greenF(), newColor.blueF(), alpha);
    showColour();
    emit m_device->modelDisplayUpdated();
}

void VehicleModelEditor::on_pushButton_showModel_clicked()
{
    if (!m_model)
        return;
    m_model->visible = true;
    emit m_device->modelDisplayUpdated();
    // Swaps the two buttons directly, following the same rule as showModel without reloading the
    // other editors.
    m_show->setEnabled(false);
    m_hide->setEnabled(true);
}

void VehicleModelEditor::on_pushButton_hideModel_clicked()
{
    if (!m_model)
        return;
    // Only the flag changes; placement, colour and links stay, so showing the model again brings
    // it back as it was.
    m_model->visible = false;
    emit m_device->modelDisplayUpdated();
    m_show->setEnabled(true);
    m_hide->setEnabled(false);
}

} // namespace gui
