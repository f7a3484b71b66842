/*
 * Builds the settings form in code and writes the user's edits straight into the device's
 * settings, then emits a device signal so that the views can follow. setupUi() has to run first,
 * because the remembered tab and loadFromDevice() need the widgets it makes. Values shown from the
 * device go through the NoSignals helpers, so that showing a setting does not store and announce
 * it again. The on_ slots are connected by name, which makes the object names part of the wiring.
 */
#include "devices/sonar3d/panel/Device3DSonarProps.h"

#include "devices/sonar3d/model/Device3DSonar.h"

#include "application/widgets/NoSignals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace gui {

namespace {

// The tab the last closed panel showed; the next one opens there.
int& rememberedTab()
{
    // One value for the whole process, so panels of different sonars share it; it starts at the
    // first tab.
    static int tab = 0;
    return tab;
}

QString tr3d(const char* text)
{
    return QCoreApplication::translate("Device3DSonarProps", text);
}

} // namespace

Device3DSonarProps::Device3DSonarProps(std::shared_ptr<Device3DSonar> device, QWidget* parent)
    : QWidget(parent), m_device(std::move(device))
{
    setupUi();
    m_tabs->setCurrentIndex(rememberedTab());
    connect(m_device.get(), &Device3DSonar::cameraTypeUpdated, this, &Device3DSonarProps::onCameraTypeUpdated);
    loadFromDevice();
}

Device3DSonarProps::~Device3DSonarProps()
{
    // Read in the destructor body, since the child widgets are deleted later, by the QWidget base.
    rememberedTab() = m_tabs->currentIndex();
}

void Device3DSonarProps::setupUi()
{
    setObjectName(QStringLiteral("Device3DSonarProps"));
    setWindowTitle(tr3d("Form"));
    resize(554, 559);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_11"));
    outer->setSpacing(2);
    outer->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    m_tabs->setIconSize(QSize(12, 12));
    outer->addWidget(m_tabs);

    auto* display = new QWidget(m_tabs);
    display->setObjectName(QStringLiteral("tabDisplay"));
    auto* displayGrid = new QGridLayout(display);
    displayGrid->setObjectName(QStringLiteral("gridLayout_Display"));
    auto* options = new QGroupBox(tr3d("Options"), display);
    options->setObjectName(QStringLiteral("groupBox_Options"));
    displayGrid->addWidget(options, 0, 0);
    displayGrid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 0);
    m_tabs->addTab(display, tr3d("Display"));

    auto* grid = new QGridLayout(options);
    grid->setObjectName(QStringLiteral("gridLayout"));
    // Captions go into column 0; the row has to match that of the control added to column 1 after
    // it.
    auto label = [&](const char* name, const char* text, int row) {
        auto* l = new QLabel(tr3d(text), options);
        l->setObjectName(QString::fromLatin1(name));
        grid->addWidget(l, row, 0);
    };

    label("label_CameraType", "Camera Type", 0);
    m_cameraType = new QComboBox(options);
    m_cameraType->setObjectName(QStringLiteral("comboBox_CameraType"));
    m_cameraType->setMinimumHeight(24);
    // The item index is cast straight to ECameraType, so the item order has to follow that enum:
    // picking the third item stores 2.
    m_cameraType->addItems({tr3d("Eye Camera"), tr3d("Follow Camera"), tr3d("Free Camera")});
    grid->addWidget(m_cameraType, 0, 1);

    label("label_PointDisplay", "Point Display", 1);
    m_pointDisplay = new QComboBox(options);
    m_pointDisplay->setObjectName(QStringLiteral("comboBox_PointDisplay"));
    // The index is the stored pointDisplayType, the number the renderer switches on: 0 draws raw
    // points, 1 voxels, 2 sprites.
    m_pointDisplay->addItems({tr3d("Raw Points"), tr3d("Aggregated"), tr3d("Point Sprites")});
    grid->addWidget(m_pointDisplay, 1, 1);

    label("label_VoxelSize", "Aggregated Point Size", 2);
    auto* voxelRow = new QHBoxLayout();
    voxelRow->setObjectName(QStringLiteral("horizontalLayout"));
    m_voxelSize = new QDoubleSpinBox(options);
    m_voxelSize->setObjectName(QStringLiteral("doubleSpinBox_VoxelSize"));
    // Precision comes before range and value, because the spin box rounds both to the decimals it
    // has at that moment; with Qt's default of two, 0.125 would lose its last digit.
    m_voxelSize->setDecimals(3);
    m_voxelSize->setRange(Device3DSonar::kMinVoxelSize, Device3DSonar::kMaxVoxelSize);
    m_voxelSize->setSingleStep(0.05);
    m_voxelSize->setValue(0.125);
    m_voxelSizeUpdate = new QPushButton(tr3d("...update"), options);
    m_voxelSizeUpdate->setObjectName(QStringLiteral("pushButton_VoxelSizeUpdate"));
    voxelRow->addWidget(m_voxelSize);
    voxelRow->addWidget(m_voxelSizeUpdate);
    voxelRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    grid->addLayout(voxelRow, 2, 1);

    label("label_PointSpriteSize", "Point Sprite Size", 3);
    auto* spriteRow = new QHBoxLayout();
    spriteRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_spriteSize = new QDoubleSpinBox(options);
    m_spriteSize->setObjectName(QStringLiteral("doubleSpinBox_PointSpriteSize"));
    m_spriteSize->setDecimals(3);
    m_spriteSize->setRange(Device3DSonar::kMinSpriteSize, Device3DSonar::kMaxSpriteSize);
    m_spriteSize->setSingleStep(0.005);
    m_spriteSize->setValue(0.125);
    spriteRow->addWidget(m_spriteSize);
    spriteRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    grid->addLayout(spriteRow, 3, 1);

    label("label_SurveyMode", "Survey Mode", 4);
    m_surveyMode = new QCheckBox(options);
    m_surveyMode->setObjectName(QStringLiteral("checkBox_SurveyMode"));
    m_surveyMode->setToolTip(tr3d("Survey mode persists point data, whereas live mode only displays points as they "
                                  "are collected"));
    grid->addWidget(m_surveyMode, 4, 1);

    label("label", "Point Sprite Transparencies", 5);
    m_transparencies = new QCheckBox(options);
    m_transparencies->setObjectName(QStringLiteral("checkBox_PointSpriteTransparencies"));
    grid->addWidget(m_transparencies, 5, 1);

    label("label_Shadows", "Shadows", 6);
    m_shadows = new QCheckBox(options);
    m_shadows->setObjectName(QStringLiteral("checkBox_EnableShadows"));
    grid->addWidget(m_shadows, 6, 1);

    // Each call puts its second widget right after its first, so the pairs have to stay in chain
    // order.
    setTabOrder(m_cameraType, m_pointDisplay);
    setTabOrder(m_pointDisplay, m_voxelSize);
    setTabOrder(m_voxelSize, m_voxelSizeUpdate);
    setTabOrder(m_voxelSizeUpdate, m_spriteSize);
    setTabOrder(m_spriteSize, m_surveyMode);
    setTabOrder(m_surveyMode, m_transparencies);
    setTabOrder(m_transparencies, m_tabs);

    // Runs last, once the controls have their object names and starting values. addItems() above
    // selects index 0, and with the slots already connected that would overwrite the device's
    // stored camera and display kind. Renaming an object drops its slot.
    QMetaObject::connectSlotsByName(this);
}

void Device3DSonarProps::loadFromDevice()
{
    // Settings used as combo box indices are held to the offered range by the device's
    // loadSettings().
    const devset::Device3DSonarSettings& s = m_device->settings();
    app::setCheckedNoSignals(m_surveyMode, s.surveyMode);
    app::setCheckedNoSignals(m_transparencies, s.pointSpriteTransparencies);
    app::setCheckedNoSignals(m_shadows, s.enableShadows);
    app::setCurrentIndexNoSignals(m_cameraType, s.cameraType);
    app::setCurrentIndexNoSignals(m_pointDisplay, s.pointDisplayType);
    app::setDoubleValueNoSignals(m_voxelSize, s.voxelSize);
    app::setDoubleValueNoSignals(m_spriteSize, s.pointSpriteSize);
}

void Device3DSonarProps::on_comboBox_CameraType_currentIndexChanged(int index)
{
    // Qt reports -1 when the box has no selection, which is no camera kind.
    if (index < 0)
        return;
    const auto type = static_cast<devset::Device3DSonarSettings::ECameraType>(index);
    // Stored before the signal goes out, so that a listener reading the settings already finds the
    // new kind.
    m_device->settings().cameraType = type;
    emit m_device->cameraTypeUpdated(type);
}

void Device3DSonarProps::on_comboBox_PointDisplay_currentIndexChanged(int index)
{
    if (index < 0)
        return;
    m_device->settings().pointDisplayType = index;
    emit m_device->updated();
}

void Device3DSonarProps::on_doubleSpinBox_PointSpriteSize_valueChanged(double val)
{
    m_device->settings().pointSpriteSize = static_cast<float>(val);
    emit m_device->updated();
}

void Device3DSonarProps::on_pushButton_VoxelSizeUpdate_clicked()
{
    const double size = m_voxelSize->value();
    // The spin box holds a double, the setting a float: 0.15 is stored as about 0.150000006, a
    // difference of 6e-9 that counts as unchanged. The box's finest step of 0.001 is well above
    // the tolerance.
    if (std::fabs(size - static_cast<double>(m_device->settings().voxelSize)) < kVoxelSizeTolerance)
        return;
    m_device->settings().voxelSize = static_cast<float>(size);
    emit m_device->voxelSizeUpdated(static_cast<float>(size));
    emit m_device->updated();
}

// clicked comes from the user and not from setChecked(), so loading the panel cannot write a box's
// state back.
void Device3DSonarProps::on_checkBox_SurveyMode_clicked(bool checked)
{
    m_device->settings().surveyMode = checked;
    emit m_device->updated();
}

void Device3DSonarProps::on_checkBox_PointSpriteTransparencies_clicked(bool checked)
{
    m_device->settings().pointSpriteTransparencies = checked;
    emit m_device->updated();
}

void Device3DSonarProps::on_checkBox_EnableShadows_clicked(bool checked)
{
    m_device->settings().enableShadows = checked;
    emit m_device->updated();
}

void Device3DSonarProps::onCameraTypeUpdated(devset::Device3DSonarSettings::ECameraType cameraType)
{
    // This panel's own change comes back here through the device's signal; the index then already
    // matches and nothing is done.
    if (m_cameraType->currentIndex() != cameraType)
        app::setCurrentIndexNoSignals(m_cameraType, cameraType);
}

} // namespace gui
