/*
 * Drives the menu through button presses against a fake host and checks three things: the mode
 * reached, what the host was told, and what was announced. Tests with a table of cases build a new
 * host and menu for each case, so no state carries over; the others use the fixture's pair and
 * reach an item with goTo(). The time-out and the end of archiving are called by hand, so no test
 * waits for a timer. Number of presses matters throughout, since a new menu starts at mode 0 and
 * needs one menu press to show item 1.
 */
#include "devices/lumora/diver/DiverMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumora {
namespace {

// Keeps written settings in plain fields that the getters return, so a change made by one press is
// seen by the next. Recording, reboot and shutdown are also logged in calls, where their order can
// be checked.
class FakeModel : public DiverMenuHost {
public:
    bool isIntegratedSensorSonar() const override { return integrated; }
    int unitSystem() const override { return system; }
    void setUnitSystem(int s) override { system = s; }
    double range() const override { return currentRange; }
    double maxRange() const override { return maximum; }
    void changeRange(double r) override { currentRange = r; }
    int gain() const override { return currentGain; }
    void changeGain(int g) override { currentGain = g; }
    void clearResumeOnWater() override { resumeOnWater = false; }
    bool recordingInProgress() const override { return recording; }
    // The flag changes at once, so a menu that asked about the recording only after stopping it
    // would be told there is none.
    void record(bool on) override { recording = on; calls.push_back(on ? "record on" : "record off"); }
    QStringList paletteNames() const override { return palettes; }
    QString paletteName() const override { return palette; }
    void changePalette(const QString& name) override { palette = name; }
    void menuBrightnessChanged(double percent) override { brightnessPercent = percent; }
    double apertureUpperHalfAngle() const override { return upperHalfAngle; }
    // Stored as a half angle, so the getter reflects the new width: 65 becomes 32.5.
    void changeAperture(int width) override { upperHalfAngle = width / 2.0; }
    void setSonarOnline(bool on) override { online = on; }
    void rebootSonar() override { calls.push_back("reboot"); }
    void changeDrawGrid(bool on) override { grid = on; }
    void displayDiagnostics(bool on) override { diagnostics = on; }
    void setSosModeField(int mode) override { sosMode = mode; }
    void changeSosFixed(float speed) override { sosFixed = speed; }
    void shutdownSubSeaComputer() override { calls.push_back("shutdown"); }
    void restartMenuTimeout() override { ++timeoutRestarts; }

    bool integrated = false;
    int system = 0;
    double currentRange = 20.0;
    double maximum = 150.0;
    int currentGain = 50;
    bool resumeOnWater = true;
    bool recording = false;
    QStringList palettes{"Gray", "Bronze", "Ocean"};
    QString palette = "Bronze";
    // Starts outside 0..100, so an untouched value cannot pass for an announced one.
    double brightnessPercent = -1;
    double upperHalfAngle = 60.0;
    bool online = false, grid = false, diagnostics = false;
    // -1 is neither of the modes the menu writes, 0 and 1.
    int sosMode = -1;
    float sosFixed = 0.0f;
    int timeoutRestarts = 0;
    std::vector<std::string> calls;
};

class DiverMenuTest : public ::testing::Test {
protected:
    DiverMenuTest() : menu(model)
    {
        QObject::connect(&menu, &DiverMenu::diverOpModeChanged,
                         [this](int mode, QVariant value) { announced.push_back({mode, value}); });
    }
    // Presses the menu button until the item is shown; advanced items are
    // reached through "ADVANCED" and plus.
    void goTo(int item)
    {
        // Advanced items start at 10 and cannot be reached from the main items with the menu
        // button alone. The recursion goes one level deep, since eDiverAdvanced is itself below
        // 10. It does not work backwards: from an advanced item the menu button stays among the
        // advanced ones, so tests visit main items first.
        if (item >= eDiverAperture && menu.diverMode() < eDiverAperture) {
            goTo(eDiverAdvanced);
            menu.onDiverButtonPressed(eDiverButtonPlus);
        }
        // The limit ends the loop when an item cannot be reached, and the assertion then reports
        // it. A failed ASSERT leaves just this helper; the calling test goes on.
        for (int i = 0; i < 40 && menu.diverMode() != item; ++i)
            menu.onDiverButtonPressed(eDiverButtonMenu);
        ASSERT_EQ(menu.diverMode(), item);
    }

    // Declared before the menu, which binds a reference to it on construction.
    FakeModel model;
    DiverMenu menu;
    std::vector<std::pair<int, QVariant>> announced;
};

TEST_F(DiverMenuTest, TheMenuButtonWalksTheItemsAndWraps)
{
    std::vector<int> seen;
    // Eight presses are one more than the seven main items, so the last shows the wrap from 7 back
    // to 1.
    for (int i = 0; i < 8; ++i) {
        menu.onDiverButtonPressed(eDiverButtonMenu);
        seen.push_back(menu.diverMode());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 1}));
    // Menu presses restart the time-out too, one restart for each press.
    EXPECT_EQ(model.timeoutRestarts, 8);
    ASSERT_EQ(announced.size(), 8u);
    EXPECT_EQ(announced.back().second.toString(), QString());

    // The lists end with the first item again to show the wrap. On an integrated host the step
    // from 17 lands on 10, the aperture, and is moved on to 11.
    struct Case {
        bool integrated;
        std::vector<int> advanced;
    } cases[] = {{false, {10, 11, 12, 13, 14, 15, 16, 17, 10}}, {true, {11, 12, 13, 14, 15, 16, 17, 11}}};
    for (const Case& c : cases) {
        FakeModel host;
        host.integrated = c.integrated;
        DiverMenu m(host);
        // Seven presses from a new menu stop at the advanced item.
        for (int i = 0; i < 7; ++i)
            m.onDiverButtonPressed(eDiverButtonMenu);
        m.onDiverButtonPressed(eDiverButtonPlus);   // advanced -> first advanced item
        std::vector<int> walk{m.diverMode()};
        // Starts at 1 because the walk already holds the item that plus opened.
        for (std::size_t i = 1; i < c.advanced.size(); ++i) {
            m.onDiverButtonPressed(eDiverButtonMenu);
            walk.push_back(m.diverMode());
        }
        EXPECT_EQ(walk, c.advanced) << (c.integrated ? "integrated" : "plain");
    }
}

TEST_F(DiverMenuTest, TheTimeOutStartsTheMenuAgain)
{
    // Gain is item 2, so without the time-out the next menu press would show item 3 instead of 1.
    goTo(eDiverGain);
    menu.onDiverModeTimeOut();
    menu.onDiverButtonPressed(eDiverButtonMenu);
    EXPECT_EQ(menu.diverMode(), eDiverRange);
}

TEST_F(DiverMenuTest, RangeStepsWithinTheModelsMaximum)
{
    // Covers both ends of the step table, a range of 12 between two steps, and a maximum of 50. At
    // 50 of 50, plus finds 70 and is brought back to 50. Button 7 is neither plus nor minus: the
    // range stays, yet it is still announced.
    struct Case {
        double range, maximum;
        int button;
        double expected;
        const char* text;
    } cases[] = {
        {150, 150, eDiverButtonPlus, 150, "150.0m"}, {2, 150, eDiverButtonMinus, 2, "2.0m"},
        {12, 150, eDiverButtonPlus, 15, "15.0m"},    {12, 150, eDiverButtonMinus, 10, "10.0m"},
        {40, 50, eDiverButtonPlus, 50, "50.0m"},     {50, 50, eDiverButtonPlus, 50, "50.0m"},
        {12, 150, 7, 12, "12.0m"},
    };
    for (const Case& c : cases) {
        FakeModel host;
        host.currentRange = c.range;
        host.maximum = c.maximum;
        DiverMenu m(host);
        std::vector<QVariant> values;
        QObject::connect(&m, &DiverMenu::diverOpModeChanged, [&values](int, QVariant v) { values.push_back(v); });
        m.onDiverButtonPressed(eDiverButtonMenu);
        m.onDiverButtonPressed(c.button);
        EXPECT_EQ(host.currentRange, c.expected) << c.range << " button " << c.button;
        // The last value is the one to check, since the menu press before it announced an empty
        // string.
        EXPECT_EQ(values.back().toString().toStdString(), c.text) << c.range << " button " << c.button;
    }
    FakeModel imperial;
    // The host's range stays in metres and just the text is converted: plus takes 10 m to 15 m,
    // which is 49.2 ft.
    imperial.system = 1;
    imperial.currentRange = 10;
    DiverMenu m(imperial);
    QVariant shown;
    QObject::connect(&m, &DiverMenu::diverOpModeChanged, [&shown](int, QVariant v) { shown = v; });
    m.onDiverButtonPressed(eDiverButtonMenu);
    m.onDiverButtonPressed(eDiverButtonPlus);
    EXPECT_EQ(shown.toString().toStdString(), "49.2ft");
}

TEST_F(DiverMenuTest, GainStepsByTenOnRoundedValues)
{
    // The expected values follow from dropping the last digit first: 95 counts as 90 and goes up
    // to 100, and 47 goes down to 30. At 100, plus would need 110 and is refused. At 10, minus
    // stops at 1, and at 5 it does nothing.
    struct Case {
        int gain, button, expected;
    } cases[] = {{100, eDiverButtonPlus, 100}, {10, eDiverButtonMinus, 1},  {5, eDiverButtonMinus, 5},
                 {47, eDiverButtonPlus, 50},   {47, eDiverButtonMinus, 30}, {95, eDiverButtonPlus, 100}};
    for (const Case& c : cases) {
        FakeModel host;
        host.currentGain = c.gain;
        DiverMenu m(host);
        QVariant shown;
        QObject::connect(&m, &DiverMenu::diverOpModeChanged, [&shown](int, QVariant v) { shown = v; });
        // Two menu presses lead from a new menu to the gain item.
        m.onDiverButtonPressed(eDiverButtonMenu);
        m.onDiverButtonPressed(eDiverButtonMenu);
        m.onDiverButtonPressed(c.button);
        EXPECT_EQ(host.currentGain, c.expected) << c.gain;
        EXPECT_EQ(shown.toDouble(), double(c.expected)) << c.gain;
    }
}

TEST_F(DiverMenuTest, BrightnessStaysWithinItsLimits)
{
    goTo(eDiverBrightness);
    // Five steps of 0.1 lead from 1.0 to 1.5; the remaining presses push against the limit.
    for (int i = 0; i < 8; ++i)
        menu.onDiverButtonPressed(eDiverButtonPlus);
    EXPECT_DOUBLE_EQ(menu.lorgnetBrightness(), 1.5);
    EXPECT_DOUBLE_EQ(announced.back().second.toDouble(), 100.0);
    EXPECT_DOUBLE_EQ(model.brightnessPercent, 100.0);
    // About ten steps lead from 1.5 to 0.5, and the extra presses absorb rounding and test the
    // lower limit.
    for (int i = 0; i < 12; ++i)
        menu.onDiverButtonPressed(eDiverButtonMinus);
    EXPECT_DOUBLE_EQ(menu.lorgnetBrightness(), 0.5);
    EXPECT_NEAR(announced.back().second.toDouble(), 0.0, 1e-9);

    std::vector<double> sent;
    // Connected only now, so the button presses above are not counted.
    QObject::connect(&menu, &DiverMenu::brightnessChanged, [&sent](double b) { sent.push_back(b); });
    menu.onSetBrightnessControl(100);
    ASSERT_EQ(sent.size(), 1u);
    // The control adds a tiny offset, so the result is compared with a tolerance wider than that
    // offset.
    EXPECT_NEAR(sent[0], 1.5, 1e-6);
}

// One long walk in menu order, from record through palette to the unit system. The steps depend on
// each other: each bare menu press moves on exactly one item from where the step before it
// stopped.
TEST_F(DiverMenuTest, RecordPaletteAndSwitches)
{
    goTo(eDiverRecord);
    menu.onDiverButtonPressed(eDiverButtonPlus);
    EXPECT_TRUE(model.recording);
    EXPECT_FALSE(model.resumeOnWater);
    // Button 9 stands for a button the menu does not know; the record item treats everything but
    // plus as off.
    menu.onDiverButtonPressed(9);
    EXPECT_FALSE(model.recording) << "any other button stops the recording";

    goTo(eDiverPalette);
    // Taken after goTo(), whose own menu presses are announced.
    const std::size_t before = announced.size();
    // The list is Gray, Bronze, Ocean and the start is Bronze, so one plus reaches the last entry
    // and the next wraps.
    menu.onDiverButtonPressed(eDiverButtonPlus);
    EXPECT_EQ(model.palette, "Ocean");
    menu.onDiverButtonPressed(eDiverButtonPlus);
    EXPECT_EQ(model.palette, "Gray") << "after the last comes the first";
    menu.onDiverButtonPressed(eDiverButtonMinus);
    EXPECT_EQ(model.palette, "Ocean") << "before the first comes the last";
    EXPECT_EQ(announced.size(), before) << "the palette item announces nothing";

    goTo(eDiverAdvanced);
    menu.onDiverButtonPressed(eDiverButtonPlus);
    EXPECT_EQ(menu.diverMode(), eDiverAperture);
    // The fake starts with a half angle of 60, a width of 120, so the first press selects 65
    // although it is minus.
    menu.onDiverButtonPressed(eDiverButtonMinus);
    EXPECT_EQ(model.upperHalfAngle, 32.5);
    EXPECT_EQ(announced.back().second.toInt(), 65);
    // Plus goes back to 120: the button's direction does not matter for this item.
    menu.onDiverButtonPressed(eDiverButtonPlus);
    EXPECT_EQ(announced.back().second.toInt(), 120);
    // Moves from the aperture, 10, to pinging, 11.
    menu.onDiverButtonPressed(eDiverButtonMenu);
    menu.onDiverButtonPressed(eDiverButtonPlus);
    EXPECT_TRUE(model.online);
    menu.onDiverButtonPressed(eDiverButtonMenu);
    // Counted after the menu press that shows the reboot item, because that press is announced
    // while the reboot is not.
    const std::size_t beforeReboot = announced.size();
    menu.onDiverButtonPressed(eDiverButtonPlus);
    EXPECT_EQ(model.calls.back(), "reboot");
    EXPECT_EQ(announced.size(), beforeReboot);
    menu.onDiverButtonPressed(eDiverButtonMenu);
    menu.onDiverButtonPressed(eDiverButtonPlus);
    EXPECT_TRUE(model.grid);
    menu.onDiverButtonPressed(eDiverButtonMenu);
    // Minus toggles the unit system just as plus would; the fake goes from 0 to 1, and the
    // announced value is true for imperial.
    menu.onDiverButtonPressed(eDiverButtonMinus);
    EXPECT_EQ(model.system, 1);
    EXPECT_TRUE(announced.back().second.toBool());
}

TEST_F(DiverMenuTest, SpeedOfSoundSubMenuWritesTheModeAndSpeed)
{
    goTo(eDiverSpeedOfSound);
    // The fixture's host is not an integrated one, so the sub-menu opens on the automatic item.
    menu.onDiverButtonPressed(eDiverButtonPlus);
    EXPECT_EQ(menu.diverMode(), eDiverSosAuto);
    // Steps to the end of the list, presses plus once more to show that it does not wrap, then
    // goes back. The last step still expects 1500 because the automatic item sets the mode alone
    // and leaves the fixed speed as it was.
    struct Step {
        int button, mode, sosMode;
        float speed;
    } steps[] = {{eDiverButtonPlus, eDiverSosSeaWater, 0, 1500.0f},
                 {eDiverButtonPlus, eDiverSosFreshWater, 0, 1450.0f},
                 {eDiverButtonPlus, eDiverSosFreshWater, 0, 1450.0f},
                 {eDiverButtonMinus, eDiverSosSeaWater, 0, 1500.0f},
                 {eDiverButtonMinus, eDiverSosAuto, 1, 1500.0f}};
    for (const Step& s : steps) {
        menu.onDiverButtonPressed(s.button);
        EXPECT_EQ(menu.diverMode(), s.mode);
        EXPECT_EQ(model.sosMode, s.sosMode);
        EXPECT_EQ(model.sosFixed, s.speed);
    }
    menu.onDiverButtonPressed(eDiverButtonMenu);
    EXPECT_EQ(menu.diverMode(), eDiverSpeedOfSound) << "a menu press inside the sub-menu returns to its item";
}

TEST_F(DiverMenuTest, ShutdownWaitsForTheArchiveOfARunningRecording)
{
    // Without a recording the shutdown goes out on the confirming press, and the later archive
    // message must not send it twice. With one, the recording is stopped first and the shutdown
    // follows only a successful archive.
    struct Case {
        bool recording;
        bool archived;
        std::vector<std::string> calls;
    } cases[] = {{false, true, {"shutdown"}},
                 {true, true, {"record off", "shutdown"}},
                 {true, false, {"record off"}}};
    for (const Case& c : cases) {
        FakeModel host;
        host.recording = c.recording;
        DiverMenu m(host);
        // Six presses stop at the shutdown item; of the two plus presses after them, the first
        // asks and the second confirms.
        for (int i = 0; i < 6; ++i)
            m.onDiverButtonPressed(eDiverButtonMenu);
        m.onDiverButtonPressed(eDiverButtonPlus);
        ASSERT_EQ(m.diverMode(), eDiverConfirmShutdown);
        m.onDiverButtonPressed(eDiverButtonPlus);
        EXPECT_EQ(m.diverMode(), eDiverShuttingDown);
        m.onArchivingComplete(c.archived);
        EXPECT_EQ(host.calls, c.calls) << c.recording << c.archived;
    }
    {
        // The menu's time-out while the archive is written does not call the shutdown off.
        FakeModel host;
        host.recording = true;
        DiverMenu m(host);
        for (int i = 0; i < 6; ++i)
            m.onDiverButtonPressed(eDiverButtonMenu);
        m.onDiverButtonPressed(eDiverButtonPlus);
        m.onDiverButtonPressed(eDiverButtonPlus);
        // Arrives between the stopped recording and its archive, when a reset to mode 0 would make
        // onArchivingComplete() ignore the result.
        m.onDiverModeTimeOut();
        EXPECT_EQ(m.diverMode(), eDiverShuttingDown);
        m.onArchivingComplete(true);
        EXPECT_EQ(host.calls, (std::vector<std::string> {"record off", "shutdown"}));
        // The wait ended with the archive, so the same time-out now resets the menu.
        m.onDiverModeTimeOut();
        EXPECT_EQ(m.diverMode(), eDiverNone) << "once it is sent, the menu starts again";
    }
    FakeModel host;
    DiverMenu m(host);
    for (int i = 0; i < 6; ++i)
        m.onDiverButtonPressed(eDiverButtonMenu);
    m.onDiverButtonPressed(eDiverButtonPlus);
    // Cancelling returns to the shutdown item, not to the start of the menu, and the host has been
    // told nothing.
    m.onDiverButtonPressed(eDiverButtonMinus);
    EXPECT_EQ(m.diverMode(), eDiverShutdown) << "minus cancels";
    m.onArchivingComplete(true);
    EXPECT_TRUE(host.calls.empty()) << "an archive outside the shutdown shuts nothing down";
}

} // namespace
} // namespace lumora
