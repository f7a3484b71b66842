// The annotation view by itself: what it keeps as its device, what it prints,
// and its size in the saved layout.
#include "devices/annotate/views/DeviceAnnotateWidget.h"

#include "devices/annotate/model/DeviceAnnotate.h"
#include "framework/base/DeviceBase.h"
#include "framework/base/DeviceTypeIds.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTextBrowser>

#include <memory>

namespace {

using views::DeviceAnnotateWidget;

// A device that is no DeviceAnnotate, so the view's cast to its own device type gives null.
class OtherDevice : public gui::DeviceBase {
public:
    using gui::DeviceBase::DeviceBase;
};

// The list a layout is restored against. A device must match on both type and id; the first match
// wins, and without one the result is a null pointer.
class Devices : public views::ViewDeviceList {
public:
    views::ViewDevicePtr findDevice(int type, unsigned id) const override
    {
        for (const auto& d : listed)
            if (d->deviceType() == type && d->deviceId() == id)
                return d;
        return {};
    }
    std::vector<views::ViewDevicePtr> listed;
};

std::shared_ptr<gui::DeviceAnnotate> makeAnnotate()
{
    auto device = std::make_shared<gui::DeviceAnnotate>(gui::DeviceType(gui::TypeAnnotate, "Annotate", "", "", 0, 0, 1));
    // Devices::findDevice matches on this id as well as on the type.
    device->setDeviceID(1);
    return device;
}

TEST(AnnotateView, TheFormIsATextBrowserInArialSixteen)
{
    DeviceAnnotateWidget view;
    EXPECT_EQ(view.objectName(), "DeviceAnnotateWidget");
    EXPECT_EQ(view.size(), QSize(400, 300));
    auto* text = view.findChild<QTextBrowser*>("textBrowser");
    ASSERT_NE(text, nullptr);
    // QFont reports the family that was asked for, not the one the system substitutes, so this
    // holds on a machine without Arial too.
    EXPECT_EQ(text->font().family(), "Arial");
    EXPECT_EQ(text->font().pointSize(), 16);
    EXPECT_EQ(view.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
}

TEST(AnnotateView, PrintsTheDevicesLinesUnlessDisabledAndKeepsOnlyTheAnnotationDevice)
{
    DeviceAnnotateWidget view;
    auto* text = view.findChild<QTextBrowser*>("textBrowser");
    const auto annotate = makeAnnotate();
    view.addDevice(annotate);
    EXPECT_EQ(view.annotateDevice(), annotate);
    emit annotate->processAsciiString(QStringLiteral("first line"));
    // Lines that arrive while the view is disabled are dropped, not queued, so the middle one must
    // still be missing after the view is enabled again.
    view.setEnabled(false);
    emit annotate->processAsciiString(QStringLiteral("lost while disabled"));
    view.setEnabled(true);
    emit annotate->processAsciiString(QStringLiteral("second line"));
    // Each append starts a new paragraph, and the plain text joins paragraphs with a newline.
    EXPECT_EQ(text->toPlainText(), "first line\nsecond line");

    // Another kind of device leaves the view without one, and the old one no longer reaches it.
    const auto other = std::make_shared<OtherDevice>(gui::DeviceType(33, "Compass", "", "", 0, 0, 1));
    // addDevice cuts the old device's connections before it casts the new one, so they are gone
    // although the cast fails.
    view.addDevice(other);
    EXPECT_EQ(view.annotateDevice(), nullptr);
    EXPECT_TRUE(view.devices().isEmpty());
    emit annotate->processAsciiString(QStringLiteral("after the switch"));
    EXPECT_EQ(text->toPlainText(), "first line\nsecond line");
}

TEST(AnnotateView, GoesAwayWithItsDevice)
{
    // Created on the heap because the view deletes itself; the QPointer turns null at that moment,
    // so the check never touches a destroyed object.
    QPointer<DeviceAnnotateWidget> view = new DeviceAnnotateWidget;
    const auto annotate = makeAnnotate();
    view->addDevice(annotate);
    emit annotate->deviceRemoved();
    // deleteLater only posts an event and no event loop runs in this test, so the deferred
    // deletion has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view.isNull());
}

TEST(AnnotateView, TheSavedSizeAndDeviceComeBack)
{
    const auto annotate = makeAnnotate();
    Devices devices;
    devices.listed.push_back(annotate);
    boost::property_tree::ptree saved;
    {
        // This view is gone at the end of the block, so the restored one can only draw on the
        // saved tree and the device list.
        DeviceAnnotateWidget view;
        view.addDevice(annotate);
        view.resize(640, 200);
        view.saveSettings(saved);
    }
    EXPECT_EQ(saved.get<std::string>("type"), "annotate_widget");
    EXPECT_EQ(saved.get<int>("width"), 640);
    EXPECT_EQ(saved.get<int>("height"), 200);
    DeviceAnnotateWidget restored;
    restored.loadSettings(saved, devices);
    EXPECT_EQ(restored.size(), QSize(640, 200));
    // The restored view holds the very object from the list, not another device with the same id.
    EXPECT_EQ(restored.annotateDevice(), annotate);

    // Only a width: the size stays.
    boost::property_tree::ptree widthOnly;
    widthOnly.put("width", 640);
    DeviceAnnotateWidget keeps;
    // The height falls back to 0, so the resize is skipped and the 400 by 300 set by the
    // constructor remains.
    keeps.loadSettings(widthOnly, devices);
    EXPECT_EQ(keeps.size(), QSize(400, 300));
}

} // namespace
