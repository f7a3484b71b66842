// Timer list ticks, time of day from a tick counter, notification lists.
#include "timers/NotifyList.h"
#include "timers/TimeNow.h"
#include "timers/TimerList.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zephalnav;

TEST(TimerList, AClientAddedTwiceIsTickedOncePerTick)
{
    TimerList list;
    int ticks = 0;
    TimerClient client([&](TimerClient&) { ++ticks; });
    list.add(&client);
    list.add(&client);
    list.tick();
    EXPECT_EQ(ticks, 1);
}

TEST(TimerList, ClientsTickLastRegisteredFirstAndSelfRemovalKeepsTheOthers)
{
    // The list is declared before its clients, so they are destroyed first and the list is still
    // there when they leave it.
    TimerList list;
    std::vector<int> order;
    TimerClient first([&](TimerClient&) { order.push_back(1); });
    TimerClient second([&](TimerClient&) { order.push_back(2); });
    // This client takes itself out of the list from inside its own callback, while tick() is still
    // walking the list. As it was registered last it runs first, so a walk upset by the removal
    // would lose the other two.
    TimerClient third([&](TimerClient& self) {
        order.push_back(3);
        self.setEnabled(false);
    });
    for (TimerClient* c : {&first, &second, &third}) {
        c->setTimerList(&list);
        c->setEnabled(true);
    }
    list.tick();
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
    order.clear();
    list.tick();
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

TEST(TimerList, ADestroyedClientLeavesItsList)
{
    TimerList list;
    {
        TimerClient client([](TimerClient&) {});
        list.add(&client);
        // The destructor has to unregister the client; otherwise the tick after the scope would go
        // through a dangling pointer.
        EXPECT_EQ(list.size(), 1u);
    }
    EXPECT_EQ(list.size(), 0u);
    list.tick();
}

TEST(TimeNow, MillisecondsOfTheDayFollowTheTicksAndRecalibrateAfterAWrap)
{
    uint32_t tick = 1000;
    // A day number plus milliseconds since midnight. Six hours are 21600000 ms, a quarter of a
    // day, hence 45000.25 below.
    LocalClockReading local{45000.0, 6u * 3600000u};
    TimeNow now([&] { return tick; }, [&] { return local; });
    EXPECT_EQ(now.msOfDay(), 6u * 3600000u);
    EXPECT_DOUBLE_EQ(now.nowDateTime(), 45000.25);
    // Only the counter moves, while the clock reading stays at six o'clock, so the extra 1500 ms
    // must come from the ticks.
    tick += 1500;
    EXPECT_EQ(now.msOfDay(), 6u * 3600000u + 1500u);
    // The tick counter wraps: the next reading calibrates against the clock.
    local.msOfDay = 7u * 3600000u;
    // The counter falls from 2500 to 10, which is taken as a wrap; the result is the new clock
    // reading with no tick difference added.
    tick = 10;
    EXPECT_EQ(now.msOfDay(), 7u * 3600000u);
}

TEST(TimeNow, TheLastDayBeforeTheWrapStaysWithinTheDay)
{
    uint32_t tick = 0xFFFFFF00u;
    LocalClockReading local{45000.0, 86399000u};
    TimeNow now([&] { return tick; }, [&] { return local; });
    EXPECT_EQ(now.msOfDay(), 86399000u);
    tick = 0xFFFFFFFFu;
    // The counter has advanced by 255 without wrapping: 86399000 + 255 = 86399255, still below the
    // 86400000 ms of a day.
    EXPECT_EQ(now.msOfDay(), (86399000u + 0xFFu) % 86400000u);
}

TEST(NotifyList, NotifiesInListOrderWithTheListAsSender)
{
    NotifyList list;
    std::vector<int> order;
    int a = 0, b = 0;
    list.add(&a, [&](NotifyList& sender) {
        EXPECT_EQ(&sender, &list);
        order.push_back(1);
    });
    list.add(&b, [&](NotifyList&) {
        order.push_back(2);
        // An entry added during a notification is not called in the same pass, so the order stays
        // 1, 2. The address of the vector serves only as the key for the later remove().
        list.add(&order, [&](NotifyList&) { order.push_back(3); });
    });
    list.notify();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    list.remove(&a);
    list.remove(&b);
    list.remove(&order);
    EXPECT_TRUE(list.empty());
}
