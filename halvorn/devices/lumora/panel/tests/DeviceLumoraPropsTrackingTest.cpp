// The Tracking tab: the pipe-lay page's detection method and gate, and the
// Korrant page's counts, driven by clicks and keys and checked in the model.

#include "devices/lumora/panel/tests/PanelDriver.h"

#include "devices/lumora/model/DeviceLumoraImageFlow.h"
#include "application/units/DoubleSpinBoxUnits.h"
#include "devices/lumora/render/overlays/AreaDefinitionToolWidget.h"
#include "opengl/tools/AreaDefinitionTool.h"
#include "widgets/ColourButton.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStandardPaths>

#include <boost/property_tree/ptree.hpp>

namespace gui {
namespace {

using namespace paneltest;

// Gives a reference, not a copy, so a test that calls it again after a click reads the state the
// click left. The reference is good for no longer than the model it came from.
lumora::LumoraTrackingControl& trackingOf(DeviceLumora& model)
{
    return model.imageFlow().tracking();
}

// The three cases run in one panel, so a case starts from what the one before it left. Automatic,
// the method the bare form starts with, comes last: by then template matching is checked and the
// click has a choice to change.
TEST(DeviceLumoraPropsTracking, TheDetectionMethodClickedReachesThePipeDetectorAndShapesThePage)
{
    auto model = modelOfType(16);
    model->onSetTargetTrackingType(lumora::PipeLayStinger);
    Panel p(model);
    auto* sensitivity = p.find<QSpinBox>("spinBox_pipeDetectionSensitivity");
    auto* diameter = p.find<QSpinBox>("spinBox_pipeDetectionDiameter");
    const struct {
        const char* radio;
        int method;
        bool sensitivityShown, diameterShown;
    } cases[] = {{"radioButton_contrast", lumora::ContrastMethod, true, false},
                 {"radioButton_match", lumora::TemplateMatchMethod, true, true},
                 {"radioButton_auto", lumora::AutomaticMethod, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radio);
        // Typed before the method is clicked, so that a method change which overwrote the whole
        // parameter record would show as a lost width. The box counts in hundredths of the stored
        // unit: 55 is stored as 0.55.
        p.type(diameter, "55");   // another field, kept through the method change
        auto* radio = p.find<QRadioButton>(c.radio);
        p.click(radio);
        EXPECT_TRUE(radio->isChecked());
        const lumora::TrackerParameters& stored = trackingOf(*p.model).pipeDetectionParameters();
        EXPECT_EQ(stored.detectionMethod, c.method);
        EXPECT_DOUBLE_EQ(stored.guideWidth, 0.55);
        // isVisible() also needs the parents to be shown, so the cases that expect true prove as
        // well that the page holding the fields is in front, not just that the field's own flag is
        // set.
        EXPECT_EQ(sensitivity->isVisible(), c.sensitivityShown);
        EXPECT_EQ(diameter->isVisible(), c.diameterShown);
    }
    p.screenshot("panel-tracking-pipe-lay");
}

// Follows one edit through the three places that hold the gate: the tracking control's gate, the
// pipe detector's region and the tool that draws it. The checks on their sizes are fatal because
// the lines after them index into the points.
TEST(DeviceLumoraPropsTracking, GatePointsEditedInTheTabBecomeThePipeDetectorsGate)
{
    auto model = modelOfType(16);
    model->onSetTargetTrackingType(lumora::PipeLayMoonpool);
    Panel p(model);
    AreaDefinitionToolWidget* area = p.panel.form().widget_AreaDefinitionWidget;
    auto* gateGroup = p.find<QGroupBox>("groupBox_gateSetup");
    auto* inside = p.find<QCheckBox>("checkBox_trackInsideGate");
    // Brings the tab to the front first. A widget on a tab that is not current reports isVisible()
    // as false whatever its own state, so the next check would otherwise say nothing about the
    // gate.
    p.showTabOf(area);
    ASSERT_FALSE(area->isVisible()) << "the gate is not set up yet";
    p.clickTitle(gateGroup);
    ASSERT_TRUE(area->isVisible());
    ASSERT_TRUE(inside->isVisible());
    EXPECT_TRUE(p.model->pipeDetectionParameters().further.value("displayGate").toBool());
    // A new sonar's gate is the tracking record's four corners; three rows are added to it.
    const std::vector<app::Vec3> start = trackingOf(*p.model).pipeDetectionGate().points;
    // The points were copied out before the edits, so start[0] still holds the old corner when row
    // 0 is compared further down. A reference would follow the edits and compare the row with
    // itself.
    ASSERT_EQ(start.size(), 4u);
    // Four corners and three added rows make 7, the size expected of the gate, the region and the
    // drawing tool alike.
    const std::size_t rows = start.size() + 3;
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(area->addButton(), Qt::LeftButton);
    ASSERT_EQ(trackingOf(*p.model).pipeDetectionGate().points.size(), rows);

    // Row 1's X typed as 2.5 m.
    auto* x = qobject_cast<QDoubleSpinBox*>(area->table()->cellWidget(1, 0));
    // cellWidget() gives null for a cell without a widget, and the cast gives null for a widget of
    // another class. Either ends the test here, before anything is typed into a null box.
    ASSERT_NE(x, nullptr);
    p.type(x, "2.5");
    const std::vector<app::Vec3>& gate = trackingOf(*p.model).pipeDetectionGate().points;
    ASSERT_EQ(gate.size(), rows);
    // Rows count from 0, so the edited row 1 is the second point. Its neighbour, row 0, must keep
    // the X it had before the edit.
    EXPECT_DOUBLE_EQ(gate[1].x, 2.5);
    EXPECT_DOUBLE_EQ(gate[0].x, start[0].x);
    // The pipe detector's parameters carry the same gate.
    ASSERT_EQ(trackingOf(*p.model).pipeDetectionParameters().region.size(), rows);
    EXPECT_DOUBLE_EQ(trackingOf(*p.model).pipeDetectionParameters().region[1].x, 2.5);
    // So does the tool that draws it on the image.
    ASSERT_EQ(p.model->areaDefinitionTool()->points().size(), rows);
    EXPECT_DOUBLE_EQ(p.model->areaDefinitionTool()->points()[1].x, 2.5);

    // Both flags and the region live in the same parameter record. Setting applyGate must
    // therefore leave the 7 points in place, which the size check after it confirms.
    p.click(inside);
    EXPECT_TRUE(p.model->pipeDetectionParameters().further.value("applyGate").toBool());
    EXPECT_EQ(p.model->pipeDetectionParameters().region.size(), rows) << "the other fields stay";
    // The second click on the title undoes the first: the editor and the check box disappear and
    // displayGate goes back to false.
    p.clickTitle(gateGroup);
    EXPECT_FALSE(area->isVisible());
    EXPECT_FALSE(inside->isVisible());
    EXPECT_FALSE(p.model->pipeDetectionParameters().further.value("displayGate").toBool());
    p.screenshot("panel-tracking-gate");
}

TEST(DeviceLumoraPropsTracking, TheGatesDisplayEditingAndColourGoToTheModel)
{
    auto model = modelOfType(16);
    model->onSetTargetTrackingType(lumora::PipeLayStinger);
    Panel p(model);
    AreaDefinitionToolWidget* area = p.panel.form().widget_AreaDefinitionWidget;
    p.clickTitle(p.find<QGroupBox>("groupBox_gateSetup"));
    ASSERT_TRUE(area->isVisible());
    // Bound once and read after several clicks. The expectations go from true to false through
    // this one name, so it has to refer to the model's own gate and not to a snapshot of it.
    const lumora::AreaDefinition& gate = trackingOf(*p.model).pipeDetectionGate();
    p.click(area->displayAreaCheckBox());
    EXPECT_TRUE(gate.enabled);
    p.click(area->editPointsCheckBox());
    EXPECT_TRUE(gate.active);
    EXPECT_TRUE(p.model->areaDefinitionTool()->isToolActive()) << "the view's tool edits it";
    const QColor colour(250, 120, 0);
    p.chooseColour(area->colourButton(), colour);
    EXPECT_EQ(gate.colour, colour);
    // The same box is clicked a second time. The gate was both shown and being edited, and this
    // one click has to clear both flags, although the editing box itself is not touched.
    p.click(area->displayAreaCheckBox());
    EXPECT_FALSE(gate.enabled);
    EXPECT_FALSE(gate.active) << "hiding the gate ends its editing";
}

TEST(DeviceLumoraPropsTracking, AStoredGateShowsInTheTabWhenItOpens)
{
    auto model = modelOfType(16);
    model->onSetTargetTrackingType(lumora::PipeLayMoonpool);
    // The points go into the model before the panel exists, so the table can get them only from
    // what the panel reads while it is being built, not from a later edit.
    trackingOf(*model).onSetAreaDefinitionPoints({{1.0, 2.0, 0.0}, {3.0, 4.0, 0.0}, {5.0, -6.0, 0.0}});
    Panel p(model);
    QTableWidget* table = p.panel.form().widget_AreaDefinitionWidget->table();
    ASSERT_EQ(table->rowCount(), 3);
    // Column 0 is X and column 1 is Y, so cell (2, 1) is the Y of the third point, -6.0. A
    // negative value also tests the box's range: a minimum of 0 would clamp it to 0.
    EXPECT_DOUBLE_EQ(qobject_cast<QDoubleSpinBox*>(table->cellWidget(2, 1))->value(), -6.0);
}

TEST(DeviceLumoraPropsTracking, TheModelsKorrantCountsShowInTheirFields)
{
    auto model = modelOfType(16);
    model->onSetTargetTrackingType(lumora::KorrantTracking);
    Panel p(model);
    ASSERT_EQ(p.panel.form().stackedWidget_TargetTracking->currentIndex(), 2);
    // The model hands on each processed frame's counts.
    emit p.model->imageFlow().trackingEvents().sendKorrantCount({1, 2, 3, 4, 5, 6});
    auto* tidal = p.find<QLineEdit>("lineEdit_Tidal");
    // Waiting runs the event loop, so the check holds whether the fields are filled at once or by
    // a queued event. The last of the six counts is awaited; the others are then read without a
    // wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tidal->text() == "6"; }));
    // The six counts differ from one another, so two fields that were swapped would show up, which
    // equal counts would hide.
    const std::pair<const char*, const char*> expected[] = {
        {"lineEdit_Probable", "1"}, {"lineEdit_Potential", "2"}, {"lineEdit_Possible", "3"},
        {"lineEdit_Small", "4"},    {"lineEdit_Large", "5"},     {"lineEdit_Tidal", "6"}};
    for (const auto& [field, text] : expected)
        EXPECT_EQ(p.find<QLineEdit>(field)->text(), text) << field;
    p.showTabOf(tidal);
    p.screenshot("panel-tracking-korrant");
}

TEST(DeviceLumoraPropsTracking, ClickAndTrackSensitivityChangesOnlyItsField)
{
    auto model = modelOfType(16);
    // A copy, so changing the method here does nothing to the model until the record is handed
    // back. That happens before the panel is built, and the method must still be contrast after
    // the sensitivity is typed.
    lumora::TrackerParameters click = model->clickAndTrackParameters();
    click.detectionMethod = lumora::ContrastMethod;
    model->onSetClickAndTrackParameters(click);
    // Click-and-track and the pipe detector have a sensitivity of their own. The pipe's is noted
    // before the edit, so the test does not depend on its default.
    const unsigned pipeSensitivity = model->pipeDetectionParameters().sensitivity;
    Panel p(model);
    auto* sensitivity = p.find<QSpinBox>("spinBox_clickAndTrackSensitivity");
    EXPECT_EQ(sensitivity->value(), int(click.sensitivity));
    p.type(sensitivity, "80");
    EXPECT_EQ(p.model->clickAndTrackParameters().sensitivity, 80u);
    EXPECT_EQ(p.model->clickAndTrackParameters().detectionMethod, int(lumora::ContrastMethod));
    EXPECT_EQ(p.model->pipeDetectionParameters().sensitivity, pipeSensitivity) << "the pipe detector's stays";
}

TEST(DeviceLumoraPropsTracking, ColoursChosenForClickAndTrackAndThePipeReachTheirTrackers)
{
    auto model = modelOfType(16);
    Panel p(model);
    // Listens from before the first colour is chosen, so it may hold more than one announcement by
    // the end. That is why the last one is examined and no count is expected.
    QSignalSpy announced(p.model.get(), &DeviceLumora::setDetectedTargetsColour);
    const QColor clickColour(200, 10, 10);
    p.chooseColour(p.find<QWidget>("widget_TargetsColour"), clickColour);
    EXPECT_EQ(p.model->targetsColour(), clickColour);

    p.choose(p.panel.form().comboBox_TrackingType, "Pipe Lay Monitoring - Stinger");
    const QColor pipeColour(10, 10, 200);
    p.chooseColour(p.find<QWidget>("widget_PipeDetectionColour"), pipeColour);
    EXPECT_EQ(p.model->pipeDetectionColour(), pipeColour);
    // The pipe's colour was chosen second, so this shows that it did not overwrite the
    // click-and-track colour set before it.
    EXPECT_EQ(p.model->targetsColour(), clickColour);
    ASSERT_FALSE(announced.isEmpty());
    EXPECT_EQ(announced.last().at(0).value<QColor>(), pipeColour) << "the pipe display follows";
}

TEST(DeviceLumoraPropsTracking, TheStingerGraphicItsClockAndHistoryGoToTheModel)
{
    auto model = modelOfType(16);
    model->onSetTargetTrackingType(lumora::PipeLayStinger);
    // The graphic is refused while the gate has no points, as the next test shows, so a gate is
    // set here before the graphic is asked for.
    model->onSetAreaDefinitionPoints({{0.0, 1.0, 0.0}, {1.0, 2.0, 0.0}, {-1.0, 2.0, 0.0}});
    Panel p(model);
    p.type(p.find<QSpinBox>("spinBox_histogramSize"), "120");
    EXPECT_EQ(p.model->pipeDetectionSettings().historyLength, 120u);

    auto* local = p.find<QRadioButton>("radioButton_LocalTime");
    ASSERT_FALSE(local->isVisible()) << "the clock belongs to the graphic";
    p.click(p.find<QRadioButton>("radioButton_pipeDetection"));
    EXPECT_TRUE(p.model->pipeGraphic());
    ASSERT_TRUE(local->isVisible());
    // Local time and then UTC are both clicked. Whatever the flag was at the start, at least one
    // of the two clicks has to change it.
    p.click(local);
    EXPECT_FALSE(p.model->pipeDetectionSettings().displayUTC);
    p.click(p.find<QRadioButton>("radioButton_UTC"));
    EXPECT_TRUE(p.model->pipeDetectionSettings().displayUTC);
    p.screenshot("panel-tracking-stinger-graphic");

    p.click(p.find<QRadioButton>("radioButton_sonarImage"));
    EXPECT_FALSE(p.model->pipeGraphic());
    EXPECT_FALSE(local->isVisible());
}

TEST(DeviceLumoraPropsTracking, TheGraphicWithoutAGateIsRefusedAndTheTabShowsTheSonarImage)
{
    auto model = modelOfType(16);
    model->onSetTargetTrackingType(lumora::PipeLayStinger);
    model->onSetAreaDefinitionPoints({});   // the new sonar's four-corner gate cleared
    Panel p(model);
    p.click(p.find<QRadioButton>("radioButton_pipeDetection"));
    EXPECT_FALSE(p.model->pipeGraphic());
    // The refusal has to reach the page as well as the model: the button just clicked gives way,
    // so the tab does not claim a display that the model did not take.
    EXPECT_TRUE(p.find<QRadioButton>("radioButton_sonarImage")->isChecked());
    // Closes message boxes that are still open as windows of their own, so that none stays up into
    // the next test. With none open the loop does nothing.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(window))
            window->close();
}

TEST(DeviceLumoraPropsTracking, TheMoonpoolOffersNoGraphicNoClockAndNoTemplateMatching)
{
    auto model = modelOfType(16);
    model->onSetTargetTrackingType(lumora::PipeLayStinger);
    // Template matching is set while the stinger is still the type, so the change to moonpool has
    // a method to take away. Both the model and the radio buttons must then fall back to
    // automatic.
    model->onSetPipeDetectionMethod(lumora::TemplateMatchMethod);
    Panel p(model);
    p.choose(p.panel.form().comboBox_TrackingType, "Pipe Lay Monitoring - Moonpool");
    for (const char* name : {"frame_TrackingDisplay", "spinBox_histogramSize", "radioButton_match", "frame_Time"})
        EXPECT_FALSE(p.find<QWidget>(name)->isVisible()) << name;
    EXPECT_EQ(p.model->pipeDetectionMethod(), int(lumora::AutomaticMethod));
    EXPECT_TRUE(p.find<QRadioButton>("radioButton_auto")->isChecked());
}

// Three pixels to a range line and two lines make the 6 values, stored line by line: pixel x of
// line y is at y * 3 + x. The lines lie far apart in grey, so a flipped picture is easy to tell.
lumora::TemplateImage twoByThreeTemplate()
{
    lumora::TemplateImage image;
    image.width = 3;
    image.height = 2;
    image.pixels = {10, 20, 30, 200, 210, 220};   // range line 0, then range line 1
    return image;
}

TEST(DeviceLumoraPropsTracking, TheTemplateIsShownUprightAndWrittenOnlyOverAnExistingFile)
{
    ModeFlag engineering(app::RunMode::engineering, true);   // the template sits on the Engineering tab
    Panel p(modelOfType(16));
    emit p.model->setTemplateImage(twoByThreeTemplate());
    QLabel* label = p.find<QLabel>("label_templateImage");
    ASSERT_FALSE(label->pixmap(Qt::ReturnByValue).isNull());
    const QImage shown = label->pixmap(Qt::ReturnByValue).toImage();
    EXPECT_EQ(shown.size(), label->size());
    EXPECT_EQ(qGray(shown.pixel(0, 0)), 200) << "the far range line on top";
    EXPECT_EQ(qGray(shown.pixel(0, shown.height() - 1)), 10);

    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/template_images");
    const QString file = folder + QStringLiteral("/pipeTemplate.bmp");
    // A file left by an earlier run would let the first click write, and the check for a missing
    // file would fail. When there is none, remove() just returns false.
    QFile::remove(file);
    auto* write = p.find<QPushButton>("pushButton_writeTemplate");
    p.showTabOf(write);
    QTest::mouseClick(write, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(file)) << "a missing template file is not created";

    ASSERT_TRUE(QDir().mkpath(folder));
    {
        // The inner scope closes the file before the button is clicked, so its contents are
        // flushed and it is no longer held open. The text is not a bitmap, so an image that loads
        // afterwards must have come from the click.
        QFile placeholder(file);
        ASSERT_TRUE(placeholder.open(QIODevice::WriteOnly));
        placeholder.write("old");
    }
    QTest::mouseClick(write, Qt::LeftButton);
    const QImage written(file, "BMP");
    ASSERT_FALSE(written.isNull());
    ASSERT_EQ(written.size(), QSize(3, 2));
    EXPECT_EQ(qGray(written.pixel(2, 0)), 220);
    EXPECT_EQ(qGray(written.pixel(2, 1)), 30);
    QFile::remove(file);
}

TEST(DeviceLumoraPropsTracking, LoadedSettingsShowInAnOpenPanel)
{
    auto stored = modelOfType(16);
    stored->setSosMode(3);   // environmental settings
    stored->changeInterPingPeriod(250);
    boost::property_tree::ptree tree;
    stored->saveSettings(tree);

    Panel p(modelOfType(16));
    QComboBox* sosMode = p.panel.form().comboBox_SosMode;
    // The two fields must differ from the stored values before loading. If they already matched,
    // the expectations after loadSettings() would pass without anything having been loaded.
    ASSERT_NE(sosMode->currentData().toInt(), 3);
    ASSERT_NE(p.panel.form().spinBox_InterPingPeriod->value(), 250);
    p.model->loadSettings(tree);
    // Compares the item's data, which is the mode number, and not its position in the list; the
    // two need not agree.
    EXPECT_EQ(sosMode->currentData().toInt(), 3);
    EXPECT_EQ(p.panel.form().spinBox_InterPingPeriod->value(), 250);
    // Loading fills the list again while the panel is open. Filling it without clearing it first
    // would leave 8 entries instead of 4.
    EXPECT_EQ(p.panel.form().comboBox_TrackingType->count(), 4) << "rebuilt, not appended to";
}

TEST(DeviceLumoraPropsTracking, TheUnitSystemReachesTheModelsViews)
{
    // Metric is set first, so that the switch to imperial below is a real change of system and the
    // one signal expected can be put down to it.
    ScopedUnitSystem metric(units::metric);
    Panel p(modelOfType(16));
    QSignalSpy views(p.model.get(), &DeviceLumora::unitSystemChanged);
    AppUnits::instance()->onSetUnitSystem(units::imperial);
    ASSERT_EQ(views.count(), 1);
    EXPECT_EQ(views.takeFirst().at(0).value<uchar>(), uchar(units::imperial));
}

} // namespace
} // namespace gui
