#include "widgets/PaletteWidget.h"

#include "widgets/ControlKeys.h"
#include "widgets/PaletteMenu.h"

#include "FakePropertyDevice.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace widgets {
namespace {

using testing::waitUntil;

TEST(PaletteWidget, ChangesOnlyToANewNonEmptyNameAndAnnouncesThem)
{
    PaletteWidget chooser;
    EXPECT_EQ(chooser.currentPalette(), "Spectrum");
    QSignalSpy spy(&chooser, &PaletteWidget::propertyChanged);
    chooser.onSetPalette("");
    chooser.onSetPalette("Spectrum");
    chooser.onPropertyChanged(keyRange, QString("Sonar"));
    EXPECT_TRUE(spy.isEmpty());
    EXPECT_EQ(chooser.currentPalette(), "Spectrum");

    chooser.onPropertyChanged(keyPalette, QString("Sonar"));
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), int(keyPalette));
    EXPECT_EQ(spy.at(0).at(1).toString(), "Sonar");
    EXPECT_EQ(chooser.currentPalette(), "Sonar");
}

TEST(PaletteWidget, TheMenuPreviewsOnHoverRestoresOnLeaveAndKeepsAClick)
{
    PaletteWidget chooser;
    chooser.resize(25, 75);
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    QPointer<QWidget> menu;
    QSignalSpy spy(&chooser, &PaletteWidget::propertyChanged);

    QTest::mouseClick(&chooser, Qt::LeftButton);
    // The chooser owns the menu it opens.
    ASSERT_TRUE(waitUntil([&] {
        menu = chooser.findChild<QMenu*>();
        return menu && menu->isVisible();
    }));
    const QList<PaletteItem*> items = menu->findChildren<PaletteItem*>();
    ASSERT_EQ(items.size(), 14);   // every palette the program carries
    PaletteItem* bronze = nullptr;
    for (PaletteItem* item : items)
        if (item->name() == "Bronze")
            bronze = item;
    ASSERT_NE(bronze, nullptr);
    EXPECT_EQ(bronze->toolTip(), "Bronze");

    // Sent straight to the swatch: the platform drops a move to where the
    // pointer already is, which a repeated run would be.
    const QPoint centre = bronze->rect().center();
    QMouseEvent hover(QEvent::MouseMove, centre, bronze->mapToGlobal(centre), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bronze, &hover);
    EXPECT_EQ(chooser.currentPalette(), "Bronze");
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(menu, &leave);
    EXPECT_EQ(chooser.currentPalette(), "Spectrum");

    QTest::mousePress(bronze, Qt::LeftButton, Qt::NoModifier, bronze->rect().center());
    EXPECT_EQ(chooser.currentPalette(), "Bronze");
    QCoreApplication::sendEvent(menu, &leave);   // a chosen palette stays
    EXPECT_EQ(chooser.currentPalette(), "Bronze");
    ASSERT_TRUE(waitUntil([&] { return !menu; }));   // closed and gone

    // Preview, restore, keep, then the choice sent on for the diver station.
    QList<int> keys;
    for (const QList<QVariant>& args : spy)
        keys << args.at(0).toInt();
    EXPECT_EQ(keys, (QList<int>{keyPalette, keyPalette, keyPalette, keySendDiverPalette}));
    EXPECT_EQ(spy.last().at(1).toString(), "Bronze");
}

} // namespace
} // namespace widgets
