// A device's status: alive timeout on a manual clock, status codes and the alerts raised.
#include "ManualTimers.h"

#include "framework/base/DeviceStatus.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace gui;

namespace {

// The manual timers are declared before the status, so they are in place when it is constructed
// and outlive it on destruction. Time passes for the alive timeout only when a test calls
// advance().
class Status : public ::testing::Test {
protected:
    devicestest::ManualTimers timers;
    DeviceStatus status;
};

} // namespace

TEST_F(Status, AliveTimesOutAfterFiveSecondsWithoutASignOfLife)
{
    QSignalSpy alive(&status, &DeviceStatus::setAlive);
    status.setReceiving(true);
    EXPECT_TRUE(status.isAlive());
    EXPECT_EQ(status.statusCode(), StatusOk);
    // The timeout is 5000 ms from the last sign of life. After 4999 ms it restarts, so the device
    // is still alive at 9998 ms in total, and one more millisecond completes the second span.
    timers.advance(4999);
    status.setReceiving(true);   // restarts the timeout
    timers.advance(4999);
    EXPECT_TRUE(status.isAlive());
    timers.advance(1);
    EXPECT_FALSE(status.isAlive());
    EXPECT_FALSE(status.isReceiving());
    EXPECT_TRUE(status.alerts().hasAlert(alert::CommsLost));
    EXPECT_EQ(status.statusCode(), StatusOff);
    EXPECT_EQ(status.statusColour(), QColor(150, 0, 0));
    // One signal for coming alive and one for the timeout; the sign of life in between changed
    // nothing and sent none.
    ASSERT_EQ(alive.size(), 2);
    EXPECT_FALSE(alive[1][0].toBool());
}

TEST_F(Status, SetAliveAddsAndRemovesTheCommsAlertAndDrivesTheTimer)
{
    status.onSetAlive(true);
    EXPECT_TRUE(status.aliveTimerActive());
    // An explicit false raises the same alert as a timeout and also stops the timer, so the loss
    // is not reported again later.
    status.onSetAlive(false);
    EXPECT_TRUE(status.alerts().hasAlert(alert::CommsLost));
    EXPECT_FALSE(status.aliveTimerActive());
    status.onSetAlive(true);
    EXPECT_FALSE(status.alerts().hasAlert(alert::CommsLost));
    EXPECT_TRUE(status.aliveTimerActive());
    // Disabling makes it not alive without the alert.
    status.onSetEnabled(false);
    EXPECT_FALSE(status.isAlive());
    EXPECT_FALSE(status.alerts().hasAlert(alert::CommsLost));
    EXPECT_EQ(status.statusCode(), StatusOff);
}

TEST_F(Status, InvalidDataWarnsUntilValidOrAliveChanges)
{
    status.onDataReceived(true, true);
    EXPECT_EQ(status.statusCode(), StatusOk);
    EXPECT_EQ(status.statusColour(), QColor(0, 150, 0));
    // The second argument says whether the data are valid. Invalid data lower the status to a
    // warning but do not make the device count as lost.
    status.onDataReceived(true, false);
    EXPECT_EQ(status.statusCode(), StatusWarning);
    EXPECT_EQ(status.statusColour(), QColor(150, 100, 0));
    EXPECT_TRUE(status.alerts().hasAlert(alert::InvalidData));
    timers.advance(5000);   // alive changes: data count as valid again
    EXPECT_TRUE(status.isValid());
    EXPECT_FALSE(status.alerts().hasAlert(alert::InvalidData));
}

TEST_F(Status, TransmittingObeysModeEnabledAndInhibit)
{
    status.setTransmitting(true);
    EXPECT_FALSE(status.isTransmitting());   // not in transmit-status mode
    status.setTransmitStatusMode(true);
    // With the mode now on, the inhibit is the one condition left that refuses the request.
    status.setTransmitInhibited(true);
    status.setTransmitting(true);
    EXPECT_FALSE(status.isTransmitting());
    EXPECT_FALSE(status.canTransmit());
    status.setTransmitInhibited(false);
    // The spy starts after the refused requests, so the two signals counted below are the start
    // and the stop caused by the inhibit.
    QSignalSpy transmit(&status, &DeviceStatus::transmitChanged);
    status.setTransmitting(true);
    EXPECT_TRUE(status.isTransmitting());
    status.onSetAlive(true);
    EXPECT_EQ(status.statusCode(), StatusOk);
    status.setTransmitInhibited(true);   // an inhibit stops it
    EXPECT_FALSE(status.isTransmitting());
    ASSERT_EQ(transmit.size(), 2);
    EXPECT_FALSE(transmit[1][0].toBool());
    // The inhibit is lifted before the device is disabled, so that the last refusal can be put
    // down to the disabled state alone.
    status.setTransmitInhibited(false);
    status.onSetEnabled(false);
    status.setTransmitting(true);
    EXPECT_FALSE(status.isTransmitting());
}

TEST_F(Status, ReplayStopsTheTimerAndSignsOfLifeDoNotStartIt)
{
    status.onSetAlive(true);
    // Entering replay ends the alive state at once, along with the timer that was running for it.
    status.setReplayMode(true);
    EXPECT_FALSE(status.isAlive());
    EXPECT_FALSE(status.aliveTimerActive());
    // Outside replay this call would make the device alive and start the timeout; here it does
    // neither.
    status.setReceiving(true);
    EXPECT_FALSE(status.isAlive());
    EXPECT_FALSE(status.aliveTimerActive());
    status.onSetAlive(true);   // set explicitly, it stays without a timeout
    // Sixty seconds are twelve timeouts, so a timer running by mistake would have ended the alive
    // state.
    timers.advance(60000);
    EXPECT_TRUE(status.isAlive());
}

TEST_F(Status, FirmwareFlagRaisesItsAlertAndBusyIsPlain)
{
    status.setFirmwareUpdateNeeded(true);
    EXPECT_TRUE(status.alerts().hasAlert(alert::FirmwareUpdate));
    // The alert follows the flag both ways, so clearing the flag is enough and callers need not
    // remove the alert themselves.
    status.setFirmwareUpdateNeeded(false);
    EXPECT_FALSE(status.alerts().hasAlert(alert::FirmwareUpdate));
    QSignalSpy busy(&status, &DeviceStatus::busyChanged);
    status.setBusy(true);
    // Setting the value it already holds sends no signal, hence one signal for two calls.
    status.setBusy(true);
    EXPECT_EQ(busy.size(), 1);
}
