// The device carousel: which tiles, in which order, their marks, clicks and drag data.

#include "ManagerFixture.h"

#include "framework/base/DeviceAux.h"
#include "framework/base/DeviceStatus.h"
#include "framework/manager/CarouselWidget.h"
#include "framework/manager/DeviceCarouselItem.h"
#include "framework/manager/DeviceDragData.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QSpacerItem>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace gui;
using namespace managertest;

namespace {

// Gives each test its own controller and a shown carousel. Members are destroyed in reverse order,
// so the carousel goes before the controller it was given, and the registered families outlast
// both.
class DeviceCarousel : public ::testing::Test {
protected:
    void SetUp() override
    {
        carousel.resize(600, 54);
        carousel.show();
        // The visibility checks below need a window that is really shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&carousel));
    }
    // Collects the tiles from left to right and passes over the spacer. Call it again after each
    // change to the devices, as a rebuild can replace the tiles.
    std::vector<DeviceCarouselItem*> tiles() const
    {
        std::vector<DeviceCarouselItem*> t;
        for (int i = 0; i < carousel.tileRow()->count(); ++i)
            if (auto* tile = qobject_cast<DeviceCarouselItem*>(carousel.tileRow()->itemAt(i)->widget()))
                t.push_back(tile);
        return t;
    }
    // The spacer is expected to be the first item of the row; -1 marks a row that starts with
    // something else, a value no expected width has.
    int spacerWidth() const
    {
        QSpacerItem* spacer = carousel.tileRow()->itemAt(0)->spacerItem();
        return spacer ? spacer->sizeHint().width() : -1;
    }

    RegisteredPlainFamilies families;
    DeviceController controller;
    CarouselWidget carousel{&controller};
};

TEST_F(DeviceCarousel, TilesSitRightAlignedInReverseListOrderBehindASpacer)
{
    EXPECT_TRUE(tiles().empty());
    // The empty row's spacer is as wide as eight tiles of 48 px.
    EXPECT_EQ(spacerWidth(), 384);
    const DeviceBasePtr a = controller.addDevice(kZephal, false);
    const DeviceBasePtr b = controller.addDevice(kCalderwyn, false);
    const DeviceBasePtr c = controller.addDevice(kZephalNav, false);
    controller.addDevice(kSlaveHead, false);   // hidden
    ASSERT_EQ(tiles().size(), 3u);
    std::vector<DeviceBasePtr> shown, expected;
    for (DeviceCarouselItem* tile : tiles())
        shown.push_back(tile->device());
    // Inserting at the front reverses the list order. The hidden device is left out by comparing
    // with the three known ones.
    for (const DeviceBasePtr& d : controller.deviceList().devices())
        if (d == a || d == b || d == c)
            expected.insert(expected.begin(), d);   // the first listed device ends up rightmost
    EXPECT_EQ(shown, expected);
    // Each tile takes its 48 px from the spacer, leaving 240 here, so the tiles stay at the right
    // edge.
    EXPECT_EQ(spacerWidth(), 384 - 3 * 48);

    controller.deviceList().OnDisableDevice(b);   // an enable change rebuilds
    ASSERT_EQ(tiles().size(), 2u);
    EXPECT_EQ(spacerWidth(), 384 - 2 * 48);
    // Two tiles remain, so seven more make nine. They need 432 px, more than the 384 available,
    // and the spacer stops at 1 instead of going negative.
    for (int i = 0; i < 7; ++i)
        controller.addDevice(kZephal, false);
    EXPECT_EQ(tiles().size(), 9u);
    EXPECT_EQ(spacerWidth(), 1);
}

TEST_F(DeviceCarousel, ArrowsOnlyWhenTheRowOverflows)
{
    auto* previous = carousel.findChild<QToolButton*>(QStringLiteral("navigatePrevious"));
    auto* next = carousel.findChild<QToolButton*>(QStringLiteral("navigateNext"));
    controller.addDevice(kZephal, false);
    EXPECT_FALSE(previous->isVisible());
    // Eight tiles need 384 px, which overflows the 200 px set next.
    for (int i = 0; i < 7; ++i)
        controller.addDevice(kZephal, false);
    carousel.resize(200, 54);
    // Lets the pending resize and layout events run before the arrows are worked out from the new
    // sizes.
    QCoreApplication::processEvents();
    carousel.updateArrows();
    EXPECT_TRUE(previous->isVisible());
    EXPECT_FALSE(previous->isEnabled());   // at the left end
    EXPECT_TRUE(next->isEnabled());
    // One step to the right leaves the left end, so the way back must open up.
    next->click();
    EXPECT_TRUE(previous->isEnabled());
}

TEST_F(DeviceCarousel, TileMarksFollowTheDevice)
{
    const DeviceBasePtr first = controller.addDevice(kZephal, false);
    const DeviceBasePtr replayed = controller.addDevice(kZephal, true);
    ASSERT_EQ(tiles().size(), 2u);
    for (DeviceCarouselItem* tile : tiles()) {
        const QString id = tile->findChild<QLabel*>(QStringLiteral("label_ID"))->text();
        EXPECT_EQ(id, QString::number(tile->device()->getDeviceID()));   // siblings show their number
        const QString sheet = tile->findChild<QWidget*>(QStringLiteral("borderInner"))->styleSheet();
        // A device added with true as second argument gets a transparent line; the other one's
        // line takes its status colour.
        if (tile->device() == replayed)
            EXPECT_EQ(sheet, "QWidget#borderInner{border-bottom: 2px solid transparent;}");
        else
            EXPECT_EQ(sheet, QStringLiteral("QWidget#borderInner{border-bottom: 2px solid %1;}")
                                 .arg(first->getStatus().statusColour().name()));
    }
    first->setLabel(QStringLiteral("Bow"));
    // Of two tiles the first added device is the right one, at index 1; the next line confirms it.
    DeviceCarouselItem* tile = tiles()[1];
    ASSERT_EQ(tile->device(), first);
    EXPECT_EQ(tile->findChild<QLabel*>(QStringLiteral("label_Image"))->toolTip(), "Bow");
    // The slot receives whichever device's view was selected: a tile shows its mark for its own
    // device and must clear it for another's.
    tile->onViewSelected(first);
    EXPECT_TRUE(tile->findChild<QLabel*>(QStringLiteral("label_Selected"))->isVisible());
    tile->onViewSelected(replayed);
    EXPECT_FALSE(tile->findChild<QLabel*>(QStringLiteral("label_Selected"))->isVisible());
}

// A sensor on another device's port, as the auxiliary-port families make them.
class PortSensor : public DeviceBase, public DeviceAux {
public:
    PortSensor(const DeviceType& type, const DeviceBasePtr& host) : DeviceBase(type), DeviceAux(host, 0) {}
};

TEST_F(DeviceCarousel, APortSensorsTileShowsItsHostsIdAndFollowsIt)
{
    const DeviceBasePtr host = controller.addDevice(kZephal, false);
    controller.addDevice(kZephal, false);
    // The family's factory holds this variable by reference, so changing it between two addDevice
    // calls decides which host the next sensor gets, or none when it is null.
    DeviceBasePtr nextHost = host;
    DeviceFamily onPort;
    onPort.makeDevice = [&nextHost](const DeviceType& r) -> DeviceBasePtr {
        return std::make_shared<PortSensor>(r, nextHost);
    };
    registerDeviceFamily({kAuxCompass}, onPort);
    const DeviceBasePtr hosted = controller.addDevice(kAuxCompass, false);
    nextHost = nullptr;
    const DeviceBasePtr unhosted = controller.addDevice(kAuxCompass, false);
    // Returns a QPointer because it turns null if the label is destroyed, which lets the test tell
    // an updated tile from a replaced one.
    const auto idText = [this](const DeviceBasePtr& device) -> QPointer<QLabel> {
        for (DeviceCarouselItem* tile : tiles())
            if (tile->device() == device)
                return tile->findChild<QLabel*>(QStringLiteral("label_ID"));
        return nullptr;
    };
    const QPointer<QLabel> hostedId = idText(hosted);
    ASSERT_TRUE(hostedId && idText(unhosted));
    EXPECT_EQ(hostedId->text(), QStringLiteral("(%1)").arg(host->getDeviceID())) << "the host's id in brackets";
    EXPECT_EQ(idText(unhosted)->text(), QString::number(unhosted->getDeviceID())) << "without a host its own number";

    const std::uint32_t moved = host->getDeviceID() + 5;
    host->setDeviceID(moved);
    // The pointer was taken before the id changed, so it is still set only if the label was kept.
    // With host id 1, for example, the text would go from (1) to (6).
    ASSERT_TRUE(hostedId) << "the same tile follows its host";
    EXPECT_EQ(hostedId->text(), QStringLiteral("(%1)").arg(moved));
}

TEST_F(DeviceCarousel, AShortLeftClickOpensThePropertiesAndRemoveAsks)
{
    const DeviceBasePtr device = controller.addDevice(kZephal, false);
    QSignalSpy opened(&carousel, &CarouselWidget::openProperties);
    DeviceCarouselItem* tile = tiles().at(0);
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).value<DeviceBasePtr>(), device);

    QString asked;
    // Answers yes in the user's place and records the question, so both its wording and the
    // removal can be checked.
    tile->setConfirm([&](const QString& title, const QString& text) {
        asked = title + "|" + text;
        return true;
    });
    tile->onRemoveDevice();
    EXPECT_EQ(asked, "Remove Selected Device|Are you sure you want to remove " + device->displayName(false) + "?");
    EXPECT_TRUE(controller.deviceList().devices().empty());
}

TEST(DeviceDragDataTest, CarriesTypeAndIdBigEndian)
{
    // Each number takes four bytes, highest first. The id has four different bytes, so a swapped
    // order would show, and reading the data back must return the same pair.
    const std::unique_ptr<QMimeData> data = makeDeviceDragData(8, 0x01020304);
    EXPECT_EQ(data->formats(), QStringList{"drag/device-icon-drag"});
    EXPECT_EQ(data->data(QStringLiteral("drag/device-icon-drag")),
              QByteArray::fromHex("0000000801020304"));
    int type = 0, id = 0;
    ASSERT_TRUE(readDeviceDragData(*data, type, id));
    EXPECT_EQ(type, 8);
    EXPECT_EQ(id, 0x01020304);
    QMimeData shortData;
    // Three bytes do not even hold the first number, so reading must fail, as it must when the
    // format is absent.
    shortData.setData(QStringLiteral("drag/device-icon-drag"), QByteArray::fromHex("000000"));
    EXPECT_FALSE(readDeviceDragData(shortData, type, id));
    EXPECT_FALSE(readDeviceDragData(QMimeData(), type, id));
}

TEST_F(DeviceCarousel, ScreenshotOfTheCarouselIsKept)
{
    controller.addDevice(kZephal, false);
    controller.addDevice(kCalderwyn, false);
    controller.addDevice(kZephal, true);
    // Lets the layout settle, so the picture shows the tiles in their final places.
    QCoreApplication::processEvents();
    const QImage shot = carousel.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString path = artefactPath(QStringLiteral("device-carousel.png"));
    ASSERT_TRUE(shot.save(path));
    // Loading the file again proves that a readable image of the same size was written; the pixels
    // are not compared.
    EXPECT_EQ(QImage(path).size(), shot.size());
}

} // namespace
