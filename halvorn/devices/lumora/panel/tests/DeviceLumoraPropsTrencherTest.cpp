// The Display tab's distance marker and trencher mode, and the Position
// tab's source choices that make the model attach to the sources' nodes.

#include "devices/lumora/panel/tests/PanelDriver.h"

#include "devices/lumora/navigation/NodeHookup.h"
#include "devices/lumora/render/overlays/DistanceMarkerSettingsWidget.h"
#include "opengl/tools/DistanceMarkerTool.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QSignalSpy>

namespace gui {
namespace {

using namespace paneltest;

constexpr int kTrencherKey = 92;

// Sets the property on the model while the panel is open, and reads the result from the widgets.
// Both directions are tried: the heading goes from 180 back to 0 and the two inversions are taken
// back.
TEST(DeviceLumoraPropsTrencher, TrencherModeTurnsTheMarkerTheImageAndTheMountingInTheOpenPanel)
{
    auto model = modelOfType(17);   // a model with trencher mode
    model->setDistanceMarkerTool(QSharedPointer<DistanceMarkerTool>::create());
    Panel p(model);
    DistanceMarkerSettingsWidget* marker = p.panel.form().widget_distanceMarkerSettings;
    auto* invertX = p.find<QCheckBox>("checkBox_DrawInvertX");
    auto* heading = p.find<QDoubleSpinBox>("doubleSpinBox_Heading");
    // isHidden() looks at the widget's own flag, so it can be asked before the Display tab is
    // brought to the front; isVisible() would depend on the current tab.
    ASSERT_FALSE(marker->isHidden());
    ASSERT_FALSE(marker->invertCheckBox()->isChecked());
    ASSERT_FALSE(invertX->isChecked());

    p.model->onSetProperty(gui::EPropertyType(kTrencherKey), true);
    EXPECT_TRUE(marker->invertCheckBox()->isChecked());
    EXPECT_TRUE(invertX->isChecked());
    EXPECT_DOUBLE_EQ(heading->value(), 180.0);
    p.showTabOf(marker);
    p.screenshot("panel-display-trencher");

    p.model->onSetProperty(gui::EPropertyType(kTrencherKey), false);
    EXPECT_FALSE(marker->invertCheckBox()->isChecked());
    EXPECT_FALSE(invertX->isChecked());
    EXPECT_DOUBLE_EQ(heading->value(), 0.0);
}

TEST(DeviceLumoraPropsTrencher, TheMarkerSettingsEditedInTheTabReachTheModel)
{
    auto model = modelOfType(17);
    model->setDistanceMarkerTool(QSharedPointer<DistanceMarkerTool>::create());
    Panel p(model);
    DistanceMarkerSettingsWidget* marker = p.panel.form().widget_distanceMarkerSettings;
    p.clickTitle(marker->groupBox());
    // Compares the model with the box instead of expecting on or off, so the test holds whichever
    // state the marker starts in.
    EXPECT_EQ(p.model->distanceMarkerEnabled(), marker->groupBox()->isChecked());
    const bool enabled = p.model->distanceMarkerEnabled();
    p.click(marker->invertCheckBox());
    EXPECT_TRUE(p.model->distanceMarkerSettings().inverted);
    EXPECT_EQ(p.model->distanceMarkerEnabled(), enabled);
}

TEST(DeviceLumoraPropsTrencher, WithoutADistanceMarkerToolTheEditorIsHidden)
{
    Panel p(modelOfType(17));
    EXPECT_TRUE(p.panel.form().widget_distanceMarkerSettings->isHidden());
}

// Sets where the model finds the program's devices, for one test.
class ScopedNodeHookup {
public:
    // The lambda keeps its own copy of the list, so the source stays usable after the caller's
    // vector is gone.
    explicit ScopedNodeHookup(std::vector<lumora::NodeHookupDevice> devices)
    {
        DeviceLumora::setNodeHookupSource([devices] { return devices; });
    }
    // Puts in an empty function, not the source that was set before. The setter is static and so
    // shared by the models of the program: two of these must not be nested.
    ~ScopedNodeHookup() { DeviceLumora::setNodeHookupSource({}); }
};

TEST(DeviceLumoraPropsTrencher, ChoosingASourceAttachesTheModelToTheSourcesNodes)
{
    lumora::NodeHookupDevice gps;
    gps.displayName = QStringLiteral("GPS - Deck");
    gps.nodeId = 44;
    gps.deviceId = 9;
    // Declared before the panel and so destroyed after it: the source is in place from the model's
    // creation until the panel is gone.
    ScopedNodeHookup hookup({gps});
    Panel p(modelOfType(16));
    QSignalSpy attached(p.model.get(), &DeviceLumora::attachToNode);
    QComboBox* gpsSource = p.panel.form().comboBox_UseGPS;
    // Picks an entry other than the current one, since choosing the same entry again need not
    // count as a change.
    const QString other = gpsSource->currentText() == "Default" ? "None" : "Default";
    p.choose(gpsSource, other);
    ASSERT_EQ(attached.count(), 1);
    // The node and device numbers differ, 44 and 9, so handing over the wrong one would show.
    EXPECT_EQ(attached.takeFirst().at(0).value<ushort>(), 44);
}

} // namespace
} // namespace gui
