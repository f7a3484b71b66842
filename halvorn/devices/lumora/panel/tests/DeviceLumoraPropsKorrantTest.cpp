// The Tracking tab's Korrant page: typed limits stored in millimetres from
// either unit system, the frame count and CSV switch, the colours chosen in
// the colour dialog, the display mode and the reset to defaults.

#include "devices/lumora/panel/tests/PanelDriver.h"

#include "application/settings/AppSettings.h"
#include "application/shell/MainShell.h"
#include "devices/lumora/model/DeviceLumoraImageFlow.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>

namespace gui {
namespace {

using namespace paneltest;
using lumora::KorrantParameters;

// Selects Korrant tracking before a panel is built on the model, so the tests here open their
// panels with that tracker already active.
std::shared_ptr<DeviceLumora> korrantModel()
{
    auto model = modelOfType(16);
    model->onSetTargetTrackingType(lumora::KorrantTracking);
    return model;
}

struct LimitCase {
    const char* box;
    units::UnitSystem system;
    const char* typed;
    // A pointer to member lets one test body check whichever limit the case names.
    std::int32_t KorrantParameters::*field;
    // In millimetres whichever unit system the value was typed in.
    std::int32_t stored;
};

class KorrantLimitEntry : public ::testing::TestWithParam<LimitCase> {};

// One field is changed in a copy of the old parameters and the whole structures are compared, so
// an edit that also touched a neighbouring limit fails.
TEST_P(KorrantLimitEntry, ATypedLimitIsStoredInMillimetresAndTheOthersStay)
{
    const LimitCase& c = GetParam();
    // Comes before the panel, so the typed text is read in this unit system from the start.
    ScopedUnitSystem system(c.system);
    auto model = korrantModel();
    const KorrantParameters before = model->korrantSettings().parameters;
    Panel p(model);
    p.type(p.find<QDoubleSpinBox>(c.box), QString::fromLatin1(c.typed));
    KorrantParameters expected = before;
    expected.*c.field = c.stored;
    // Checked by itself as well, because a failure here prints the number, while the comparison of
    // whole structures prints only true or false.
    EXPECT_EQ(p.model->korrantSettings().parameters.*c.field, c.stored);
    EXPECT_TRUE(p.model->korrantSettings().parameters == expected) << "only " << c.box << " changes";
}

// The 99.99 row guards the truncation: 99.99 has no exact binary form, yet has to give 99990 and
// not 99989. The last row shows that a negative flow keeps its sign.
INSTANTIATE_TEST_SUITE_P(
    Tracking, KorrantLimitEntry,
    ::testing::Values(LimitCase {"doubleSpinBox_minTargetWidth", units::metric, "0.5", &KorrantParameters::minTargetWidth, 500},
                      // 1.64 ft is 0.49987 m: the millimetres are truncated.
                      LimitCase {"doubleSpinBox_minTargetWidth", units::imperial, "1.64", &KorrantParameters::minTargetWidth, 499},
                      LimitCase {"doubleSpinBox_maxRange", units::metric, "99.99", &KorrantParameters::maxRange, 99990},
                      LimitCase {"doubleSpinBox_alert", units::metric, "7.25", &KorrantParameters::alertDistance, 7250},
                      LimitCase {"doubleSpinBox_maxTargetHeight", units::metric, "3", &KorrantParameters::maxTargetHeight, 3000},
                      LimitCase {"doubleSpinBox_TidalFlowY", units::metric, "-0.25", &KorrantParameters::tidalFlowY, -250}),
    [](const ::testing::TestParamInfo<LimitCase>& info) {
        // Keeps what follows the underscore and adds the unit, giving "minTargetWidthImperial".
        // The unit is needed because minTargetWidth appears twice and GoogleTest requires unique
        // names.
        const std::string box = info.param.box;
        return box.substr(box.find('_') + 1) + (info.param.system == units::imperial ? "Imperial" : "Metric");
    });

TEST(DeviceLumoraPropsKorrant, FramesAndTheCsvSwitchGoToTheModelWithTheLogFolder)
{
    // Declared before the window, so the folder is removed only after the window that was given
    // its path is gone.
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    app::MainShell window(nullptr, data.path());
    const std::string logFolder = window.getAppSettings()->dataFolders.logging.folder();
    // An empty folder would make the csvFolder comparison below pass even if the switch had never
    // filled it in.
    ASSERT_FALSE(logFolder.empty());

    Panel p(korrantModel());
    p.type(p.panel.form().spinBox_frameTarget, "12");
    EXPECT_EQ(p.model->korrantSettings().parameters.minFramesForValidTarget, 12u);
    auto* csv = p.find<QCheckBox>("checkBox_CSV");
    p.click(csv);
    EXPECT_TRUE(p.model->korrantSettings().parameters.writeToCsv);
    EXPECT_EQ(p.model->korrantSettings().parameters.csvFolder, logFolder);
    p.click(csv);
    EXPECT_FALSE(p.model->korrantSettings().parameters.writeToCsv);
    EXPECT_EQ(p.model->korrantSettings().parameters.csvFolder, logFolder) << "kept when switched off";
    // The CSV clicks must not bring back an older parameter set: the 12 typed before them has to
    // survive.
    EXPECT_EQ(p.model->korrantSettings().parameters.minFramesForValidTarget, 12u);
}

TEST(DeviceLumoraPropsKorrant, AColourChosenInTheDialogReplacesOnlyItsClass)
{
    auto model = korrantModel();
    // Copied before the dialog is used, as the reference for the classes that must keep their
    // colours.
    const lumora::KorrantSettings before = model->korrantSettings();
    Panel p(model);
    const QColor chosen(10, 200, 30);
    p.chooseColour(p.find<QWidget>("widget_ColourSmall"), chosen);
    const lumora::KorrantSettings& after = p.model->korrantSettings();
    for (int c = 0; c < lumora::KorrantClassCount; ++c)
        EXPECT_EQ(after.colours[std::size_t(c)], c == lumora::Small ? chosen : before.colours[std::size_t(c)]) << c;
    EXPECT_EQ(after.displayMode, before.displayMode);
}

// Two different entries are chosen in turn, so at least the second, from 2 to 1, is a real change
// whatever the starting mode.
TEST(DeviceLumoraPropsKorrant, TheDisplayModeChosenReachesTheModel)
{
    Panel p(korrantModel());
    p.choose(p.find<QComboBox>("comboBox_displayTargets"), "Probable Only");
    EXPECT_EQ(p.model->korrantSettings().displayMode, 2);
    p.choose(p.find<QComboBox>("comboBox_displayTargets"), "No Target Display");
    EXPECT_EQ(p.model->korrantSettings().displayMode, 1);
}

TEST(DeviceLumoraPropsKorrant, ResetRestoresLimitsAndColoursButKeepsTheDisplayMode)
{
    auto model = korrantModel();
    // The values that reset should restore are moved off their defaults, such as maxRange from
    // 120000 to 30000, so that one it missed would show. The display mode and CSV switch are
    // changed to prove the reverse: they must stay.
    lumora::KorrantSettings odd = model->korrantSettings();
    odd.displayMode = 2;
    odd.colours.fill(QColor(1, 2, 3));
    odd.parameters.maxRange = 30000;
    odd.parameters.alertDistance = 1000;
    odd.parameters.minFramesForValidTarget = 3;
    odd.parameters.tidalFlowX = 700;
    odd.parameters.writeToCsv = true;
    model->onSetTargetTrackingKorrantSettings(odd);
    Panel p(model);
    emit p.model->imageFlow().trackingEvents().sendKorrantCount({7, 7, 7, 7, 7, 7});
    auto* probable = p.find<QLineEdit>("lineEdit_Probable");
    // Waits with the event loop running, so the test works whether the counts arrive directly or
    // through a queued connection.
    ASSERT_TRUE(QTest::qWaitFor([&] { return probable->text() == "7"; }));

    QTest::mouseClick(p.find<QPushButton>("pushButton_Reset"), Qt::LeftButton);
    const lumora::KorrantSettings& reset = p.model->korrantSettings();
    EXPECT_EQ(reset.parameters.minFramesForValidTarget, 10u);
    EXPECT_EQ(reset.parameters.maxRange, 120000);
    EXPECT_EQ(reset.parameters.alertDistance, 5000);
    EXPECT_EQ(reset.parameters.minTargetWidth, 500);
    EXPECT_EQ(reset.parameters.maxTargetWidth, 2000);
    EXPECT_EQ(reset.parameters.tidalFlowX, 0);
    EXPECT_TRUE(reset.parameters.writeToCsv) << "not part of the reset";
    EXPECT_EQ(reset.displayMode, 2);
    EXPECT_EQ(reset.colours[lumora::Probable], QColor(Qt::red));
    EXPECT_EQ(reset.colours[lumora::Tidal], QColor(153, 153, 0));
    // Read without waiting, so the click itself has to clear the counts.
    EXPECT_EQ(probable->text(), "0");
    EXPECT_EQ(p.panel.form().spinBox_frameTarget->value(), 10);
    // The boxes must be refreshed along with the model: 5000 mm shows as 5.0 m.
    EXPECT_DOUBLE_EQ(p.panel.form().doubleSpinBox_alert->value(), 5.0);
    p.screenshot("panel-tracking-korrant-reset");
}

TEST(DeviceLumoraPropsKorrant, TheLimitsFollowTheUnitSystemSoTypedValuesMeanWhatTheyShow)
{
    ScopedUnitSystem metric(units::metric);
    auto model = korrantModel();
    KorrantParameters limits = model->korrantSettings().parameters;
    // Exactly 10 ft, but 3.048 m shows as 3.05 with two decimals. The imperial value must
    // therefore come from the stored millimetres: converting the rounded 3.05 would give about
    // 10.01 ft.
    limits.alertDistance = 3048;   // 10 ft
    model->onSetKorrantParameters(limits);
    Panel p(model);
    QDoubleSpinBox* alert = p.panel.form().doubleSpinBox_alert;
    EXPECT_DOUBLE_EQ(alert->value(), 3.05);
    const QString metricSuffix = alert->suffix();

    // Switched while the panel is open, so the box has to change its suffix and value in place.
    AppUnits::instance()->onSetUnitSystem(units::imperial);
    EXPECT_NE(alert->suffix(), metricSuffix);
    EXPECT_DOUBLE_EQ(alert->value(), 10.0);
    EXPECT_EQ(p.model->korrantSettings().parameters.alertDistance, 3048) << "showing stores nothing";
    p.type(alert, "1.64");   // feet, not metres
    // 1.64 ft is 499.87 mm, cut to 499; taken as metres it would have been 1640.
    EXPECT_EQ(p.model->korrantSettings().parameters.alertDistance, 499);
}

} // namespace
} // namespace gui
