// The update dialog driven by a fake firmware object on a clock the test moves.

#include "ManualTimers.h"

#include "framework/firmware/DeviceFirmware.h"
#include "framework/firmware/FirmwareRegistry.h"
#include "framework/firmware/FirmwareUpdateDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace gui;

namespace {

// Stands in for a real device: updateStep and cancel only record that they were called, and the
// counts and versions come from the plain fields below, which a test sets before it builds the
// dialog.
class FakeFirmware : public DeviceFirmware {
public:
    explicit FakeFirmware(FirmwareRegistry* registry) : DeviceFirmware(nullptr, registry) {}
    void updateStep(int index) override { steps.push_back(index); }
    void cancel() override { ++cancels; }
    bool hasFirmwareFiles() override { return files > 0; }
    int firmwareFileCount() override { return files; }
    std::string availableVersionText() override { return available; }
    std::string currentVersionText() override { return current; }

    // One file makes one update step, so two files give step indices 0 and 1.
    int files = 2;
    std::string available = "7";
    std::string current = "5";
    std::vector<int> steps;
    int cancels = 0;
};

class FirmwareUpdateDialogTest : public ::testing::Test {
protected:
    // Builds a fresh dialog and a fresh reboot spy, so a test may call it again. The fake stays
    // the same object: its steps and cancels carry over from one dialog to the next.
    void make(int deviceType, int files = 2, int rebootSpan = 15000, int rebootDelay = 5000)
    {
        // The type and file count are in place before the dialog is constructed over the firmware
        // object.
        firmware.deviceType = deviceType;
        firmware.files = files;
        dialog = std::make_unique<FirmwareUpdateDialog>(firmware, QStringLiteral("Zephal 1"), nullptr, rebootSpan,
                                                        rebootDelay);
        reboots = std::make_unique<QSignalSpy>(dialog.get(), &FirmwareUpdateDialog::requestReboot);
        dialog->show();
    }
    QString text(const char* name) const { return dialog->findChild<QLabel*>(QLatin1String(name))->text(); }
    // isVisible is true only while the parents are visible too, which is why make shows the
    // dialog.
    bool shown(const char* name) const { return dialog->findChild<QWidget*>(QLatin1String(name))->isVisible(); }
    QPushButton* button(QDialogButtonBox::StandardButton which) const
    {
        return dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(which);
    }
    QPushButton* ok() const { return button(QDialogButtonBox::Ok); }
    QPushButton* cancel() const { return button(QDialogButtonBox::Cancel); }
    int progress() const { return dialog->findChild<QProgressBar*>(QStringLiteral("progressBar"))->value(); }
    // The argument order differs from onFirmwareUpdateStatus, which takes the percentage before
    // the state. As the tests use them, state 1 is a step in progress, 2 a finished step, 3 a
    // failed or cancelled one and 4 a device that is rebooting.
    void status(int state, unsigned percent = 0) { firmware.onFirmwareUpdateStatus("working", percent, state); }

    // Declared first, so it exists before the dialog and outlives it; likewise the registry and
    // firmware outlive the dialog that refers to them.
    devicestest::ManualTimers clock;
    FirmwareRegistry registry{"/nonexistent/halvorn-firmware"};
    FakeFirmware firmware{&registry};
    std::unique_ptr<FirmwareUpdateDialog> dialog;
    std::unique_ptr<QSignalSpy> reboots;
};

// Compared as a whole string, so the two spaces between the sentences count.
const QString kNotRebooted = "The firmware update for Zephal 1 was successful but the device did not reboot properly.  "
                             "Please power cycle the device if it does not come online.";

TEST_F(FirmwareUpdateDialogTest, WithoutFilesOnlyOkShowsAndClosesTheDialog)
{
    make(7, 0);
    EXPECT_EQ(text("label_Message"), "No firmware update is available for: Zephal 1.");
    EXPECT_FALSE(cancel()->isVisible());
    EXPECT_FALSE(shown("label_From"));
    EXPECT_FALSE(shown("progressBar"));
    ok()->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(firmware.steps.empty());
}

TEST_F(FirmwareUpdateDialogTest, TwoStepsThenRebootAndComeBack)
{
    make(7);
    EXPECT_EQ(text("label_Message"), "Would you like to update the firmware for: Zephal 1?");
    EXPECT_EQ(text("label_FromVersion"), "5");
    EXPECT_EQ(text("label_ToVersion"), "7");
    EXPECT_FALSE(shown("label_Step"));

    ok()->click();
    // updateStep counts from 0 while the label counts from 1: index 0 shows as "Step 1 of 2".
    EXPECT_EQ(firmware.steps, std::vector<int>{0});
    EXPECT_EQ(text("label_Message"), "Updating firmware for: Zephal 1.");
    EXPECT_EQ(text("label_Step"), "Step 1 of 2");
    EXPECT_FALSE(ok()->isEnabled());
    EXPECT_FALSE(cancel()->isEnabled());   // only imaging sonars can cancel a step
    status(1, 40);
    EXPECT_EQ(progress(), 40);
    EXPECT_EQ(text("label_Status"), "working");
    EXPECT_FALSE(cancel()->isEnabled());
    // A finished step starts the next one without another click on OK.
    status(2, 100);
    EXPECT_EQ(firmware.steps, (std::vector<int>{0, 1}));
    EXPECT_EQ(text("label_Step"), "Step 2 of 2");
    // With two files this second finish leaves no step, so the dialog turns to the reboot instead
    // of asking for index 2.
    status(2, 100);
    EXPECT_EQ(text("label_Message"), "The firmware has updated successfully. Zephal 1 will now reboot.");
    EXPECT_EQ(text("label_Status"), "Preparing to reboot");

    // The default reboot delay is 5000 ms: nothing at 4999, exactly one request at 5000.
    clock.advance(4999);
    EXPECT_EQ(reboots->count(), 0);
    clock.advance(1);
    EXPECT_EQ(reboots->count(), 1);
    status(4);
    EXPECT_EQ(text("label_Status"), "Rebooting...");
    // During the reboot the bar shows elapsed milliseconds, not a percentage: 300 ms on the clock
    // reads as 300.
    clock.advance(300);
    EXPECT_EQ(progress(), 300);
    dialog->onRebootComplete();
    EXPECT_EQ(text("label_Message"), "The firmware update has completed successfully for Zephal 1");
    EXPECT_TRUE(ok()->isEnabled());
    ok()->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The closing click on OK must not start a third step.
    EXPECT_EQ(firmware.steps.size(), 2u);
}

TEST_F(FirmwareUpdateDialogTest, ADeviceThatDoesNotComeBack)
{
    struct Case {
        int deviceType;
        bool seesRebooting;
        bool notRebootedShown;
    } cases[] = {
        {7, false, true},    // no rebooting state after the request
        {61, false, false},  // these units never report rebooting
        {22, false, false},
        {7, true, true},     // rebooting, but the span runs out
    };
    for (const Case& c : cases) {
        // A single file lets one finished status lead straight to the reboot, and the new spy
        // makes the expected request count 1 in each case.
        make(c.deviceType, 1);
        ok()->click();
        status(2);
        clock.advance(5000);
        ASSERT_EQ(reboots->count(), 1);
        if (c.seesRebooting) {
            status(4);
            // 14900 ms is still inside the 15000 ms span, so the warning must not show yet; the
            // further 200 ms reach 15100 and pass it.
            clock.advance(14900);
            EXPECT_EQ(progress(), 14900);
            EXPECT_NE(text("label_Message"), kNotRebooted);
            clock.advance(200);
        } else {
            clock.advance(15000);
        }
        // Types 61 and 22 keep the success message after the same wait that brings the warning for
        // type 7.
        EXPECT_EQ(text("label_Message") == kNotRebooted, c.notRebootedShown) << c.deviceType;
        if (c.notRebootedShown)
            EXPECT_TRUE(ok()->isEnabled());
        else
            EXPECT_EQ(text("label_Message"), "The firmware has updated successfully. Zephal 1 will now reboot.");
    }
}

TEST_F(FirmwareUpdateDialogTest, AStepWithoutStatusTimesOutAndOkGoesOn)
{
    make(7);
    ok()->click();
    status(1, 10);
    // The step is given up after 15000 ms without a further status: at 14999 it still runs, and
    // one more millisecond makes the dialog call cancel on the firmware itself.
    clock.advance(14999);
    EXPECT_EQ(firmware.cancels, 0);
    clock.advance(1);
    EXPECT_EQ(firmware.cancels, 1);
    EXPECT_EQ(text("label_Message"), "The firmware update has timed out and cannot be completed.");
    EXPECT_FALSE(shown("progressBar"));
    EXPECT_TRUE(ok()->isEnabled());
    // A timeout does not end the sequence: OK moves on to index 1 here, and closes the dialog only
    // after the last step.
    ok()->click();   // the next step
    EXPECT_EQ(firmware.steps, (std::vector<int>{0, 1}));
    EXPECT_EQ(text("label_Step"), "Step 2 of 2");
    status(1, 10);
    clock.advance(15000);
    EXPECT_EQ(firmware.cancels, 2);
    ok()->click();   // no step left
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(FirmwareUpdateDialogTest, CancelBeforeAnyStepClosesAndCancelDuringAStepWaitsForTheAnswer)
{
    make(11);
    cancel()->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(firmware.steps.empty());

    // The cancelled dialog started nothing, so the shared fake still has no steps or cancels when
    // the second dialog begins.
    make(11);
    ok()->click();
    EXPECT_TRUE(cancel()->isEnabled());   // imaging sonar
    status(1, 20);
    cancel()->click();
    EXPECT_EQ(firmware.cancels, 1);
    // Both buttons stay disabled between the cancel request and the device's answer, so neither
    // can be clicked a second time.
    EXPECT_FALSE(ok()->isEnabled());
    EXPECT_FALSE(cancel()->isEnabled());
    // State 3 after a cancel request is reported as a cancellation; without one the same state is
    // reported as a failure, as AFailedStep shows.
    status(3);
    EXPECT_EQ(text("label_Message"), "The firmware update for Zephal 1 has been cancelled.");
    EXPECT_FALSE(shown("label_Step"));
    EXPECT_FALSE(shown("label_FromVersion"));
    EXPECT_TRUE(ok()->isEnabled());
    EXPECT_FALSE(cancel()->isVisible());
}

TEST_F(FirmwareUpdateDialogTest, ACancelAnsweredAsFinishedStartsNoStepThenReboots)
{
    make(11);
    ok()->click();
    status(1);
    cancel()->click();
    status(2);
    // A second file is waiting, but after a cancel request the finished status must not start
    // index 1.
    EXPECT_EQ(firmware.steps, std::vector<int>{0});
    clock.advance(15000);   // the step watchdog, with "finished" recorded
    EXPECT_EQ(reboots->count(), 1);
}

TEST_F(FirmwareUpdateDialogTest, AFailedStep)
{
    make(7);
    ok()->click();
    status(1);
    status(3);
    EXPECT_EQ(text("label_Message"), "The firmware update has failed for Zephal 1.");
    EXPECT_FALSE(shown("progressBar"));
    EXPECT_TRUE(ok()->isEnabled());
    EXPECT_FALSE(cancel()->isVisible());
    // Unlike a timeout, a failure ends the sequence: one of two steps has run, yet OK closes the
    // dialog.
    ok()->click();
    EXPECT_EQ(firmware.steps, std::vector<int>{0});
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(FirmwareUpdateDialogTest, AVersionOfExactlyZeroPointZeroHidesItsRow)
{
    // The match is on the exact text "0.0": the first case hides the current version but shows
    // "00.00" as the available one, and the second case swaps them.
    struct Case {
        std::string current, available;
        bool fromShown, toShown;
    } cases[] = {{"0.0", "00.00", false, true}, {"00.00", "0.0", true, false}, {"1.2", "1.3", true, true}};
    for (const Case& c : cases) {
        firmware.current = c.current;
        firmware.available = c.available;
        make(7);
        EXPECT_EQ(shown("label_From"), c.fromShown) << c.current;
        EXPECT_EQ(shown("label_FromVersion"), c.fromShown) << c.current;
        EXPECT_EQ(shown("label_ToVersion"), c.toShown) << c.available;
    }
}

} // namespace
