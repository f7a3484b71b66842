// The toolbar's distance-marker tool: every bound sonar gets the one tool,
// the sonar's settings panel edits it, switching it on makes the views draw
// its renderer (through the view controls' relay, as in the window) and off
// removes it, and one sonar's marker state reaches the other bound sonars.

#include "devices/lumora/panel/tests/PanelDriver.h"
#include "devices/lumora/views/toolbar/LumoraToolBar.h"

#include "framework/base/DeviceCatalogue.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/render/overlays/DistanceMarkerSettingsWidget.h"
#include "opengl/tools/DistanceMarkerTool.h"
#include "opengl/tools/DistanceMarkerToolRenderer.h"
#include "opengl/widget/GLWidget.h"
#include "views/ViewControls.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QSignalSpy>
#include <QToolButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace gui {
namespace {

constexpr int kAddRenderer = 78;
constexpr int kRemoveRenderer = 79;
const QString kMarkerRenderer = QString::fromLatin1(DistanceMarkerToolRenderer::kDistanceMarkerToolLabel);

std::shared_ptr<DeviceLumora> sonar(int type, std::uint32_t id)
{
    auto model = std::make_shared<DeviceLumora>(DeviceCatalogue().findType(type));
    model->setDeviceID(id);
    return model;
}

// The window's relay: a view's properties go to the view controls, which
// hand 78 and 79 on to every view of the grid.
struct Views {
    Views(LumoraToolBar& toolbar)
    {
        QObject::connect(&toolbar, SIGNAL(propertyChanged(int, QVariant)), &controls,
                         SLOT(onPropertyChanged(int, QVariant)));
        QObject::connect(&controls, &views::ViewControls::propertyChanged, &view, &opengl::GLWidget::onPropertyChanged);
        // A view removes renderers only once it has its GL context.
        view.resize(160, 120);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        EXPECT_TRUE(QTest::qWaitFor([this] { return view.context() != nullptr; }));
    }
    bool drawsMarker() { return view.getRenderers().hasRenderer(kMarkerRenderer); }

    views::ViewControls controls;
    opengl::GLWidget view;
};

// Clicks the check box in the marker editor's title in the open panel.
void clickMarkerSwitch(paneltest::Panel& p)
{
    auto* editor = p.find<DistanceMarkerSettingsWidget>("widget_distanceMarkerSettings");
    ASSERT_NE(editor, nullptr);
    p.showTabOf(editor);
    ASSERT_TRUE(editor->isVisible()) << "the editor shows once the sonar holds the toolbar's tool";
    p.clickTitle(editor->groupBox());
}

TEST(LumoraToolBarDistanceMarker, ThePanelsSwitchDrawsTheToolbarsMarkerInTheViews)
{
    auto toolbar = std::make_unique<LumoraToolBar>();
    Views grid(*toolbar);
    auto model = sonar(17, 1);
    toolbar->addDevice(model);
    ASSERT_EQ(model->distanceMarkerTool(), toolbar->distanceMarkerTool());

    paneltest::Panel panel(model);
    QSignalSpy properties(toolbar.get(), &views::ViewWidget::propertyChanged);
    clickMarkerSwitch(panel);
    EXPECT_TRUE(model->distanceMarkerEnabled());
    EXPECT_TRUE(toolbar->distanceMarkerTool()->isToolEnabled());
    ASSERT_FALSE(properties.isEmpty());
    EXPECT_EQ(properties.last().at(0).toInt(), kAddRenderer);
    EXPECT_EQ(properties.last().at(1).value<DistanceMarkerToolPtr>(), toolbar->distanceMarkerTool());
    EXPECT_TRUE(grid.drawsMarker());
    panel.screenshot("panel-display-distance-marker-on");

    clickMarkerSwitch(panel);
    EXPECT_FALSE(model->distanceMarkerEnabled());
    EXPECT_EQ(properties.last().at(0).toInt(), kRemoveRenderer);
    EXPECT_FALSE(grid.drawsMarker());
}

TEST(LumoraToolBarDistanceMarker, AMarkerAlreadyOnIsDrawnOnceTheViewIsConnected)
{
    auto model = sonar(17, 1);
    model->onSetDistanceMarkerEnabled(true);   // as a loaded project leaves it
    auto toolbar = std::make_unique<LumoraToolBar>();
    toolbar->addDevice(model);
    EXPECT_TRUE(toolbar->distanceMarkerTool()->isToolEnabled());
    Views grid(*toolbar);
    toolbar->onConnectedToController();
    EXPECT_TRUE(grid.drawsMarker());
}

TEST(LumoraToolBarDistanceMarker, OneSonarsMarkerStateReachesTheOtherBoundSonars)
{
    auto toolbar = std::make_unique<LumoraToolBar>();
    auto first = sonar(60, 1);
    auto second = sonar(60, 2);
    toolbar->addDevice(first);
    toolbar->addDevice(second);
    EXPECT_EQ(second->distanceMarkerTool(), toolbar->distanceMarkerTool()) << "one tool for all";

    devset::DistanceMarkerSettings settings = first->distanceMarkerSettings();
    settings.markerPosition.y = -4.5;
    first->onSetDistanceMarkerSettings(settings);
    first->onSetDistanceMarkerEnabled(true);
    EXPECT_TRUE(second->distanceMarkerEnabled());
    EXPECT_DOUBLE_EQ(second->distanceMarkerSettings().markerPosition.y, -4.5);

    toolbar->removeDevice(second);
    first->onSetDistanceMarkerEnabled(false);
    EXPECT_TRUE(second->distanceMarkerEnabled()) << "an unbound sonar hears nothing more";
}

// Trencher mode shows the freeze button: a toolbar made for a sonar already
// in trencher mode shows it, and what one bound sonar announces of both
// reaches the others.
TEST(LumoraToolBarDistanceMarker, TrencherModeAndItsFreezeButtonReachEveryBoundSonar)
{
    constexpr int kTrencherType = 60;
    auto trencher = sonar(kTrencherType, 1);
    trencher->onSetProperty(92, true);
    {
        LumoraToolBar toolbar;
        toolbar.addDevice(trencher);
        EXPECT_FALSE(toolbar.findChild<QToolButton*>("toolButton_Freeze")->isHidden());
        EXPECT_TRUE(toolbar.findChild<QToolButton*>("toolButton_Trencher")->isChecked());
    }

    // A project opened for one head announces its trencher mode and button.
    boost::property_tree::ptree on;
    boost::property_tree::ptree off;
    trencher->saveSettings(on);
    sonar(kTrencherType, 1)->saveSettings(off);
    LumoraToolBar toolbar;
    auto first = sonar(kTrencherType, 2);
    auto second = sonar(kTrencherType, 3);
    toolbar.addDevice(first);
    toolbar.addDevice(second);
    QSignalSpy freezeShown(second.get(), &DeviceLumora::setFreezeButtonVisible);
    first->loadSettings(on);
    EXPECT_TRUE(second->trencherMode());
    ASSERT_FALSE(freezeShown.isEmpty());
    EXPECT_TRUE(freezeShown.last().at(0).toBool());
    first->loadSettings(off);
    EXPECT_FALSE(second->trencherMode());
    EXPECT_FALSE(freezeShown.last().at(0).toBool());
}

} // namespace
} // namespace gui
