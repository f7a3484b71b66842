/*
 * Drives the depth gauge through its public entry points, first a device and then property
 * changes, and reads the outcome from its labels and from the texts in its graphics scene. Widgets
 * are looked up by object name, so the names are part of what is tested. The last test follows the
 * gauge from saving to its own deletion.
 */
#include "widgets/DepthGauge.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QPointer>
#include <QTest>

namespace widgets {
namespace {

// A minimal device: the type is chosen by each test, the id is fixed.
struct Device : views::ViewDevice {
    explicit Device(int t) : type(t) {}
    int deviceType() const override { return type; }
    unsigned deviceId() const override { return 3; }
    int type;
};

// Collects the text items of the whole scene, not only the visible ones, so a missing text means
// that no item was made for it.
QStringList sceneTexts(QGraphicsScene* scene)
{
    QStringList texts;
    for (QGraphicsItem* item : scene->items())
        if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item))
            texts << text->text();
    return texts;
}

TEST(DepthGauge, ShowsDepthAndTemperatureAndSlidesItsScale)
{
    DepthGauge gauge(false);
    gauge.resize(52, 400);
    gauge.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gauge));
    gauge.onDeviceAdded(std::make_shared<Device>(15));
    // Readings are shown with one decimal: 23.44 becomes 23.4 and 14.24 becomes 14.2.
    gauge.onPropertyChanged(keyDepth, 23.44);
    gauge.onPropertyChanged(keyTemperature, 14.24);
    gauge.onPropertyChanged(999, 1.0);   // not the gauge's
    EXPECT_EQ(gauge.findChild<QLabel*>("label_DepthVal")->text(), "23.4m");
    EXPECT_EQ(gauge.findChild<QLabel*>("label_TempVal")->text(), QString::fromUtf8("14.2\u00b0C"));
    const QStringList texts = sceneTexts(gauge.scene());
    EXPECT_TRUE(texts.contains("20.0 m")) << texts.join("|").toStdString();
    EXPECT_FALSE(texts.contains("-20.0 m"));   // above the bar

    gauge.onPropertyChanged(keyDepth, 0.0);
    // The label at the surface has no unit, only the trailing space.
    EXPECT_TRUE(sceneTexts(gauge.scene()).contains("0.0 "));

    gauge.onPropertyChanged(keyDepthTextOnly, true);
    EXPECT_TRUE(gauge.textOnly());
    // isHidden() reports the widget's own hidden state, whatever its parents do.
    EXPECT_TRUE(gauge.findChild<QGraphicsView*>("graphicsView_Bar")->isHidden());
}

// Labels of depths above the surface, and of 100 m and more, are wider than
// the room right of the bar's left edge, which clips the scale: they start at
// that edge, so the minus sign and the leading digit show.
TEST(DepthGauge, EveryScaleLabelStartsInsideTheBar)
{
    DepthGauge gauge(false);
    gauge.resize(52, 400);
    gauge.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gauge));
    gauge.onDeviceAdded(std::make_shared<Device>(15));
    // The depths put negative, ordinary and three digit labels on the scale in turn.
    for (const double depth : {0.0, 23.4, -13.0, 150.0}) {
        gauge.onPropertyChanged(keyDepth, depth);
        const QRectF bar = gauge.scene()->sceneRect();
        QStringList texts;
        for (QGraphicsItem* item : gauge.scene()->items())
            if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item)) {
                texts << text->text();
                EXPECT_GE(text->sceneBoundingRect().left(), bar.left()) << depth << ": " << text->text().toStdString();
            }
        // Makes sure the label in question is really in the scene; otherwise the edge check above
        // could pass without having met it. Depths 0 and -13 need "-10.0 m", 150 needs "150.0 m"
        // and 23.4 needs "20.0 m".
        const char* wide = depth <= 0.0 ? "-10.0 m" : depth > 100.0 ? "150.0 m" : "20.0 m";
        EXPECT_TRUE(texts.contains(wide)) << depth << ": " << texts.join("|").toStdString();
    }
}

TEST(DepthGauge, TemperatureLabelsForVehiclesAppearOnlyWithATemperature)
{
    DepthGauge gauge(false);
    gauge.show();
    auto* value = gauge.findChild<QLabel*>("label_TempVal");
    EXPECT_FALSE(gauge.acceptsDevice(std::make_shared<Device>(11)));
    gauge.onDeviceAdded(std::make_shared<Device>(52));
    EXPECT_TRUE(value->isHidden());
    // A reading of exactly 0.0 counts as no temperature for this device type, so the label stays
    // hidden until 9.5 arrives.
    gauge.onPropertyChanged(keyTemperature, 0.0);
    EXPECT_TRUE(value->isHidden());
    gauge.onPropertyChanged(keyTemperature, 9.5);
    EXPECT_FALSE(value->isHidden());
    // Switching the display off wins over a reading that is already there.
    gauge.onPropertyChanged(keyTemperatureShown, false);
    EXPECT_TRUE(value->isHidden());
}

TEST(DepthGauge, SavesItsDevicesAndGoesWithTheLastOne)
{
    // Allocated with new because the gauge deletes itself once its last device is removed; on the
    // stack it would be destroyed twice.
    auto* gauge = new DepthGauge(true);
    EXPECT_TRUE(gauge->isHidden());
    const auto sonar = std::make_shared<Device>(56);
    gauge->onDeviceAdded(sonar);
    boost::property_tree::ptree node;
    gauge->saveSettings(node);
    EXPECT_EQ(node.get<std::string>("type"), "depth_gauge");
    EXPECT_EQ(node.get<int>("device.type"), 56);
    // One device added must give exactly one entry.
    EXPECT_EQ(node.count("device"), 1u);

    QPointer<DepthGauge> watch(gauge);
    gauge->removeDevice(sonar);
    // The deletion is deferred and no event loop runs here, so it is carried out by hand. From
    // here on only the QPointer may be used, which turns null with the object.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
}

} // namespace
} // namespace widgets
