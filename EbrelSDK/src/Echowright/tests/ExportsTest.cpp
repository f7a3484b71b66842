// The C functions as the back end uses them: handles, callbacks on the
// feeding thread, the shared processors, and destruction while another
// thread is feeding.

#include "ApiHarness.h"
#include "NmeaTestLines.h"

#include "Echowright/Echowright.h"

#include "vqf/SensorDataRecords.h"

#include <gtest/gtest.h>

#include <cstring>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

using echowrighttest::bytesOf;
using echowrighttest::sentence;

using echowrighttest::Collector;
using echowrighttest::feed;
using echowrighttest::ScopedProcessor;

TEST(EchowrightApi, CreateFeedAndDestroy)
{
    // Declared before the processor, so it is destroyed after it and the callback cannot reach a
    // collector that is gone.
    Collector collector;
    ScopedProcessor processor(0, collector.callback());
    ASSERT_EQ(processor.status(), echowright::Ok);
    ASSERT_NE(processor.handle(), 0u);

    const uint32_t address = 252;
    ASSERT_EQ(SetProperty(processor.handle(), 0, 4, &address), echowright::Ok);
    // The same property with a size of 2 instead of 4 is refused, so the size has to match the
    // value's type.
    EXPECT_EQ(SetProperty(processor.handle(), 0, 2, &address), echowright::ErrBadArgument);
    // Two sentences in one call. Only the heading produces an item; the unknown one is passed over
    // without making the call fail. The 6 comes back as the item's source.
    EXPECT_EQ(feed(processor.handle(), sentence("HEHDT,5.0,T") + sentence("GPXXX,1"), 6), echowright::Ok);
    EXPECT_EQ(PollProcessor(processor.handle()), echowright::Ok);

    const auto seen = collector.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].source, 6u);
    EXPECT_EQ(seen[0].type, Processor::DecodedHeadingRecord);
    ASSERT_EQ(seen[0].data.size(), sizeof(VQF::CompassDataRecord));
    VQF::CompassDataRecord heading;
    std::memcpy(&heading, seen[0].data.data(), sizeof heading);
    EXPECT_DOUBLE_EQ(heading.heading, 5.0);
    EXPECT_EQ(heading.statusFlags, VQF::CompassDataRecord::HeadingValid);
}

TEST(EchowrightApi, UnknownTypesAndHandlesAreRefused)
{
    // Starts at a value other than 0, so the check below proves that a failed creation writes 0
    // and does not leave the caller with an old handle.
    ProcessorHandle handle = 77;
    EXPECT_EQ(CreateProcessor(10, &handle, {}), echowright::ErrUnknownType);
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(CreateProcessor(0, nullptr, {}), echowright::ErrBadArgument);

    // An empty callback is accepted at creation.
    ScopedProcessor processor(0, {});
    ASSERT_EQ(processor.status(), echowright::Ok);
    const ProcessorHandle stale = processor.handle() + 1000;
    const uint8_t byte = '$';
    EXPECT_EQ(ProcessString(stale, &byte, 1, 0), echowright::ErrNoHandle);
    EXPECT_EQ(PollProcessor(stale), echowright::ErrNoHandle);
    EXPECT_EQ(DestroyProcessor(stale), echowright::ErrNoHandle);
    EXPECT_EQ(ProcessString(processor.handle(), nullptr, 5, 0), echowright::ErrBadArgument);
    EXPECT_EQ(ConfigProcessor(processor.handle(), 2, &byte), echowright::ErrBadArgument);
}

TEST(EchowrightApi, SharedProcessorsExistOnlyWhileCreated)
{
    ProcessorHandle handle = 0;
    EXPECT_EQ(GetNavProcessor(2, &handle), echowright::ErrNoHandle);
    EXPECT_EQ(handle, 0u);
    {
        // The inner block bounds the lifetimes: at its end the bathymetric processor goes first,
        // then the collector, then the navigation processor. After that, neither lookup finds
        // anything.
        ScopedProcessor navigation(echowright::NavigationProcessorType, {});
        ASSERT_EQ(navigation.status(), echowright::Ok);
        // Receives no processor, since a second one of a shared type is refused, so there is
        // nothing to destroy for it.
        ProcessorHandle second = 0;
        EXPECT_EQ(CreateProcessor(echowright::NavigationProcessorType, &second, {}), echowright::ErrAlreadyPresent);
        EXPECT_EQ(GetNavProcessor(2, &handle), echowright::Ok);
        EXPECT_EQ(handle, navigation.handle());
        EXPECT_EQ(GetNavProcessor(1, &handle), echowright::ErrNoHandle);

        Collector collector;
        ScopedProcessor bathymetric(echowright::BathymetricProcessorType, collector.callback());
        ASSERT_EQ(GetBathyProcessor(2, &handle), echowright::Ok);
        // The barometer input of the bathymetric sensor arrives as string kind 10.
        EXPECT_EQ(feed(handle, "B 1013.25 hPa\r\n", 10), echowright::Ok);
        ASSERT_EQ(collector.seen().size(), 1u);
        EXPECT_EQ(collector.seen()[0].type, Processor::DecodedBarometerRecord);
        EXPECT_EQ(collector.seen()[0].source, 10u);
    }
    EXPECT_EQ(GetNavProcessor(2, &handle), echowright::ErrNoHandle);
    EXPECT_EQ(GetBathyProcessor(2, &handle), echowright::ErrNoHandle);
}

TEST(EchowrightApi, NoCallbackRunsAfterDestroyReturns)
{
    // These locals are captured by reference and used on the feeding thread, so that thread has to
    // be joined before the test returns.
    std::atomic<bool> destroyed{false};
    std::atomic<bool> lateCallback{false};
    std::atomic<unsigned> calls{0};
    ProcessorHandle handle = 0;
    ASSERT_EQ(CreateProcessor(
                  0, &handle,
                  [&](uint32_t, Processor::EProcessorDecodedType, const uint8_t*, uint32_t) {
                      if (destroyed)
                          lateCallback = true;
                      ++calls;
                  }),
              echowright::Ok);
    const auto line = bytesOf(sentence("HEHDT,5.0,T"));
    // Feeds without pause until the handle is no longer accepted. Destruction is thus what ends
    // the loop and lets the join below return.
    std::thread feeder([&] {
        while (ProcessString(handle, line.data(), static_cast<uint32_t>(line.size()), 0) == echowright::Ok) {
        }
    });
    // Waits until callbacks are really running, so that the destruction falls into the middle of
    // feeding and not before it.
    while (calls.load() < 50)
        std::this_thread::yield();
    ASSERT_EQ(DestroyProcessor(handle), echowright::Ok);
    // Set only after DestroyProcessor has returned. A callback that runs while it is still waiting
    // sees false and is allowed; one that sees true came too late.
    destroyed = true;
    feeder.join();
    EXPECT_FALSE(lateCallback.load());
}

TEST(EchowrightApi, DestroyFromItsOwnCallbackDoesNotWaitForItself)
{
    ProcessorHandle handle = 0;
    uint32_t destroyStatus = 0;
    // The callback reads the handle by reference, which works because CreateProcessor has filled
    // it before anything is fed. Waiting here for running callbacks to finish would mean waiting
    // for this very one, and the test would hang.
    ASSERT_EQ(CreateProcessor(0, &handle,
                              [&](uint32_t, Processor::EProcessorDecodedType, const uint8_t*, uint32_t) {
                                  destroyStatus = DestroyProcessor(handle);
                              }),
              echowright::Ok);
    // One sentence gives one item, so the callback destroys just once. The call that was feeding
    // still ends with Ok, and only the next use of the handle is refused.
    EXPECT_EQ(feed(handle, sentence("HEHDT,5.0,T"), 0), echowright::Ok);
    EXPECT_EQ(destroyStatus, echowright::Ok);
    EXPECT_EQ(PollProcessor(handle), echowright::ErrNoHandle);
}

} // namespace
