// The diver menu banner: the text of every item with and without a value,
// and the banner opening on an item change and shutting after its time.

#include "devices/lumora/render/overlays/Animation.h"
#include "devices/lumora/render/overlays/DiverModeDisplay.h"
#include "devices/lumora/render/overlays/DiverModeText.h"

#include <QLabel>
#include <QScrollArea>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace gui {
namespace {

TEST(DiverModeText, EveryItemHasItsTextWithAndWithoutAValue)
{
    struct Case {
        int item;
        // The type of the value decides whether it is shown, not just its presence. Gain takes a
        // double, so the string "40" leaves the plain "GAIN"; aperture takes an int, so 120.0 is
        // left out; recording takes a bool, so 1.0 is ignored. The palette item shows no value
        // even when given one.
        QVariant value;
        const char* expected;
    };
    // Percentages are rounded, not cut: (0.6 - 0.5) * 100 comes out just under 10 in binary and
    // must still read 10%. Items without a text, here 0 and 8, give back the third argument.
    const Case cases[] = {
        {1, QString(), "RANGE"},
        {1, QVariant(), "RANGE"},
        {1, QStringLiteral("20.0m"), "RANGE: 20.0m"},
        {2, QVariant(), "GAIN"},
        {2, 40.0, "GAIN: 40%"},
        {2, QStringLiteral("40"), "GAIN"},
        {3, true, "RECORD: ON"},
        {3, false, "RECORD: OFF"},
        {3, 1.0, "RECORD"},
        {4, true, "PALETTE"},
        {5, 100.0, "LORGNET BRIGHTNESS: 100%"},
        {5, (0.6 - 0.5) * 100.0, "LORGNET BRIGHTNESS: 10%"},
        {5, QVariant(), "LORGNET BRIGHTNESS"},
        {6, QVariant(), "SHUTDOWN"},
        {7, QVariant(), "ADVANCED"},
        {10, 120, "Adv->APERTURE: 120"},
        {10, 120.0, "Adv->APERTURE"},
        {11, true, "Adv->PINGING: ON"},
        {12, QVariant(), "Adv->SONAR REBOOT"},
        {13, false, "Adv->GRID: OFF"},
        {14, true, "Adv->UNIT SYSTEM: IMPERIAL"},
        {14, false, "Adv->UNIT SYSTEM: METRIC"},
        {14, QVariant(), "Adv->UNIT SYSTEM"},
        {15, true, "Adv->DIAGNOSTICS: ON"},
        {16, QVariant(), "Adv->SPEED OF SOUND"},
        {17, QVariant(), "BACK TO MAIN MENU"},
        {20, QVariant(), "SOS->AUTO"},
        {21, QVariant(), "SOS->Sea Water"},
        {22, QVariant(), "SOS->Fresh Water"},
        {25, QVariant(), "PRESS + TO CONFIRM ..."},
        {26, QVariant(), "SHUTTING DOWN ..."},
        {8, QVariant(), "kept"},
        {0, QVariant(), "kept"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(diverModeText(c.item, c.value, QStringLiteral("kept")), QString::fromUtf8(c.expected))
            << c.item << " " << c.value.toString().toStdString();
}

// Returns at once when the animation is stopped, which is also the state of one that was never
// started, so call it after the step that starts one. Otherwise it runs the event loop until the
// end is signalled and gives false after 5 seconds.
bool waitForAnimation(Animation* animation)
{
    QSignalSpy finished(animation->animationGroup(), &QAbstractAnimation::finished);
    return animation->animationGroup()->state() == QAbstractAnimation::Stopped || finished.wait(5000);
}

TEST(DiverModeDisplay, StartsShutAndOpensOnAnItemChangeAtTheTopOfItsParent)
{
    QWidget parent;
    parent.resize(1000, 600);
    DiverModeDisplay display(&parent);
    EXPECT_EQ(display.objectName(), QStringLiteral("DiverModeDisplay"));
    EXPECT_EQ(display.label()->text(), QStringLiteral("..."));
    // The opening state may still be animating after construction, so the height is read only once
    // it has settled.
    ASSERT_TRUE(waitForAnimation(display.animation()));
    EXPECT_EQ(display.animation()->contentArea()->maximumHeight(), 0);

    display.onDiverOpModeChanged(2, 30.0);
    EXPECT_EQ(display.label()->text(), QStringLiteral("GAIN: 30%"));
    EXPECT_EQ(display.currentItem(), 2);
    EXPECT_TRUE(display.displayTimer()->isActive());
    EXPECT_EQ(display.displayTimer()->interval(), DiverModeDisplay::kDisplayMs);
    // The banner is centred sideways and sits at the parent's top edge. QRect's centre is a whole
    // number, 499 for a width of 1000, so the test uses the same integer arithmetic as the
    // expected position.
    EXPECT_EQ(display.pos(), QPoint(parent.rect().center().x() - display.rect().center().x(), 0));
    ASSERT_TRUE(waitForAnimation(display.animation()));
    // The open height depends on the font and layout of the machine, so it is only required to be
    // above zero.
    EXPECT_GT(display.animation()->contentArea()->maximumHeight(), 0);

    // Calling the timeout handler directly shuts the banner without waiting for the display time
    // to pass.
    display.onDisplayTimeout();
    ASSERT_TRUE(waitForAnimation(display.animation()));
    EXPECT_EQ(display.animation()->contentArea()->maximumHeight(), 0);
}

TEST(DiverModeDisplay, AnUnknownItemKeepsTheTextAndAButtonRestartsTheTimer)
{
    DiverModeDisplay display;
    display.onDiverOpModeChanged(6);
    // Item 9 has no text of its own, so the label keeps what item 6 put there.
    display.onDiverOpModeChanged(9);
    EXPECT_EQ(display.label()->text(), QStringLiteral("SHUTDOWN"));
    // The item changes have already started the timer. It is stopped here so that finding it
    // active afterwards can only be due to the button.
    display.displayTimer()->stop();
    display.onDiverButtonPressed();
    EXPECT_TRUE(display.displayTimer()->isActive());
    EXPECT_EQ(display.displayTimer()->interval(), DiverModeDisplay::kDisplayMs);
}

} // namespace
} // namespace gui
