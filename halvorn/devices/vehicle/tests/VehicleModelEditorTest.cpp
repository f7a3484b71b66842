// The Models tab's editors on the test's own X server: the model picked in
// the tree is shown and edited with real keys and clicks, the links of the
// sonar's field of view, the beam and the camera follow their model, and the
// shipped models are listed and added from the program's "models" folder.
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/tests/ScopedRunMode.h"
#include "devices/vehicle/model/DeviceVehicle.h"
#include "devices/vehicle/model/VehicleShippedModels.h"
#include "devices/vehicle/panel/DeviceVehicleProps.h"
#include "devices/vehicle/panel/VehicleModelEditor.h"

#include "application/testsupport/TypeInto.h"
#include "application/threading/DiskWork.h"
#include "support/ScopedEnv.h"
#include "widgets/ColourButton.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace gui;
using vehiclepanel::ModelField;

namespace {

// Links as a table row: which of field of view, beam and camera point at
// model 2 named "Lumora", and the fields an edit is expected to leave.
struct LinkCase {
    // Printed when a row fails, as all rows share the same EXPECT lines.
    const char* what;
    bool fov, beam, camera;
    // Only this link's index varies between rows; the beam's and the camera's are set to 2 in the
    // test itself.
    std::uint32_t fovIndex;   // where the field of view's link points
    ModelField field;
    double value;
    // The expected return value of followModelEdit: whether the edit altered any link.
    bool changed;
    std::int32_t fovValue, beamValue, cameraValue;   // the edited field of each link afterwards
};

// Reads the field that an edit of f would write, for link 0 the field of view, 1 the beam and any
// other number the camera. For offsets only x is covered. The result -999 stands for a field that
// does not exist, such as the beam's yaw, and the table expects it in those places.
std::int32_t fieldOf(const devset::VehicleGuiConfig& c, ModelField f, int link)
{
    switch (f) {
    case ModelField::OffsetX:
        return link == 0 ? c.lumoraPositionMm[0] : link == 1 ? c.beamPositionMm[0] : c.cameraPositionMm[0];
    // The angles are not stored in the order x, y, z: rotation x is element 1, y is element 2 and
    // z is element 0. Mixing these up would still compile, as all are plain integers.
    case ModelField::RotationX: return link == 0 ? c.lumoraAngles[1] : link == 1 ? c.beamAngles[1] : c.cameraAngles[1];
    case ModelField::RotationY: return link == 0 ? c.lumoraAngles[2] : link == 1 ? -999 : c.cameraAngles[2];
    case ModelField::RotationZ: return link == 0 ? c.lumoraAngles[0] : link == 1 ? c.beamAngles[0] : c.cameraAngles[0];
    case ModelField::Scale: return link == 0 ? c.lumoraScale : link == 1 ? c.beamScale : c.cameraScale;
    default: return -999;
    }
}

TEST(VehicleModelLinks, AnEditReachesTheLinksThatPointAtTheModelByNameAndIndex)
{
    // Offsets in metres become whole millimetres, 0.25 to 250, and angles and scales become
    // tenths, 12.5 to 125 and 1.5 to 15. Halves go up: 1.25 gives 12.5 and then 13, while -1.25
    // gives -12.5 and then -12. A scale goes just to the first linked one in the order field of
    // view, beam, camera; the others keep the 10 they start with.
    const LinkCase cases[] = {
        {"offset moves every link", true, false, true, 2, ModelField::OffsetX, 0.25, true, 250, 0, 250},
        {"scale only the first link", true, false, true, 2, ModelField::Scale, 1.5, true, 15, 10, 10},
        {"scale of the beam when first", false, true, true, 2, ModelField::Scale, 2.0, true, 10, 20, 10},
        {"same name at another index", true, false, false, 1, ModelField::OffsetX, 0.25, false, 0, 0, 0},
        {"pitch from rotation x", true, true, false, 2, ModelField::RotationX, -0.3, true, -3, -3, 0},
        {"yaw from rotation y, no beam yaw", true, true, false, 2, ModelField::RotationY, 12.5, true, 125, -999, 0},
        {"roll from rotation z", false, false, true, 2, ModelField::RotationZ, 1.25, true, 0, 0, 13},
        {"a half rounds upwards", true, false, false, 2, ModelField::RotationZ, -1.25, true, -12, 0, 0},
        {"beam alone has no yaw", false, true, false, 2, ModelField::RotationY, 5.0, false, 0, -999, 0},
    };
    for (const LinkCase& c : cases) {
        // A fresh configuration for each row keeps one edit from leaking into the next, and its
        // starting values are what the table expects of links that are left alone.
        devset::VehicleGuiConfig config;
        config.lumoraDisplayName = c.fov ? "Lumora" : "";
        config.linkedLumoraIndex = c.fovIndex;
        config.beamDisplayName = c.beam ? "Lumora" : "";
        // The beam and the camera point at index 2 in all rows, so for them the name alone decides
        // whether the link counts. The index on its own must not be enough.
        config.linkedAltimeterIndex = 2;
        config.cameraDisplayName = c.camera ? "Lumora" : "";
        config.cameraIndex = 2;
        EXPECT_EQ(vehiclepanel::followModelEdit(config, 2, "Lumora", c.field, c.value), c.changed) << c.what;
        EXPECT_EQ(fieldOf(config, c.field, 0), c.fovValue) << c.what;
        EXPECT_EQ(fieldOf(config, c.field, 1), c.beamValue) << c.what;
        EXPECT_EQ(fieldOf(config, c.field, 2), c.cameraValue) << c.what;
    }
}

TEST(VehicleShippedModels, SonarHousingsAndOtherModelsAreListedApartAndByMode)
{
    // The names cover the edge cases: a housing in a subfolder, a second dot, models of the two
    // special modes, and a file with nothing before its extension. "Lumora R130" is listed without
    // its first word, "Tether.v2" is cut at the first dot to "Tether", and ".vlm" gives no entry
    // at all.
    const QStringList files = {"/opt/h/models/Lumora R130.vlm", "/opt/h/models/sub/ZephalLumora.vlm",
                               "/opt/h/models/Tether.v2.vlm",   "/opt/h/models/BROV2 Frame.vlm",
                               "/opt/h/models/Outland 1000.vlm", "/opt/h/models/.vlm"};
    EXPECT_EQ(vehicle::lumoraModelEntries(files), QStringList({"R130", "ZephalLumora"}));
    // The plain entry is listed in all three modes, and a mode adds its own models without
    // removing that one. The entries keep the order of the files.
    const struct {
        bool blueRov2, outland;
        QStringList entries;
    } modes[] = {{false, false, {"Tether"}},
                 {true, false, {"Tether", "BROV2 Frame"}},
                 {false, true, {"Tether", "Outland 1000"}}};
    for (const auto& m : modes)
        EXPECT_EQ(vehicle::otherModelEntries(files, m.blueRov2, m.outland), m.entries);
    // The way back from an entry to a file name, which starts with a slash so it can be appended
    // to a folder. It works from the entry alone: R261 is not in the list above and still gives a
    // name. ZephalLumora comes back without its subfolder, and an unknown entry gives an empty
    // name.
    const struct {
        const char* entry;
        const char* file;
    } picks[] = {{"ZephalLumora", "/ZephalLumora.vlm"}, {"R130", "/Lumora R130.vlm"}, {"R261", "/Lumora R261.vlm"},
                 {"nothing", ""}};
    for (const auto& p : picks)
        EXPECT_EQ(vehicle::lumoraModelFile(QString::fromLatin1(p.entry)), QString::fromLatin1(p.file)) << p.entry;
}

// A box model, optionally linked names, in a vehicle whose program folder is the test's.
class VehicleModelEditing : public ::testing::Test {
protected:
    // The vehicle's type is looked up in this catalogue, so it is declared ahead of the vehicle
    // and destroyed after it. In the same way the panel is declared after the vehicle it shows and
    // goes first.
    DeviceCatalogue catalogue;
    testsupport::TempDir program;

    void makeVehicle()
    {
        // Has to be called before model() and openPanel(), which both use the vehicle. The program
        // folder is a temporary one, so the shipped models a test sees are those it put there
        // itself.
        VehicleSurroundings surroundings;
        surroundings.programFolder = QString::fromStdString(program.path());
        vehicle = std::make_shared<DeviceVehicle>(catalogue.findType(DeviceVehicle::kTypeVehicle), surroundings);
    }

    // Puts a record straight into the vehicle's list, with no file read and no signal sent from
    // here, so the tests call it before the panel opens. The parent is the position of another
    // model in that list, or -1 for a root. The returned pointer shares the record, so a test sees
    // later edits through it.
    devset::VellmoraModelPtr model(const std::string& name, int parent)
    {
        auto m = std::make_shared<devset::VellmoraModel>();
        m->name = name;
        m->parent = parent;
        vehicle->models().push_back(m);
        return m;
    }

    void openPanel()
    {
        panel = std::make_unique<DeviceVehicleProps>(vehicle);
        panel->resize(700, 800);
        panel->show();
        // The panel must be on screen before the tab is clicked, and the Models tab open before
        // its boxes can take keys and clicks. The tab at position 3 is confirmed by name.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        auto* tabs = panel->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(3).center());
        ASSERT_EQ(tabs->currentWidget()->objectName(), QStringLiteral("tabModel"));
        // The tree belongs to the panel, so this pointer is good only as long as the panel lives.
        tree = panel->findChild<QTreeWidget*>(QStringLiteral("treeWidget_Models"));
    }

    template <typename T>
    T* find(const char* name) const
    {
        T* found = panel->findChild<T*>(QString::fromLatin1(name));
        // An EXPECT and not an ASSERT, since the function returns a value and gtest's fatal macros
        // need void. A wrong name is reported here, with the name, and null is returned.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    void click(const char* button) { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }

    void type(const char* box, const QString& text)
    {
        // Enters a value as a user does: focus, select the old text, type over it, Enter to
        // commit. A failed ASSERT ends this helper but not the calling test, which goes on to its
        // own checks.
        auto* spin = find<QDoubleSpinBox>(box);
        ASSERT_TRUE(apptest::focusForKeys(spin));
        spin->selectAll();
        ASSERT_TRUE(apptest::typeInto(spin, text));
        ASSERT_TRUE(apptest::pressKey(spin, Qt::Key_Enter));
    }

    bool editorsEnabled() const
    {
        // True when all six are enabled, so false means that at least one is not. Hide and Show
        // are left out because they depend on whether the model is visible, and the tests check
        // them separately.
        return find<QGroupBox>("groupBox_Rotation")->isEnabled() && find<QGroupBox>("groupBox_Offset")->isEnabled() &&
               find<QDoubleSpinBox>("doubleSpinBox_Scale")->isEnabled() &&
               find<QSlider>("horizontalSlider_ModelTransparency")->isEnabled() &&
               find<widgets::ColourButton>("colourButton_ModelColour")->isEnabled() &&
               find<QPushButton>("pushButton_deleteModel")->isEnabled();
    }

    std::shared_ptr<DeviceVehicle> vehicle;
    std::unique_ptr<DeviceVehicleProps> panel;
    QTreeWidget* tree = nullptr;
};

TEST_F(VehicleModelEditing, WithoutModelsTheEditorsAreClearedAndDisabled)
{
    makeVehicle();
    openPanel();
    EXPECT_FALSE(editorsEnabled());
    EXPECT_FALSE(find<QPushButton>("pushButton_showModel")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("pushButton_hideModel")->isEnabled());
    // With nothing picked the boxes show neutral values: offset 0, scale 1 and white. Scale is the
    // one to note, since its neutral value is not zero.
    EXPECT_EQ(find<QDoubleSpinBox>("doubleSpinBox_XOffs")->value(), 0.0);
    EXPECT_EQ(find<QDoubleSpinBox>("doubleSpinBox_Scale")->value(), 1.0);
    EXPECT_EQ(find<widgets::ColourButton>("colourButton_ModelColour")->colour(), QColor(Qt::white));
}

TEST_F(VehicleModelEditing, HideAndShowSitSideBySideUnderTheTreeAboveDelete)
{
    makeVehicle();
    model("hull", -1);
    openPanel();
    // The widgets may have different parents, so their corners are all mapped into the panel's
    // coordinates before they are compared. A name that is not found is reported and gives an
    // empty rectangle instead of a crash.
    const auto at = [&](const char* name) {
        auto* w = panel->findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w ? QRect(w->mapTo(panel.get(), QPoint(0, 0)), w->size()) : QRect();
    };
    const QRect treeBox = at("treeWidget_Models");
    const QRect hide = at("pushButton_hideModel");
    const QRect show = at("pushButton_showModel");
    const QRect del = at("pushButton_deleteModel");
    const QRect rotation = at("groupBox_Rotation");
    // Together these fix the layout without pixel positions: one row, Hide left of Show, below the
    // tree and above Delete, within the tree's width and left of the rotation box.
    EXPECT_EQ(hide.center().y(), show.center().y());
    EXPECT_LT(hide.right(), show.left());
    EXPECT_GT(hide.top(), treeBox.bottom());
    EXPECT_LT(hide.bottom(), del.top());
    EXPECT_GE(hide.left(), treeBox.left());
    EXPECT_LE(show.right(), treeBox.right());
    EXPECT_LT(show.right(), rotation.left());
    // Still the picked model's buttons.
    EXPECT_TRUE(find<QPushButton>("pushButton_hideModel")->isEnabled());
    click("pushButton_hideModel");
    EXPECT_FALSE(vehicle->models()[0]->visible);
}

TEST_F(VehicleModelEditing, TheLastRootIsShownAndEditsGoIntoItsRecordAndItsLinks)
{
    makeVehicle();
    model("hull", -1);
    // The arm is a child of model 0 and sits at position 1, so the sonar is at position 2, the
    // index that both links use below.
    model("arm", 0);
    devset::VellmoraModelPtr sonar = model("Lumora", -1);
    sonar->offset = QVector3D(0.1f, -0.2f, 0.3f);
    sonar->rotation = QVector3D(5.0f, 10.0f, -15.0f);
    sonar->scale = 2.0f;
    sonar->colour = QColor(10, 20, 30);
    sonar->colour.setAlphaF(0.5);
    // The settings are copied, changed and handed back through the vehicle's own call, before the
    // panel is built, so the panel starts with the links in place.
    devset::VehicleGuiConfig config = vehicle->settings().guiConfig;
    config.lumoraDisplayName = "Lumora";
    config.linkedLumoraIndex = 2;
    config.displayLumoraFov = true;
    config.cameraDisplayName = "Lumora";
    config.cameraIndex = 2;
    vehicle->onConfigureVehicleGui(config);
    openPanel();

    ASSERT_EQ(tree->currentItem()->text(0), QStringLiteral("Lumora")) << "the last root model is picked";
    EXPECT_TRUE(editorsEnabled());
    const struct {
        const char* box;
        double shown;
    } shown[] = {{"doubleSpinBox_XOffs", 0.1}, {"doubleSpinBox_YOffs", -0.2}, {"doubleSpinBox_ZOffs", 0.3},
                 {"doubleSpinBox_XRot", 5.0},  {"doubleSpinBox_YRot", 10.0},  {"doubleSpinBox_ZRot", -15.0},
                 {"doubleSpinBox_Scale", 2.0}};
    // The record holds floats, and 0.1f is not exactly 0.1 as a double, hence the small tolerance.
    for (const auto& s : shown)
        EXPECT_NEAR(find<QDoubleSpinBox>(s.box)->value(), s.shown, 1e-6) << s.box;
    auto* slider = find<QSlider>("horizontalSlider_ModelTransparency");
    EXPECT_EQ(slider->value(), 127) << "alpha 0.5, the fraction dropped";
    EXPECT_TRUE(find<QPushButton>("pushButton_hideModel")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("pushButton_showModel")->isEnabled());

    // Three boxes are edited from here on, so at least three redraw signals are expected; more are
    // allowed.
    QSignalSpy redraws(vehicle.get(), &DeviceVehicle::modelDisplayUpdated);
    type("doubleSpinBox_YOffs", QStringLiteral("1.234"));
    EXPECT_FLOAT_EQ(sonar->offset.y(), 1.234f);
    EXPECT_EQ(vehicle->settings().guiConfig.lumoraPositionMm[1], 1234) << "the FOV link follows";
    EXPECT_EQ(vehicle->settings().guiConfig.cameraPositionMm[1], 1234) << "so does the camera link";
    EXPECT_NEAR(find<QDoubleSpinBox>("doubleSpinBox_Yoffset_FOV")->value(), 1.234, 1e-9) << "the Display tab reloads";
    // Both links point at this model, but a scale stops at the first: 3.5 is stored there as 35,
    // and the camera stays at 10. The offset above went to both, as 1234 millimetres.
    type("doubleSpinBox_Scale", QStringLiteral("3.5"));
    EXPECT_FLOAT_EQ(sonar->scale, 3.5f);
    EXPECT_EQ(vehicle->settings().guiConfig.lumoraScale, 35);
    EXPECT_EQ(vehicle->settings().guiConfig.cameraScale, 10) << "the scale reaches the first link only";
    // Rotation z is stored in element 0 of the link's angles, in tenths: -7.5 becomes -75.
    type("doubleSpinBox_ZRot", QStringLiteral("-7.5"));
    EXPECT_FLOAT_EQ(sonar->rotation.z(), -7.5f);
    EXPECT_EQ(vehicle->settings().guiConfig.lumoraAngles[0], -75);
    EXPECT_GE(redraws.count(), 3);

    // The slider one step up with the keyboard: alpha 128/255, the colour kept.
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(slider->value(), 128);
    EXPECT_NEAR(sonar->colour.alphaF(), 128.0 / 255.0, 1e-4);
    EXPECT_EQ(sonar->colour.red(), 10);
    auto* colour = find<widgets::ColourButton>("colourButton_ModelColour");
    // The signal is sent by hand, so no colour dialog has to be opened and answered. The colour
    // passed is fully opaque, and the record must still keep the 128/255 set with the slider.
    emit colour->colourChanged(QColor(200, 100, 50));
    // rgb() leaves the transparency out of the comparison; it is checked on the next line.
    EXPECT_EQ(sonar->colour.rgb(), QColor(200, 100, 50).rgb());
    EXPECT_NEAR(sonar->colour.alphaF(), 128.0 / 255.0, 1e-4) << "a new colour keeps the transparency";

    click("pushButton_hideModel");
    EXPECT_FALSE(sonar->visible);
    EXPECT_TRUE(find<QPushButton>("pushButton_showModel")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("pushButton_hideModel")->isEnabled());
    click("pushButton_showModel");
    EXPECT_TRUE(sonar->visible);
}

TEST_F(VehicleModelEditing, EditingAModelNamedLikeALinkAtAnotherPlaceLeavesTheLinkAlone)
{
    makeVehicle();
    // Two models share one name, and the link means the second, at index 1. The name alone would
    // match the first as well, so this shows that the index is compared too.
    devset::VellmoraModelPtr first = model("Lumora", -1);
    model("Lumora", -1);
    devset::VehicleGuiConfig config = vehicle->settings().guiConfig;
    config.lumoraDisplayName = "Lumora";
    config.linkedLumoraIndex = 1;
    config.lumoraPositionMm = {5, 6, 7};
    vehicle->onConfigureVehicleGui(config);
    openPanel();
    // The panel opens with the last root picked, which here is the linked model, so the first has
    // to be clicked before the edit.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(0)).center());
    type("doubleSpinBox_XOffs", QStringLiteral("2.5"));
    EXPECT_FLOAT_EQ(first->offset.x(), 2.5f);
    // Had the link followed, the 5 would have become 2500.
    EXPECT_EQ(vehicle->settings().guiConfig.lumoraPositionMm[0], 5);
}

TEST_F(VehicleModelEditing, AClickOnEmptySpaceDisablesTheEditorsAndAClickOnAModelPicksItAgain)
{
    makeVehicle();
    model("hull", -1);
    openPanel();
    ASSERT_TRUE(editorsEnabled());
    // The point lies 5 pixels above the lower edge of the tree, well below the single row, so it
    // hits no item. The click must take the selection away and put the boxes back to their neutral
    // values.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(10, tree->viewport()->height() - 5));
    EXPECT_FALSE(editorsEnabled());
    EXPECT_EQ(find<QDoubleSpinBox>("doubleSpinBox_Scale")->value(), 1.0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(0)).center());
    EXPECT_TRUE(editorsEnabled());
}

TEST_F(VehicleModelEditing, ShippedModelsAreListedAndAddedFromTheProgramsModelsFolder)
{
    const QString models = QString::fromStdString(program.path()) + QStringLiteral("/models");
    // A very small mesh with all its corners in one place; the test looks at the names and folders
    // of the files, not at their shape.
    devset::VellmoraModel mesh;
    mesh.indices = {0, 0, 0};
    mesh.vertices.assign(9, 0.5f);
    // No step of this test creates the models or housings folders, so the assert relies on
    // saveFile to do so.
    for (const char* file : {"/Lumora R130.vlm", "/housings/ZephalLumora.vlm", "/Tether.vlm", "/BROV2 Frame.vlm"})
        ASSERT_TRUE(mesh.saveFile((models + QString::fromLatin1(file)).toStdString()));
    makeVehicle();
    // The mode is set before the panel opens, because the lists are filled for it, and it stays in
    // force until the test ends.
    const devicestest::ScopedRunMode blueRov2(app::RunMode::blueROV2, false);
    openPanel();

    auto* sonars = find<QComboBox>("comboBox_LumoraModel");
    QStringList listed;
    for (int i = 0; i < sonars->count(); ++i)
        listed << sonars->itemText(i);
    // The order in which a folder is read is not something to rely on, so the names are sorted
    // before they are compared.
    listed.sort();
    EXPECT_EQ(listed, QStringList({"R130", "ZephalLumora"}));
    auto* others = find<QComboBox>("comboBox_OtherModel");
    ASSERT_EQ(others->count(), 1) << "BROV2 models only in that mode";
    EXPECT_EQ(others->itemText(0), QStringLiteral("Tether"));

    sonars->setCurrentIndex(sonars->findText(QStringLiteral("R130")));
    click("pushButton_AddLumora");
    // Waits for the read to end; without it the count below could be taken before the model has
    // arrived.
    app::diskwork::finish();   // read on the disk worker
    ASSERT_EQ(vehicle->models().size(), 1u);
    EXPECT_EQ(vehicle->models()[0]->name, "Lumora R130");
    EXPECT_EQ(vehicle->models()[0]->file, (models + "/Lumora R130.vlm").toStdString());
    // The other list has a single entry, so nothing needs to be picked first.
    click("pushButton_AddOther");
    app::diskwork::finish();
    ASSERT_EQ(vehicle->models().size(), 2u);
    EXPECT_EQ(vehicle->models()[1]->name, "Tether");
    EXPECT_EQ(tree->topLevelItemCount(), 2) << "the tree is rebuilt";
    // The housing in a subfolder is listed, but added from the folder itself, where it is not.
    sonars->setCurrentIndex(sonars->findText(QStringLiteral("ZephalLumora")));
    click("pushButton_AddLumora");
    app::diskwork::finish();
    // The entry leads to a file directly in the models folder, while this one was saved under
    // housings. The failed read must leave the two earlier models as they were and add no empty
    // one.
    EXPECT_EQ(vehicle->models().size(), 2u);
}

} // namespace
