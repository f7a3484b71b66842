// The 3-D sonar's model, node and panel as the program registers them: the
// properties the device answers, what it keeps in a project, that its node
// only follows the transmit light, and how the panel writes the settings.
#include "framework/base/DeviceFactory.h"
#include "framework/base/DeviceStatus.h"
#include "devices/sonar3d/model/Device3DSonar.h"
#include "devices/sonar3d/model/Sonar3DFamily.h"
#include "devices/sonar3d/node/Device3DSonarNode.h"
#include "devices/sonar3d/panel/Device3DSonarProps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace gui;
using devset::Device3DSonarSettings;

namespace {

// Checks the sonar device without its view, from three sides: the model with its properties and
// settings, the client node that listens to it, and the panel that edits it. Devices, nodes and
// panels all come from the registered factory functions, so the registration of the family is
// tested along with them. Settings are a plain structure that tests may write directly, which
// emits nothing; signals come from onSetProperty() and from the panel. The signal spies are
// therefore set up before the action they count.
std::shared_ptr<Device3DSonar> makeSonar()
{
    registerSonar3DFamily();
    auto device = std::dynamic_pointer_cast<Device3DSonar>(createDevice(Device3DSonar::kTypeId));
    // Not fatal, as gtest's ASSERT macros can't be used in a function that returns a value;
    // callers that need the device assert it themselves.
    EXPECT_TRUE(device) << "type 62 makes a 3-D sonar";
    return device;
}

TEST(Sonar3DModel, AFreshDeviceHasTheDefaultsOriginAndPalette)
{
    const auto sonar = makeSonar();
    ASSERT_TRUE(sonar);
    EXPECT_EQ(sonar->getDeviceType().name(), QStringLiteral("Lumora 3D"));
    EXPECT_DOUBLE_EQ(sonar->origin().position().latitude(), 1e-10);
    EXPECT_DOUBLE_EQ(sonar->origin().position().longitude(), 0.0);
    EXPECT_DOUBLE_EQ(sonar->origin().position().altitude(), 0.0);
    EXPECT_EQ(sonar->paletteName(), QStringLiteral("Spectrum"));
    EXPECT_EQ(sonar->onGetProperty(Device3DSonar::kPropertyPalette).toString(), QStringLiteral("Spectrum"));
    EXPECT_FALSE(sonar->hasStatus());
    // An unknown property id is answered with an invalid QVariant, which a caller can tell from a
    // real value.
    EXPECT_FALSE(sonar->onGetProperty(77).isValid());
}

// Setting the current name again is silent. A new name gives one propertyChanged, with id 28 and
// the name, and one updated.
TEST(Sonar3DModel, ThePaletteChangesOnlyToAnotherName)
{
    const auto sonar = makeSonar();
    QSignalSpy changed(sonar.get(), &DeviceBase::propertyChanged);
    QSignalSpy updated(sonar.get(), &DeviceBase::updated);
    sonar->onSetProperty(Device3DSonar::kPropertyPalette, QStringLiteral("Spectrum"));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(updated.count(), 0);
    sonar->onSetProperty(Device3DSonar::kPropertyPalette, QStringLiteral("Copper"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 28);
    EXPECT_EQ(changed.at(0).at(1).toString(), QStringLiteral("Copper"));
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(sonar->paletteName(), QStringLiteral("Copper"));
}

// Ids 30 and 34 are passed on to listeners without being stored, so asking for 30 afterwards gives
// nothing; 99 isn't passed on at all.
TEST(Sonar3DModel, TheToolAndRelayedPropertiesAreReEmittedAndOthersIgnored)
{
    const auto sonar = makeSonar();
    QSignalSpy changed(sonar.get(), &DeviceBase::propertyChanged);
    sonar->onSetProperty(30, 2);
    sonar->onSetProperty(34, QStringLiteral("x"));
    sonar->onSetProperty(99, 1);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 30);
    EXPECT_EQ(changed.at(0).at(1).toInt(), 2);
    EXPECT_EQ(changed.at(1).at(0).toInt(), 34);
    EXPECT_FALSE(sonar->onGetProperty(30).isValid());
}

TEST(Sonar3DModel, ATransmitRequestReachesTheStatusAndTheNodeFollowsIt)
{
    const auto sonar = makeSonar();
    // createClientNode() returns a plain pointer, and the test takes ownership of it.
    std::unique_ptr<ClientNode> node(createClientNode(sonar, 120));
    auto* sonarNode = dynamic_cast<Device3DSonarNode*>(node.get());
    ASSERT_TRUE(sonarNode);
    QSignalSpy connected(sonarNode, &ClientNode::nodeConnected);
    QSignalSpy online(sonarNode, &Device3DSonarNode::setOnline);
    sonarNode->attach();
    EXPECT_EQ(connected.count(), 1);

    // The status is put into this mode before the request, and the request then reads back as true
    // and reaches the node as a single setOnline(true).
    sonar->getStatus().setTransmitStatusMode(true);
    sonar->onSetProperty(Device3DSonar::kPropertyTransmitting, true);
    EXPECT_TRUE(sonar->onGetProperty(Device3DSonar::kPropertyTransmitting).toBool());
    ASSERT_EQ(online.count(), 1);
    EXPECT_TRUE(online.at(0).at(0).toBool());

    // Whatever the back end sends this node changes nothing.
    const char bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    QSignalSpy changed(sonar.get(), &DeviceBase::propertyChanged);
    // The buffer holds 16 real bytes and its true size is passed, so the types are turned away for
    // what they are and not for an empty message.
    for (rdx::UInt32 type : {0u, 1u, 10u, 255u})
        sonarNode->onMessage(120, type, sizeof bytes, bytes);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(online.count(), 1);
    EXPECT_EQ(sonar->settings().voxelSize, Device3DSonarSettings().voxelSize);
}

// Every value set here differs from its default, so a field that was not saved or not loaded would
// show. The palette lies beside the settings node, not inside it.
TEST(Sonar3DModel, SettingsGoToTheProjectAndComeBack)
{
    const auto sonar = makeSonar();
    Device3DSonarSettings& s = sonar->settings();
    s.surveyMode = true;
    s.cameraType = Device3DSonarSettings::eFreeCamera;
    s.pointDisplayType = 2;
    s.voxelSize = 0.5f;
    s.pointSpriteSize = 0.2f;
    s.pointSpriteTransparencies = true;
    s.enableShadows = true;
    sonar->onSetProperty(Device3DSonar::kPropertyPalette, QStringLiteral("Copper"));
    boost::property_tree::ptree node;
    sonar->saveSettings(node);
    EXPECT_EQ(node.get<std::string>("palette"), "Copper");
    EXPECT_EQ(node.get<int>("3d_sonar_settings.camera_type"), 2);

    const auto restored = makeSonar();
    restored->loadSettings(node);
    const Device3DSonarSettings& r = restored->settings();
    EXPECT_TRUE(r.surveyMode);
    EXPECT_EQ(r.cameraType, Device3DSonarSettings::eFreeCamera);
    EXPECT_EQ(r.pointDisplayType, 2);
    EXPECT_FLOAT_EQ(r.voxelSize, 0.5f);
    EXPECT_FLOAT_EQ(r.pointSpriteSize, 0.2f);
    EXPECT_TRUE(r.pointSpriteTransparencies);
    EXPECT_TRUE(r.enableShadows);
    EXPECT_EQ(restored->paletteName(), QStringLiteral("Copper"));
}

TEST(Sonar3DModel, AProjectWithoutTheNodeLoadsTheDefaultsAndBadValuesAreHeldInRange)
{
    const auto sonar = makeSonar();
    boost::property_tree::ptree bare;
    bare.put("label", "3D");
    // Loading a project that lacks the settings node must succeed and leave the defaults, as an
    // exception from a missing key would fail the test.
    sonar->loadSettings(bare);
    const Device3DSonarSettings& s = sonar->settings();
    EXPECT_EQ(s.cameraType, Device3DSonarSettings::eEyeCamera);
    EXPECT_EQ(s.pointDisplayType, 1);
    EXPECT_FLOAT_EQ(s.voxelSize, 0.125f);
    EXPECT_FLOAT_EQ(s.pointSpriteSize, 0.1f);
    EXPECT_FALSE(s.surveyMode || s.pointSpriteTransparencies || s.enableShadows);
    EXPECT_EQ(sonar->paletteName(), QStringLiteral("Spectrum"));

    struct Bad {
        const char* voxel;
        const char* sprite;
        const char* camera;
        const char* display;
        float voxelAfter, spriteAfter;
        int displayAfter;
    };
    // A display kind the renderer has no pass for would show no point at all.
    for (const Bad& b : {Bad{"nan", "inf", "7", "3", 0.125f, 0.1f, 1}, Bad{"0", "9", "-1", "-1", 0.01f, 0.5f, 1},
                         Bad{"1e9", "0.0001", "1", "2", 5.0f, 0.01f, 2}}) {
        boost::property_tree::ptree node;
        node.put("3d_sonar_settings.voxel_size", b.voxel);
        node.put("3d_sonar_settings.point_sprite_size", b.sprite);
        node.put("3d_sonar_settings.camera_type", b.camera);
        node.put("3d_sonar_settings.point_display_type", b.display);
        const auto loaded = makeSonar();
        loaded->loadSettings(node);
        EXPECT_FLOAT_EQ(loaded->settings().voxelSize, b.voxelAfter) << b.voxel;
        EXPECT_FLOAT_EQ(loaded->settings().pointSpriteSize, b.spriteAfter) << b.sprite;
        const int camera = loaded->settings().cameraType;
        // For the camera it is enough that some existing kind results, so the range is checked and
        // not one value.
        EXPECT_TRUE(camera >= 0 && camera <= 2) << b.camera;
        EXPECT_EQ(loaded->settings().pointDisplayType, b.displayAfter) << b.display;
    }
}

// Gives each panel test a device whose settings were changed before the panel was made, so that a
// panel showing mere defaults would be noticed.
class Sonar3DPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        sonar = makeSonar();
        sonar->settings().voxelSize = 0.25f;
        sonar->settings().cameraType = Device3DSonarSettings::eFollowCamera;
        sonar->settings().enableShadows = true;
        // If the factory made another kind of panel, the cast yields null and the assertion ends
        // the test before any widget is looked up.
        panel.reset(dynamic_cast<Device3DSonarProps*>(createPropertiesPanel(sonar, nullptr)));
        ASSERT_TRUE(panel);
    }
    // Looks a widget up by type and object name, so renaming one in the panel's form breaks these
    // tests. A miss is reported with the name asked for.
    template <typename T>
    T* find(const char* name)
    {
        T* widget = panel->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }

    // Declared before the panel, so that the panel is destroyed first, while its device still
    // exists.
    std::shared_ptr<Device3DSonar> sonar;
    std::unique_ptr<Device3DSonarProps> panel;
};

TEST_F(Sonar3DPanel, ShowsTheDeviceSettingsAndTheirRanges)
{
    // Index 1 is the follow camera set in SetUp: the combo's order is the order of the camera
    // types.
    EXPECT_EQ(find<QComboBox>("comboBox_CameraType")->currentIndex(), 1);
    EXPECT_EQ(find<QComboBox>("comboBox_PointDisplay")->currentText(), QStringLiteral("Aggregated"));
    auto* voxel = find<QDoubleSpinBox>("doubleSpinBox_VoxelSize");
    EXPECT_DOUBLE_EQ(voxel->value(), 0.25);
    EXPECT_DOUBLE_EQ(voxel->minimum(), 0.01);
    EXPECT_DOUBLE_EQ(voxel->maximum(), 5.0);
    auto* sprite = find<QDoubleSpinBox>("doubleSpinBox_PointSpriteSize");
    // The box cuts 0.9 down to 0.5 and the device receives the cut value at once, with no button
    // to press, unlike the cell size.
    sprite->setValue(0.9);
    EXPECT_DOUBLE_EQ(sprite->value(), 0.5);
    EXPECT_FLOAT_EQ(sonar->settings().pointSpriteSize, 0.5f);
    sprite->setValue(0.001);
    EXPECT_FLOAT_EQ(sonar->settings().pointSpriteSize, 0.01f);
    EXPECT_TRUE(find<QCheckBox>("checkBox_EnableShadows")->isChecked());
    EXPECT_EQ(panel->sizeHint(), QSize(450, 520));
}

// The button compares the box with the device's current setting and acts if they differ by at
// least about 1e-6. Both start at 0.25, so the first click does nothing.
TEST_F(Sonar3DPanel, TheCellSizeIsTakenOnlyByTheUpdateButtonAndOnlyWhenItChanged)
{
    QSignalSpy voxel(sonar.get(), &Device3DSonar::voxelSizeUpdated);
    QSignalSpy updated(sonar.get(), &DeviceBase::updated);
    auto* box = find<QDoubleSpinBox>("doubleSpinBox_VoxelSize");
    auto* button = find<QPushButton>("pushButton_VoxelSizeUpdate");
    button->click();
    EXPECT_EQ(voxel.count(), 0);
    box->setValue(0.5);
    EXPECT_EQ(voxel.count(), 0) << "editing the box alone changes nothing";
    EXPECT_FLOAT_EQ(sonar->settings().voxelSize, 0.25f);
    // Written behind the panel's back, to bring the device within 0.0000005 of the box. That the
    // click stays silent shows it reads the live setting and not a remembered one.
    sonar->settings().voxelSize = 0.5000005f;
    button->click();
    EXPECT_EQ(voxel.count(), 0) << "a change below 1e-6 is none";
    // Back to 0.25, a real difference from the 0.5 in the box, so this click writes the setting
    // and emits each signal once.
    sonar->settings().voxelSize = 0.25f;
    button->click();
    ASSERT_EQ(voxel.count(), 1);
    EXPECT_FLOAT_EQ(voxel.at(0).at(0).toFloat(), 0.5f);
    EXPECT_EQ(updated.count(), 1);
    EXPECT_FLOAT_EQ(sonar->settings().voxelSize, 0.5f);
}

TEST_F(Sonar3DPanel, TheCameraComboSwitchesTheCameraAndFollowsSwitchesMadeElsewhere)
{
    QSignalSpy camera(sonar.get(), &Device3DSonar::cameraTypeUpdated);
    auto* combo = find<QComboBox>("comboBox_CameraType");
    combo->setCurrentIndex(2);
    ASSERT_EQ(camera.count(), 1);
    EXPECT_EQ(sonar->settings().cameraType, Device3DSonarSettings::eFreeCamera);
    // Stands for a switch made elsewhere. The count then is 2, one from the combo and this one; a
    // third would mean that moving the combo to follow had itself been taken for a user's choice
    // and sent back.
    emit sonar->cameraTypeUpdated(Device3DSonarSettings::eEyeCamera);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(camera.count(), 2) << "the panel's follow-up emits no second switch";
}

// Each click writes one flag and gives one updated. Shadows were switched on in SetUp, so their
// click turns them off, which shows the box passes on its state and doesn't merely set the flag.
TEST_F(Sonar3DPanel, TheCheckBoxesWriteTheirFlags)
{
    QSignalSpy updated(sonar.get(), &DeviceBase::updated);
    find<QCheckBox>("checkBox_SurveyMode")->click();
    find<QCheckBox>("checkBox_PointSpriteTransparencies")->click();
    find<QCheckBox>("checkBox_EnableShadows")->click();
    EXPECT_TRUE(sonar->settings().surveyMode);
    EXPECT_TRUE(sonar->settings().pointSpriteTransparencies);
    EXPECT_FALSE(sonar->settings().enableShadows);
    EXPECT_EQ(updated.count(), 3);
    // The display kind is written at once too, as the fourth update; its index is stored unchanged
    // as the kind.
    find<QComboBox>("comboBox_PointDisplay")->setCurrentIndex(0);
    EXPECT_EQ(sonar->settings().pointDisplayType, 0);
    EXPECT_EQ(updated.count(), 4);
}

} // namespace
