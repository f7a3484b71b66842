// The altimeter's view under Xvfb: made by its layout name and as the
// default view of both generations, it takes one altimeter, keeps its OpenGL
// widget at its own size, draws the second generation's waterfall (kept as a
// screenshot), saves its layout name with the device, and goes with its
// device. The read-out strip's layout names its altimeter, and the strip a
// layout makes again shows that altimeter's readings. The second generation's controls bind their altimeter once and
// keep the altimeter's range limits through a change of unit system. The
// controls' and the signal indicator's overlay frames follow the view's size.
#include "devices/altimeter/model/AltimeterFamily.h"
#include "devices/altimeter/model/DeviceAltimeter.h"
#include "devices/altimeter/model/DeviceAuxAltimeter.h"
#include "devices/altimeter/render/DeviceAltiRenderer.h"
#include "devices/altimeter/views/AltimeterSignalIndicator.h"
#include "devices/altimeter/views/DeviceAltimeterControls.h"
#include "devices/altimeter/views/DeviceAltimeterToolBar.h"
#include "devices/altimeter/views/DeviceAltimeterWidget.h"
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceFactory.h"
#include "framework/base/DeviceStatus.h"

#include "application/units/AppUnits.h"
#include "opengl/widget/GLWidget.h"
#include "views/GridModel.h"
#include "views/ViewFrame.h"
#include "widgets/ControlKeys.h"
#include "widgets/SonarControls.h"

#include "support/Eventually.h"

#include <boost/property_tree/ptree.hpp>

#include <QComboBox>
#include <QDir>
#include <QToolButton>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace gui;

namespace {

std::shared_ptr<DeviceAltimeter> makeAltimeter(int type)
{
    if (type == DeviceAuxAltimeter::kTypeId)
        return std::make_shared<DeviceAuxAltimeter>(DeviceCatalogue().findType(type));
    return std::make_shared<DeviceAltimeter>(DeviceCatalogue().findType(type));
}

TEST(AltimeterView, MadeByNameAndAsTheDefaultViewItTakesOneAltimeter)
{
    registerAltimeterFamily();
    std::unique_ptr<QWidget> named(createViewWidget(QStringLiteral("altimeter_widget"), nullptr));
    ASSERT_NE(dynamic_cast<DeviceAltimeterWidget*>(named.get()), nullptr);
    for (const int type : {DeviceAltimeter::kTypeId, DeviceAuxAltimeter::kTypeId, DeviceAltimeter::kMk2TypeId}) {
        auto altimeter = makeAltimeter(type);
        std::unique_ptr<QWidget> made(createDeviceWidget(type, nullptr));
        auto* view = dynamic_cast<DeviceAltimeterWidget*>(made.get());
        ASSERT_NE(view, nullptr) << type;
        EXPECT_TRUE(view->acceptsDevice(altimeter)) << type;
        view->addDevice(altimeter);
        ASSERT_NE(view->glWidget(), nullptr);
        EXPECT_EQ(view->glWidget()->objectName(), "altimeter_glWidget");
        EXPECT_FALSE(view->acceptsDevice(makeAltimeter(type))) << "one altimeter a view";
    }
}

TEST(AltimeterView, DrawsTheWaterfallSavesItsLayoutAndGoesWithItsDevice)
{
    auto altimeter = makeAltimeter(DeviceAltimeter::kMk2TypeId);
    altimeter->getStatus().onSetEnabled(true);
    altimeter->onSetProperty(DeviceAltimeter::RangeMetres, 20.0);
    QPointer<DeviceAltimeterWidget> view = new DeviceAltimeterWidget;
    view->addDevice(altimeter);
    view->resize(900, 400);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view, 10000));
    EXPECT_EQ(view->glWidget()->size(), QSize(900, 400));
    EXPECT_EQ(view->property("controlsOwnVisibility").toBool(), true);

    for (int i = 0; i < 200; ++i) {
        VQF::AltimeterDataRecordMk2 r;
        r.reading.valid = 1;
        r.reading.altitudeM = 8.0 + (i % 40) / 20.0;
        r.reading.timeOfDayMs = 36000000u + static_cast<std::uint32_t>(i) * 100u;
        r.scanLength = 400;
        r.startMm = 0;
        r.endMm = 20000;
        for (std::uint32_t b = 0; b < r.scanLength; ++b)
            r.scan[b] = static_cast<std::uint8_t>(b * 20000 / 400 > r.reading.altitudeM * 1000 ? 220 - b / 4 : 8 + b % 5);
        altimeter->onProcessAltimeterRecordMk2(r);
    }
    ASSERT_EQ(view->renderer()->data().mk2().count(), 199);
    const QImage image = view->glWidget()->grabFramebuffer();
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS "/altimeter"));
    image.save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/altimeter/mk2-view.png"));
    EXPECT_TRUE(view->renderer()->drawnLabels().contains("20.0m"));
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c(image.pixel(x, y));
            coloured += c.red() + c.green() + c.blue() > 120;
        }
    EXPECT_GT(coloured, 199 * 3 * 50) << "the echoes below the seabed are drawn";

    boost::property_tree::ptree saved;
    view->saveSettings(saved);
    EXPECT_EQ(saved.get<std::string>("type"), "altimeter_widget");
    EXPECT_EQ(saved.get<int>("device.type"), DeviceAltimeter::kMk2TypeId);

    altimeter->emitDeviceRemoved();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.isNull(); }, 30000));
}

class OneDevice : public views::ViewDeviceList {
public:
    explicit OneDevice(views::ViewDevicePtr device) : m_device(std::move(device)) {}
    views::ViewDevicePtr findDevice(int type, unsigned id) const override
    {
        return m_device && m_device->deviceType() == type && m_device->deviceId() == id ? m_device : nullptr;
    }

private:
    views::ViewDevicePtr m_device;
};

// A replay brings its views back from the recorded layout: the strip made
// from it must be bound to the altimeter again, or it shows nothing.
// A view whose altimeter was removed draws the one added next, not the old one.
TEST(AltimeterView, AnAltimeterAddedAfterARemovalIsTheOneDrawn)
{
    auto first = makeAltimeter(DeviceAltimeter::kMk2TypeId);
    auto second = makeAltimeter(DeviceAltimeter::kMk2TypeId);
    DeviceAltimeterWidget view;
    view.addDevice(first);
    ASSERT_NE(view.renderer(), nullptr);
    QPointer<opengl::DeviceAltiRenderer> old = view.renderer();
    view.removeDevice(first);
    EXPECT_TRUE(view.acceptsDevice(second));
    view.addDevice(second);
    ASSERT_NE(view.renderer(), nullptr);
    EXPECT_NE(view.renderer(), old.data()) << "the old renderer still draws";
    EXPECT_EQ(view.getDevice(), views::ViewDevicePtr(second));
    EXPECT_EQ(view.devices().size(), 1);
    // The first altimeter going no longer takes the view with it.
    QPointer<DeviceAltimeterWidget> alive(&view);
    emit first->deviceRemoved();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive.isNull());
}

// The strip serves its altimeter once however often it is added, and
// property 59 steps its resolution, "Ultra" wrapping to "Low".
TEST(AltimeterView, TheReadoutStripTakesItsAltimeterOnceAndStepsTheResolution)
{
    auto first = makeAltimeter(DeviceAltimeter::kTypeId);
    DeviceAltimeterToolBar strip(nullptr, [](int) {});
    strip.addDevice(first);
    const int width = strip.width();
    strip.addDevice(first);
    EXPECT_EQ(strip.width(), width) << "a first-generation strip shrank twice";

    auto mk2 = makeAltimeter(DeviceAltimeter::kMk2TypeId);
    DeviceAltimeterToolBar stepped(nullptr, [](int) {});
    stepped.addDevice(mk2);
    EXPECT_FALSE(stepped.onlineButton()->isEnabled()) << "before the unit's configuration";
    struct Step {
        int from, to;
    };
    for (const Step step : {Step{0, 1}, Step{2, 3}, Step{3, 0}}) {
        stepped.resolution()->setCurrentIndex(step.from);
        stepped.onPropertyChanged(59, QVariant());
        EXPECT_EQ(stepped.resolution()->currentIndex(), step.to) << step.from;
        EXPECT_EQ(mk2->settings().binResolution, step.to) << "the altimeter takes the step";
    }
}

// The inclination choice a project keeps is the strip's from the start: a
// project that hid the readout opens with it hidden and the strip narrower.
TEST(AltimeterView, TheReadoutStripShowsTheInclinationAsTheProjectKeptIt)
{
    int widths[2] = {0, 0};
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept);
        auto mk2 = makeAltimeter(DeviceAltimeter::kMk2TypeId);
        boost::property_tree::ptree project;
        project.put("device_altimeter_settings.Display_Inclination", kept);
        mk2->loadSettings(project);
        ASSERT_EQ(mk2->settings().displayInclination, kept);
        DeviceAltimeterToolBar strip(nullptr, [](int) {});
        strip.addDevice(mk2);
        EXPECT_EQ(strip.inclination()->isHidden(), !kept);
        widths[kept ? 0 : 1] = strip.width();
    }
    EXPECT_LT(widths[1], widths[0]) << "the strip without the inclination is narrower";
}

TEST(AltimeterView, TheReadoutStripsLayoutNamesItsAltimeterAndALoadedStripShowsItsReadings)
{
    for (const int type : {DeviceAltimeter::kTypeId, DeviceAltimeter::kMk2TypeId}) {
        SCOPED_TRACE(type);
        auto altimeter = makeAltimeter(type);
        altimeter->getStatus().onSetEnabled(true);
        DeviceAltimeterToolBar live(nullptr, [](int) {});
        live.addDevice(altimeter);
        boost::property_tree::ptree saved;
        live.saveSettings(saved);
        EXPECT_EQ(saved.get<std::string>("type"), "altimeter_toolbar");
        EXPECT_EQ(saved.get<int>("device.type", -1), type);
        EXPECT_EQ(saved.get<unsigned>("device.id", 0u), altimeter->getDeviceID());

        DeviceAltimeterToolBar loaded(nullptr, [](int) {});
        loaded.loadSettings(saved, OneDevice(altimeter));
        VQF::AltimeterDataRecord reading;
        reading.valid = 1;
        reading.altitudeM = 12.25;
        if (type == DeviceAltimeter::kMk2TypeId) {
            VQF::AltimeterDataRecordMk2 record;
            record.reading = reading;
            altimeter->onProcessAltimeterRecordMk2(record);
        } else {
            altimeter->onProcessAltimeterRecord(reading);
        }
        EXPECT_TRUE(loaded.altitude()->text().startsWith(QStringLiteral("12.25"))) << loaded.altitude()->text().toStdString();
        EXPECT_EQ(loaded.altitude()->text(), live.altitude()->text());
    }
}

TEST(AltimeterView, TheControlsBindOnceAndKeepTheRangeLimitsThroughAUnitChange)
{
    auto altimeter = makeAltimeter(DeviceAltimeter::kMk2TypeId);
    altimeter->onSetProperty(DeviceAltimeter::RangeMetres, 30.0);
    DeviceAltimeterControls controls;
    EXPECT_FALSE(controls.acceptsDevice(makeAltimeter(DeviceAltimeter::kTypeId)));
    controls.addDevice(altimeter);
    controls.addDevice(altimeter);
    EXPECT_EQ(controls.devices().size(), 1);
    QSignalSpy sent(&controls, &views::ViewWidget::propertyChanged);
    auto* field = controls.sonarControls()->findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox_Range"));
    ASSERT_NE(field, nullptr);
    EXPECT_DOUBLE_EQ(field->maximum(), 100.0);
    EXPECT_DOUBLE_EQ(field->value(), 30.0);
    const QString metric = field->text();

    AppUnits::instance()->onSetUnitSystem(units::imperial);
    EXPECT_DOUBLE_EQ(field->maximum(), 100.0) << "limits stay the altimeter's, in metres";
    EXPECT_DOUBLE_EQ(field->minimum(), altimeter->onGetProperty(widgets::keyMinimumRange).toDouble());
    EXPECT_DOUBLE_EQ(field->value(), 30.0);
    EXPECT_TRUE(field->text().startsWith("98.4")) << field->text().toStdString();
    AppUnits::instance()->onSetUnitSystem(units::metric);
    EXPECT_EQ(field->text(), metric);
    EXPECT_EQ(sent.count(), 0) << "a change of unit sends nothing to the altimeter";
}

// An altimeter dropped from the view's controls is no longer driven by them,
// and its going no longer takes the controls from the altimeter that stays.
TEST(AltimeterView, TheControlsLetGoOfAnAltimeterThatLeftTheView)
{
    auto staying = makeAltimeter(DeviceAltimeter::kMk2TypeId);
    auto leaving = makeAltimeter(DeviceAltimeter::kMk2TypeId);
    auto controls = std::make_unique<DeviceAltimeterControls>();
    controls->addDevice(staying);
    controls->addDevice(leaving);
    controls->removeDevice(leaving);
    EXPECT_EQ(controls->devices().size(), 1);
    const double leavingRange = leaving->onGetProperty(DeviceAltimeter::RangeMetres).toDouble();
    emit controls->propertyChanged(DeviceAltimeter::RangeMetres, 12.0);
    EXPECT_DOUBLE_EQ(staying->onGetProperty(DeviceAltimeter::RangeMetres).toDouble(), 12.0);
    EXPECT_DOUBLE_EQ(leaving->onGetProperty(DeviceAltimeter::RangeMetres).toDouble(), leavingRange)
        << "the controls still drive the removed altimeter";
    QPointer<DeviceAltimeterControls> alive(controls.get());
    emit leaving->deviceRemoved();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive.isNull()) << "the removed altimeter's going took the controls";
    if (alive.isNull())
        controls.release();
}

// An overlay frame over `host` holding `widget`, as the view grid adds a device's overlays.
views::ViewFrame* addOverlay(views::ViewFrame& host, views::ViewWidget* widget, const DeviceBasePtr& device,
                             int horizontal, int vertical, int edge)
{
    auto* frame = new views::ViewFrame(&host);
    frame->setViewWidget(widget);
    widget->addDevice(device);
    frame->setOverlay(true);
    frame->onFrameEnabled(true);
    host.onAddOverlay(frame, horizontal, vertical, edge);
    return frame;
}

// The second generation's view in its frame with both overlays: below 800
// pixels the controls' frame shrinks to the compact controls plus its
// decoration, at 800 and wider it holds the full controls; the indicator's
// frame keeps its width and follows the height of the area it lies in.
TEST(AltimeterView, TheControlsAndIndicatorFramesFollowTheViewsSize)
{
    auto altimeter = makeAltimeter(DeviceAltimeter::kMk2TypeId);
    altimeter->getStatus().onSetEnabled(true);
    auto* view = new DeviceAltimeterWidget;
    views::ViewFrame host(view, nullptr);
    view->addDevice(altimeter);
    auto* controls = new DeviceAltimeterControls;
    auto* indicator = new AltimeterSignalIndicator;
    views::ViewFrame* controlsFrame =
        addOverlay(host, controls, altimeter, views::SideLeft, views::SideBottom, views::SideTop);
    views::ViewFrame* indicatorFrame =
        addOverlay(host, indicator, altimeter, views::SideRight, views::SideTop, views::SideRight);
    ASSERT_NE(indicatorFrame->parentWidget(), nullptr);
    host.resize(1000, 520);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host, 10000));

    struct Step {
        QSize hostSize;
        bool compact;
    } steps[] = {{{1000, 520}, false}, {{700, 460}, true}, {{760, 600}, true}, {{980, 480}, false}};
    int shortBy = -1;   // the room the layout keeps between the indicator and the area's edges
    for (const Step& step : steps) {
        SCOPED_TRACE(step.hostSize.width());
        host.resize(step.hostSize);
        const QSize own = step.compact ? QSize(178, 48) : QSize(300, 60);
        QWidget* area = indicatorFrame->parentWidget();
        const auto fitted = [&] {
            return controls->isCompact() == step.compact && controls->size() == own &&
                   indicatorFrame->maximumHeight() == area->height() &&
                   (shortBy < 0 || area->height() - indicatorFrame->height() == shortBy);
        };
        EXPECT_TRUE(testsupport::eventually([&] {
            QCoreApplication::processEvents();
            return fitted();
        }));
        EXPECT_EQ(controls->isCompact(), step.compact);
        EXPECT_EQ(controls->size(), own) << "the overlay shows at its own size";
        EXPECT_EQ(controlsFrame->minimumSize(), controlsFrame->maximumSize()) << "fixed at its size";
        // Fixed at the height of the area it lies in; the anchor layout may keep
        // it off the area's edges, by the same room at every size.
        EXPECT_EQ(indicatorFrame->maximumHeight(), area->height());
        EXPECT_EQ(indicatorFrame->minimumSize(), indicatorFrame->maximumSize()) << "fixed at its size";
        if (shortBy < 0)
            shortBy = area->height() - indicatorFrame->height();
        EXPECT_EQ(area->height() - indicatorFrame->height(), shortBy) << "follows the area's height";
        EXPECT_LT(shortBy, 40);
        EXPECT_LE(indicatorFrame->width(), 22 + indicatorFrame->borderSize().width() + 2 * indicatorFrame->frameWidth());
    }
    const QImage shot = host.grab().toImage();
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS "/altimeter"));
    shot.save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/altimeter/mk2-overlays.png"));
}

} // namespace
