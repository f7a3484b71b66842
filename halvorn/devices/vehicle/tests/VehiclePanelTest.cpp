// The vehicle's panel choosing and reselecting its sources among the listed
// devices, and sending the user's choices to the vehicle.
#include "framework/base/DeviceCatalogue.h"
#include "devices/vehicle/model/DeviceVehicle.h"
#include "devices/vehicle/panel/DeviceVehicleProps.h"
#include "devices/vehicle/panel/VehicleSourceLists.h"
#include "application/settings/StoreWrites.h"
#include "application/threading/DiskWork.h"

#include "support/LoggedText.h"

#include <QApplication>
#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace gui;

namespace {

// Builds the settings panel over one vehicle and checks what ends up in the vehicle's settings,
// mostly without showing a window. The vehicle outlives its panels, so building a second panel
// over it shows whether a choice is found again. Devices are listed before a panel is built,
// because building it is what picks sources for a fresh vehicle. File and confirmation dialogs are
// replaced by callbacks, and work on the disk worker is waited for with finish() before its result
// is read. Entry parsing is tested apart, without the fixture.
class VehiclePanel : public ::testing::Test {
protected:
    VehiclePanel()
    {
        // The callback reads the member at each call, so tests can list devices although the
        // vehicle is made here first.
        surroundings.listedDevices = [this] { return listed; };
        vehicle = std::make_shared<DeviceVehicle>(catalogue.findType(DeviceVehicle::kTypeVehicle), surroundings);
    }

    // An empty label leaves the device with its default one. Every entry gets the same ID, 255, so
    // labels are what tell the devices apart.
    void list(int type, const QString& label)
    {
        auto device = std::make_shared<DeviceVehicle>(catalogue.findType(type));
        if (!label.isEmpty())
            device->setLabel(label);
        listed.push_back({device, 255});
    }

    QComboBox* combo(DeviceVehicleProps& panel, const char* name)
    {
        return panel.findChild<QComboBox*>(QString::fromLatin1(name));
    }

    DeviceCatalogue catalogue;
    VehicleSurroundings surroundings;
    std::vector<VehicleSurroundings::ListedDevice> listed;
    std::shared_ptr<DeviceVehicle> vehicle;
};

TEST_F(VehiclePanel, AFreshVehicleTakesTheFirstSuitableDevices)
{
    list(33, QStringLiteral("Compass - C1"));
    list(34, QStringLiteral("GPS - G1"));
    list(28, QStringLiteral("Altimeter MKII - 2"));
    // Building the panel is enough to choose the sources and store them in the vehicle; nothing is
    // shown or clicked.
    DeviceVehicleProps panel(vehicle);
    // GPS entries come first in the heading list.
    EXPECT_EQ(combo(panel, "comboBox_HeadingSel")->currentText(), QStringLiteral("GPS - G1"));
    // The stored source is the part of the entry after " - ", so "GPS - G1" is kept as "G1".
    EXPECT_EQ(vehicle->settings().headingSource, "G1");
    // The GPS leads the heading list but is not taken for pitch and roll, which go to the compass.
    EXPECT_EQ(vehicle->settings().pitchRollSource, "C1");
    EXPECT_EQ(vehicle->settings().gpsSource, "G1");
    EXPECT_EQ(vehicle->settings().altitudeSource, "2");
    EXPECT_TRUE(vehicle->altimeterMk2Selected());
    // No listed device suits depth or the sonar, so both are stored as "None".
    EXPECT_EQ(vehicle->settings().depthSource, "None");
    EXPECT_EQ(vehicle->settings().lumoraSource, "None");
    // Chosen once, a source is reselected by the next panel, "None" included.
    DeviceVehicleProps again(vehicle);
    EXPECT_EQ(combo(again, "comboBox_AltitudeSel")->currentText(), QStringLiteral("Altimeter MKII - 2"));
    EXPECT_EQ(combo(again, "comboBox_HeadingSel")->currentText(), QStringLiteral("GPS - G1"));
}

TEST_F(VehiclePanel, PickingAnEntryStoresItsSourceAndANewPanelFindsItAgain)
{
    // Two compasses known only by their IDs.
    list(33, QStringLiteral("Compass - 1"));
    list(33, QStringLiteral("Compass - 2"));
    DeviceVehicleProps panel(vehicle);
    QComboBox* heading = combo(panel, "comboBox_HeadingSel");
    // One entry more than the two compasses, which puts the second compass at index 2.
    ASSERT_EQ(heading->count(), 3);
    const QString second = heading->itemText(2);
    ASSERT_EQ(second, QStringLiteral("Compass - 2"));
    // Index 2 and not 1: a fresh vehicle takes the first suitable device, and setting the index a
    // combo already has sends no change.
    heading->setCurrentIndex(2);
    EXPECT_EQ(vehicle->settings().headingSource, "2");
    DeviceVehicleProps again(vehicle);
    EXPECT_EQ(combo(again, "comboBox_HeadingSel")->currentIndex(), 2);
}

TEST_F(VehiclePanel, ANavigationEntryStoresTheSystemAndShowsTheModemList)
{
    list(24, QStringLiteral("ZephalNav - 90"));
    // Counts as a choice, so the panel does not take the navigation system by itself and selecting
    // it below is a real change.
    vehicle->onSetGPSSource("None");
    DeviceVehicleProps panel(vehicle);
    QComboBox* gps = combo(panel, "comboBox_GPSSel");
    QComboBox* modem = combo(panel, "comboBox_UseModem");
    // Indices run from 0 to 16, so the entry for T16 is at index 16 and an index equals its
    // modem's number.
    ASSERT_EQ(modem->count(), 17);
    EXPECT_EQ(modem->itemText(16), QStringLiteral("T16"));
    gps->setCurrentIndex(0);
    // The panel is never shown, so isVisible() would be false for every widget in it; isHidden()
    // tells whether this one was hidden explicitly.
    EXPECT_TRUE(modem->isHidden());
    gps->setCurrentIndex(1);
    // Here the system's name is stored and not the part after the dash: a compass entry ending in
    // "90" would give "90".
    EXPECT_EQ(vehicle->settings().gpsSource, "ZephalNav");
    EXPECT_FALSE(modem->isHidden());
    modem->setCurrentIndex(4);
    EXPECT_EQ(vehicle->settings().modemSource, 4u);
}

TEST_F(VehiclePanel, TheAltimeterOffsetIsKeptInMillimetres)
{
    DeviceVehicleProps panel(vehicle);
    auto* offset = panel.findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox_AltimeterVerticalOffset"));
    ASSERT_NE(offset, nullptr);
    offset->setValue(-1.234);
    // The box works in metres and the setting in whole millimetres: -1.234 m is stored as -1234.
    EXPECT_EQ(vehicle->settings().guiConfig.altimeterVerticalOffsetMm, -1234);
    DeviceVehicleProps again(vehicle);
    // The way back must keep all three decimals, so the new panel's box has to show the metres
    // first entered.
    EXPECT_DOUBLE_EQ(again.findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox_AltimeterVerticalOffset"))->value(),
                     -1.234);
}

TEST_F(VehiclePanel, TheNextPanelOfEitherTypeOpensOnTheTabTheLastOneShowed)
{
    // Returns the title of the tab in front after the click, so a missing tab or a missed click
    // shows up as a wrong title.
    const auto clickTab = [](DeviceVehicleProps& panel, const QString& title) {
        auto* tabs = panel.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == title)
                QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
        return tabs->tabText(tabs->currentIndex());
    };
    const auto shown = [](DeviceVehicleProps& panel) {
        auto* tabs = panel.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        return tabs->tabText(tabs->currentIndex());
    };
    auto vlbv = std::make_shared<DeviceVehicle>(catalogue.findType(DeviceVehicle::kTypeVlbv), surroundings);
    // Each panel must open on the tab clicked in the row before: the vLBV on "Diagnostics", then
    // the plain vehicle on "Models". This shows that the two types share one remembered tab.
    const struct {
        std::shared_ptr<DeviceVehicle> device;
        QString click;
    } panels[] = {{vehicle, QStringLiteral("Diagnostics")}, {vlbv, QStringLiteral("Models")},
                  {vehicle, QStringLiteral("General")}};
    QString last;
    for (const auto& p : panels) {
        // Destroyed at the end of each pass, so the remembered tab has to outlive the panel that
        // showed it.
        auto panel = std::make_unique<DeviceVehicleProps>(p.device);
        panel->show();
        // The first panel's opening tab is not checked, as no click of this test comes before it.
        if (!last.isEmpty()) {
            EXPECT_EQ(shown(*panel), last) << "type " << p.device->typeId();
        }
        EXPECT_EQ(clickTab(*panel, p.click), p.click);
        last = p.click;
    }
    auto panel = std::make_unique<DeviceVehicleProps>(vehicle);
    // This panel is never shown, so the tab has to be chosen while the panel is built.
    EXPECT_EQ(shown(*panel), QStringLiteral("General"));
}

TEST(VehicleSourceEntries, TheSourceOfAnEntry)
{
    EXPECT_EQ(vehiclepanel::sourceOfEntry(QStringLiteral("Compass - 2")), QStringLiteral("2"));
    EXPECT_EQ(vehiclepanel::sourceOfEntry(QStringLiteral("Compass")), QStringLiteral("Compass"));
    // Without the space after the dash there is no separator, and the whole text is the source.
    EXPECT_EQ(vehiclepanel::sourceOfEntry(QStringLiteral("Compass -")), QStringLiteral("Compass -"));
    EXPECT_EQ(vehiclepanel::sourceOfEntry(QStringLiteral("None")), QStringLiteral("None"));
}

} // namespace

namespace {

// The parent is an index into the list the model is put in, with -1 for a model at the top level.
// The x offset lets a test tell models apart after a save and load.
devset::VellmoraModelPtr triangle(const std::string& name, int parent, float x = 0.0f)
{
    auto m = std::make_shared<devset::VellmoraModel>();
    m->name = name;
    m->parent = parent;
    m->offset = QVector3D(x, 0.0f, 0.0f);
    m->indices = {0, 1, 2};
    m->vertices.assign(3 * devset::VellmoraModel::kElementsPerVertex, 0.25f);
    return m;
}

TEST_F(VehiclePanel, DeletingAModelMovesTheLinksAndParentsUp)
{
    devset::VehicleGuiConfig config;
    // By index: 0 base, 1 frame under base, 2 arm and 3 sonar, both under frame. Deleting frame
    // therefore affects two children and every index above 1.
    config.models = {triangle("base", -1), triangle("frame", 0), triangle("arm", 1), triangle("sonar", 1)};
    config.linkedLumoraIndex = 3;
    config.displayLumoraFov = true;
    config.cameraIndex = 0;
    // Points at the model about to be deleted, while the sonar link points above it and the camera
    // below it.
    config.linkedAltimeterIndex = 1;
    config.display3DSonar = true;
    config.beamDisplayName = "frame";
    // Set before the panel is built, so that its tree starts with these models.
    vehicle->onConfigureVehicleGui(config);
    DeviceVehicleProps::Dialogs dialogs;
    QStringList asked;
    // Records the question and answers yes in place of a message box, which would block the test.
    dialogs.confirm = [&](QWidget*, const QString& title, const QString& text) {
        asked << title << text;
        return true;
    };
    DeviceVehicleProps panel(vehicle, nullptr, dialogs);
    auto* tree = panel.findChild<QTreeWidget*>(QStringLiteral("treeWidget_Models"));
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* frame = tree->topLevelItem(0)->child(0);
    ASSERT_EQ(frame->text(0), QStringLiteral("frame"));
    // The delete button acts on the tree's current item.
    tree->setCurrentItem(frame);
    panel.findChild<QPushButton*>(QStringLiteral("pushButton_deleteModel"))->click();
    // Title and text are added together, so two entries mean the user was asked exactly once.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0], QStringLiteral("Delete Model?"));
    EXPECT_EQ(asked[1], QStringLiteral("Are you sure you want to delete model 'frame'?\nThis change cannot be undone."));

    const devset::VehicleGuiConfig& after = vehicle->settings().guiConfig;
    ASSERT_EQ(after.models.size(), 3u);
    EXPECT_EQ(after.models[1]->name, "arm");
    // The children of the deleted model become top-level models; they are not handed to its
    // parent, base.
    EXPECT_EQ(after.models[1]->parent, -1);
    EXPECT_EQ(after.models[2]->parent, -1);
    // The sonar moved from index 3 to 2 and its link moved with it, so the field of view stays on.
    EXPECT_EQ(after.linkedLumoraIndex, 2u);
    EXPECT_TRUE(after.displayLumoraFov);
    EXPECT_EQ(after.cameraIndex, 0u);
    // The link named the deleted model at index 1 and now reads 0.
    EXPECT_EQ(after.linkedAltimeterIndex, 0u);
    // The beam display was set to "frame", so its switch and its name are both cleared with that
    // model.
    EXPECT_FALSE(after.display3DSonar);
    EXPECT_TRUE(after.beamDisplayName.empty());
    EXPECT_EQ(tree->topLevelItemCount(), 3);
}

TEST_F(VehiclePanel, ModelDialogsStartWhereTheLastModelCameFromAndTheConfigurationDialogHasNoStartFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString models = folder.filePath(QStringLiteral("models"));
    const QString other = folder.filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(models) && QDir().mkpath(other));
    const QString vlmFilter = QStringLiteral("Vellmora model format (*.vlm)");
    const QString stepFilter = QStringLiteral("STEP files (*.stp *.step)");
    // Stored before the panel is built, as if an earlier session had last used this folder and the
    // STEP filter.
    app::store::writeLater({{QStringLiteral("vehicles/load_directory"), models},
                            {QStringLiteral("vehicles/default_format"), stepFilter}});

    struct Asked {
        QString caption, folder, filter, shownFirst;
        bool filterAsked;
    };
    std::vector<Asked> asked;
    QString answer;
    DeviceVehicleProps::Dialogs dialogs;
    // A null selected pointer means the caller does not want to know the chosen filter; it is
    // recorded because only the model dialogs ask. An empty answer acts as a cancelled dialog.
    dialogs.openFile = [&](QWidget*, const QString& caption, const QString& start, const QString& filter,
                           QString* selected) {
        asked.push_back({caption, start, filter, selected ? *selected : QString(), selected != nullptr});
        if (selected && !answer.isEmpty())
            *selected = filter;   // the user's pick: the dialog's only filter
        return answer;
    };
    DeviceVehicleProps panel(vehicle, nullptr, dialogs);

    const struct {
        const char* button;
        const char* caption;
        QString filter;
        // Stands for three expectations at once: the stored start folder, a filter asked back, and
        // the stored filter preselected.
        bool inModels;
    } cases[] = {
        {"pushButton_importModel", "Load Model", vlmFilter, true},
        {"pushButton_convertModel", "Load Model", stepFilter, true},
        {"toolButton_LoadConfig", "Open Vehicle Config File", QStringLiteral("Vehicle Config File (*.VehCfg)"), false},
    };
    for (const auto& c : cases) {
        asked.clear();
        panel.findChild<QAbstractButton*>(QString::fromLatin1(c.button))->click();
        ASSERT_EQ(asked.size(), 1u) << c.button;
        EXPECT_EQ(asked[0].caption, QString::fromLatin1(c.caption)) << c.button;
        EXPECT_EQ(asked[0].filter, c.filter) << c.button;
        EXPECT_EQ(asked[0].folder, c.inModels ? models : QString()) << c.button;
        EXPECT_EQ(asked[0].filterAsked, c.inModels) << c.button;
        // Both model dialogs are given the stored STEP filter as preselection, even the import
        // dialog, whose only filter is for .vlm files.
        EXPECT_EQ(asked[0].shownFirst, c.inModels ? stepFilter : QString()) << c.button;
    }

    // A model taken from another folder: the next model dialog starts there with its filter.
    answer = QDir(other).filePath(QStringLiteral("hull.vlm"));
    // hull.vlm is never created, so the folder and filter have to be remembered even though there
    // is no model to read.
    panel.findChild<QAbstractButton*>(QStringLiteral("pushButton_importModel"))->click();
    app::diskwork::finish();
    EXPECT_EQ(app::store::value(QStringLiteral("vehicles/load_directory")).toString(), other);
    EXPECT_EQ(app::store::value(QStringLiteral("vehicles/default_format")).toString(), vlmFilter);
    answer.clear();
    asked.clear();
    // Opened by the other button on purpose: import and convert share one remembered folder and
    // filter.
    panel.findChild<QAbstractButton*>(QStringLiteral("pushButton_convertModel"))->click();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].folder, other);
    EXPECT_EQ(asked[0].shownFirst, vlmFilter);
}

TEST_F(VehiclePanel, AConfigurationFileOfThreeModelsIsReadByAnIndependentReaderAndLoadsBack)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("rov.VehCfg"));
    // Replaces the vehicle's models directly, before the panel is built. One is hidden and two
    // have offsets, so that these fields show in the saved file.
    vehicle->models() = {triangle("Body", -1), triangle("Altimeter", 0, 0.5f), triangle("Camera", 0, -1.25f)};
    vehicle->models()[1]->visible = false;
    DeviceVehicleProps::Dialogs dialogs;
    dialogs.saveFile = [&](QWidget*, const QString&, const QString&) { return file; };
    // Loading is given the same path as saving, so the load below reads back what the panel wrote.
    dialogs.openFile = [&](QWidget*, const QString&, const QString&, const QString&, QString*) { return file; };
    DeviceVehicleProps panel(vehicle, nullptr, dialogs);
    panel.findChild<QToolButton*>(QStringLiteral("toolButton_SaveConfig"))->click();
    app::diskwork::finish();   // written on the disk worker

    QProcess reader;
    // The file is read by a separate Python script, so an error made alike in the program's
    // writing and reading cannot go unnoticed.
    reader.start(QStringLiteral("python3"), {QStringLiteral(VEHCFG_READER), file});
    ASSERT_TRUE(reader.waitForFinished(60000));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    // The fields start with name, visibility, parent index and offset: "Altimeter|0|0|0.5 0 0" is
    // hidden, under model 0 and shifted by 0.5 in x.
    EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("Body|1|-1|0 0 0|1|3"), QStringLiteral("Altimeter|0|0|0.5 0 0|1|3"),
                           QStringLiteral("Camera|1|0|-1.25 0 0|1|3")}));

    // Loaded into a vehicle that has a model already: appended, parents counted from the first loaded.
    testsupport::LoggedText logged;
    panel.findChild<QToolButton*>(QStringLiteral("toolButton_LoadConfig"))->click();
    app::diskwork::finish();   // read on the disk worker
    ASSERT_EQ(vehicle->models().size(), 6u);
    EXPECT_NE(logged.text().find("Legacy VLM data found"), std::string::npos) << logged.text();
    EXPECT_EQ(vehicle->models()[4]->name, "Altimeter");
    // Parent 0 in the file becomes 3, because three models were there before the loaded ones.
    EXPECT_EQ(vehicle->models()[4]->parent, 3);
    EXPECT_FALSE(vehicle->models()[4]->visible);

    // A file that cannot be written is told to the user.
    const QString unwritable = folder.filePath(QStringLiteral("no such folder/rov.VehCfg"));
    // The changed callback is given to a new panel, built below.
    dialogs.saveFile = [&](QWidget*, const QString&, const QString&) { return unwritable; };
    DeviceVehicleProps second(vehicle, nullptr, dialogs);
    QString title;
    // Queued before the click because the modal box holds up the test until it is closed; the
    // timer runs in the box's event loop, reads the title and closes it.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        box->close();
    });
    second.findChild<QToolButton*>(QStringLiteral("toolButton_SaveConfig"))->click();
    app::diskwork::finish();   // written on the disk worker
    EXPECT_EQ(title, "Config Save Failed");
    EXPECT_FALSE(QFileInfo::exists(unwritable));
}

} // namespace
