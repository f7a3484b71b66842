// What the fan renderers read of a sonar comes from its model: the display
// settings a project file gives, and the state of the device.

#include "devices/lumora/model/DeviceLumoraFanSource.h"
#include "devices/lumora/model/DeviceLumoraPlaceSource.h"

#include "framework/base/DeviceCatalogue.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "application/widgets/DynamicRange.h"

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <memory>

namespace gui {
namespace {

TEST(LumoraFanSource, TheRenderersReadTheProjectsDisplaySettingsAndTheDevicesState)
{
    boost::property_tree::ptree tree;
    auto saved = std::make_shared<DeviceLumora>(DeviceCatalogue().findType(16));
    saved->saveSettings(tree);
    // The keys the model saves: a project that names the combined renderer,
    // the dual display, its blend distance and the terrain's height scale.
    tree.put("renderer", "Combined Frequency");
    tree.put("draw_dual_display", true);
    tree.put("draw_combined_dist", 12.5);
    tree.put("zscale", 0.25);
    auto model = std::make_shared<DeviceLumora>(DeviceCatalogue().findType(16));
    model->loadSettings(tree);
    model->changeFrequencyMode(2);
    DeviceLumoraFanSource source(model);

    EXPECT_EQ(source.rendererMode(), QStringLiteral("Combined Frequency"));
    EXPECT_TRUE(source.drawDualDisplay());
    EXPECT_DOUBLE_EQ(source.combinedDistance(), 12.5);
    EXPECT_FLOAT_EQ(source.zScale(), 0.25f);
    EXPECT_EQ(source.frequencyMode(), 2);

    EXPECT_FALSE(source.transmitting());
    model->getStatus().setTransmitting(true);
    EXPECT_TRUE(source.transmitting());
    EXPECT_FALSE(source.passive());
    model->setReplayMode(true);
    EXPECT_TRUE(source.passive());
}

// The chart and the scene name a sonar by its display name's suffix, an
// unlabelled one's ID shown as "ID n"; a vehicle's imaging-sonar source holds
// the suffix as it is, and that is what the scene looks its carrier up by.
TEST(LumoraPlaceSource, TheNameLabelShowsTheIdWhileTheCarrierKeyIsTheSuffixAsItIs)
{
    struct Case {
        const char* label;
        const char* shown;
        const char* key;
    };
    for (const Case& c : {Case{"", "ID 801", "801"}, Case{"Lumora R161 - Bow", "Bow", "Bow"},
                          Case{"Lumora R161 - 12", "12", "12"}, Case{"Bow sonar", "", ""}}) {
        auto model = std::make_shared<DeviceLumora>(DeviceCatalogue().findType(14));
        model->setDeviceID(801);
        model->setLabel(QString::fromUtf8(c.label));
        const DeviceLumoraPlaceSource source(model);
        EXPECT_EQ(source.labelText(), QString::fromUtf8(c.shown)) << c.label;
        EXPECT_EQ(source.carrierKey(), QString::fromUtf8(c.key)) << c.label;
    }
}

// The panel's dynamic-range settings decide the window the fan draws with:
// off gives the full scale untouched, automatic follows each frame's levels.
TEST(LumoraFanSource, TheDrawnWindowFollowsTheModelsDynamicRange)
{
    auto model = std::make_shared<DeviceLumora>(DeviceCatalogue().findType(16));
    DeviceLumoraFanSource source(model);
    model->dynamicRange().setEnabled(false);
    EXPECT_FALSE(source.dynamicRangeEnabled());

    app::DynamicRange& range = model->dynamicRange();
    range.setEnabled(true);
    range.setAuto(true);
    range.setContrast(1);
    range.setSensitivity(1);
    EXPECT_TRUE(source.dynamicRangeEnabled());
    EXPECT_EQ(source.dynamicLowerBound(40), 20u);    // half the mean at sensitivity 1
    EXPECT_EQ(source.dynamicUpperBound(120.0f), 105u); // the peak less 15 at contrast 1

    // Levels out of the 0-255 scale never reach the window as wrapped values.
    range.setEnabled(true);
    EXPECT_EQ(source.dynamicLowerBound(100000u), 127u);
    EXPECT_EQ(source.dynamicUpperBound(-3.0f), 0u);

    // By hand, the limits set stay whatever the frames say.
    range.setAuto(false);
    range.setLimits(12, 200);
    EXPECT_EQ(source.dynamicLowerBound(90), 12u);
    EXPECT_EQ(source.dynamicUpperBound(30.0f), 200u);
}

} // namespace
} // namespace gui
