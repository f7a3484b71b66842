// The Tracking tab: the pipe-lay page's detection method and gate, and the
// Korrant page's counts, driven by clicks and keys and checked in the model.

#include "devicesettings/lumora/panel/tests/PanelDriver.h"

#include "devices/lumora/model/DeviceLumoraImageFlow.h"
#include "opengl/lumora/overlays/AreaDefinitionToolWidget.h"
#include "opengl/tools/AreaDefinitionTool.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>

namespace gui {
namespace {

using namespace paneltest;

lumora::LumoraTrackingControl& trackingOf(DeviceLumora& model)
{
    return model.imageFlow().tracking();
}

TEST(DeviceLumoraPropsTracking, TheDetectionMethodClickedReachesThePipeDetectorAndShapesThePage)
{
    auto model = modelOfType(16);
    model->onSetTargetTrackingType(lumora::PipeLayStinger);
    Panel p(model);
    auto* sensitivity = p.find<QSpinBox>("spinBox_pipeDetectionSensitivity");
    auto* diameter = p.find<QSpinBox>("spinBox_pipeDetectionDiameter");
    // Each row names a button, the method it must store and the fields it must leave visible.
    // Neighbouring rows differ in method, so each later click is a real change.
    const struct {
        const char* radio;
        int method;
        bool sensitivityShown, diameterShown;
    } cases[] = {{"radioButton_contrast", lumora::ContrastMethod, true, false},
                 {"radioButton_match", lumora::TemplateMatchMethod, true, true},
                 {"radioButton_auto", lumora::AutomaticMethod, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radio);
        p.type(diameter, "55");   // another field, kept through the method change
        auto* radio = p.find<QRadioButton>(c.radio);
        p.click(radio);
        EXPECT_TRUE(radio->isChecked());
        const lumora::TrackerParameters& stored = trackingOf(*p.model).pipeDetectionParameters();
        EXPECT_EQ(stored.detectionMethod, c.method);
        // The 55 typed in centimetres is 0.55 in the model. It would be lost if the method click
        // sent a fresh parameter block instead of a changed copy of the stored one.
        EXPECT_DOUBLE_EQ(stored.guideWidth, 0.55);
        EXPECT_EQ(sensitivity->isVisible(), c.sensitivityShown);
        EXPECT_EQ(diameter->isVisible(), c.diameterShown);
    }
    p.screenshot("panel-tracking-pipe-lay");
}

// Follows one gate from the tab to the three places that hold it: the tracking control's gate, the
// pipe detector's region and the drawing tool. The steps build on each other, so their order
// matters.
TEST(DeviceLumoraPropsTracking, GatePointsEditedInTheTabBecomeThePipeDetectorsGate)
{
    auto model = modelOfType(16);
    model->onSetTargetTrackingType(lumora::PipeLayMoonpool);
    Panel p(model);
    AreaDefinitionToolWidget* area = p.panel.form().widget_AreaDefinitionWidget;
    auto* gateGroup = p.find<QGroupBox>("groupBox_gateSetup");
    auto* inside = p.find<QCheckBox>("checkBox_trackInsideGate");
    // Qt reports a widget on a hidden tab as not visible. Bringing the tab to the front first
    // makes the next check speak about the gate group alone.
    p.showTabOf(area);
    ASSERT_FALSE(area->isVisible()) << "the gate is not set up yet";
    p.clickTitle(gateGroup);
    ASSERT_TRUE(area->isVisible());
    ASSERT_TRUE(inside->isVisible());
    // Opening the group by its title also switches the gate's display on in the model, under a key
    // of the further parameters.
    EXPECT_TRUE(p.model->pipeDetectionParameters().further.value("displayGate").toBool());
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(area->addButton(), Qt::LeftButton);
    // Three clicks on the add button make three points, and they are in the model before any
    // coordinate is typed.
    ASSERT_EQ(trackingOf(*p.model).pipeDetectionGate().points.size(), 3u);

    // Row 1's X typed as 2.5 m.
    auto* x = qobject_cast<QDoubleSpinBox*>(area->table()->cellWidget(1, 0));
    // The cast gives null if the cell holds another kind of widget, so the test stops here before
    // it types into it.
    ASSERT_NE(x, nullptr);
    p.type(x, "2.5");
    const std::vector<app::Vec3>& gate = trackingOf(*p.model).pipeDetectionGate().points;
    ASSERT_EQ(gate.size(), 3u);
    EXPECT_DOUBLE_EQ(gate[1].x, 2.5);
    // The first point keeps its 0.0, which shows that the edit went to row 1 and not to the whole
    // column.
    EXPECT_DOUBLE_EQ(gate[0].x, 0.0);
    // The pipe detector's parameters carry the same gate.
    ASSERT_EQ(trackingOf(*p.model).pipeDetectionParameters().region.size(), 3u);
    EXPECT_DOUBLE_EQ(trackingOf(*p.model).pipeDetectionParameters().region[1].x, 2.5);
    // So does the tool that draws it on the image.
    ASSERT_EQ(p.model->areaDefinitionTool()->points().size(), 3u);
    EXPECT_DOUBLE_EQ(p.model->areaDefinitionTool()->points()[1].x, 2.5);

    // Applying the gate has a key of its own, apart from displaying it.
    p.click(inside);
    EXPECT_TRUE(p.model->pipeDetectionParameters().further.value("applyGate").toBool());
    EXPECT_EQ(p.model->pipeDetectionParameters().region.size(), 3u) << "the other fields stay";
    // The second click on the title closes the group: both controls disappear and the display flag
    // goes off again.
    p.clickTitle(gateGroup);
    EXPECT_FALSE(area->isVisible());
    EXPECT_FALSE(inside->isVisible());
    EXPECT_FALSE(p.model->pipeDetectionParameters().further.value("displayGate").toBool());
    p.screenshot("panel-tracking-gate");
}

TEST(DeviceLumoraPropsTracking, AStoredGateShowsInTheTabWhenItOpens)
{
    auto model = modelOfType(16);
    model->onSetTargetTrackingType(lumora::PipeLayMoonpool);
    // The gate is stored before the panel is built, so the table can get its rows from the panel's
    // loading and not from an edit.
    trackingOf(*model).onSetAreaDefinitionPoints({{1.0, 2.0, 0.0}, {3.0, 4.0, 0.0}, {5.0, -6.0, 0.0}});
    Panel p(model);
    QTableWidget* table = p.panel.form().widget_AreaDefinitionWidget->table();
    ASSERT_EQ(table->rowCount(), 3);
    // Row 2, column 1 is the Y of the third point, {5.0, -6.0, 0.0}. A negative value also shows
    // that the cell's range reaches below zero.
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
    // The counts arrive through the event loop, so the test has to wait. Tidal is the last field
    // the handler writes: once it reads 6, the other five are filled and can be checked at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tidal->text() == "6"; }));
    const std::pair<const char*, const char*> expected[] = {
        {"lineEdit_Probable", "1"}, {"lineEdit_Potential", "2"}, {"lineEdit_Possible", "3"},
        {"lineEdit_Small", "4"},    {"lineEdit_Large", "5"},     {"lineEdit_Tidal", "6"}};
    for (const auto& [field, text] : expected)
        EXPECT_EQ(p.find<QLineEdit>(field)->text(), text) << field;
    p.showTabOf(tidal);
    p.screenshot("panel-tracking-korrant");
}

} // namespace
} // namespace gui
