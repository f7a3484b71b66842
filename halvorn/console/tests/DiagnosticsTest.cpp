// The back end's diagnostics reach the logging facility with their texts and
// nothing reaches the standard streams.
#include "FreshController.h"
#include "TestDevice.h"

#include "console/ConsoleMessages.h"
#include "console/DeviceController.h"
#include "console/DeviceStatusMessage.h"
#include "console/StatusDevice.h"
#include "console/Thread.h"

#include <boost/log/attributes/value_extraction.hpp>
#include <boost/log/core/core.hpp>
#include <boost/log/sinks/basic_sink_backend.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/trivial.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <mutex>
#include <system_error>

using namespace console;
using consoletest::TestDevice;
namespace blog = boost::log;

namespace {

struct LoggedRecord {
    std::string message;
    blog::trivial::severity_level severity;
};

// Sink back end that keeps each record in memory. It sits behind a synchronous front end, so a
// record is stored before the logging statement that made it returns, and a test can look for it
// without waiting.
class RecordKeeper : public blog::sinks::basic_sink_backend<blog::sinks::synchronized_feeding> {
public:
    void consume(const blog::record_view& record)
    {
        const auto message = blog::extract<std::string>("Message", record.attribute_values());
        const auto severity = blog::extract<blog::trivial::severity_level>("Severity", record.attribute_values());
        std::lock_guard<std::mutex> lock(m_mutex);
        // A record without a message is kept as an empty text, and one without a severity as
        // fatal. No case expects fatal, so a missing severity fails the comparison instead of
        // passing unnoticed.
        m_records.push_back({message ? *message : std::string(), severity ? *severity : blog::trivial::fatal});
    }
    std::vector<LoggedRecord> records() const
    {
        // The list is copied under the lock, so the caller can walk it while other threads go on
        // logging.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_records;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<LoggedRecord> m_records;
};

using KeeperSink = blog::sinks::synchronous_sink<RecordKeeper>;

class Diagnostics : public consoletest::FreshController {
protected:
    void SetUp() override
    {
        FreshController::SetUp();
        // Added after the controller's reset, so texts logged by that reset are not kept.
        // Boost.Log writes to the console by default while no sink is registered, which would
        // spoil the check that the standard streams stay empty.
        blog::core::get()->add_sink(m_sink);
    }
    void TearDown() override
    {
        blog::core::get()->remove_sink(m_sink);
        FreshController::TearDown();
    }
    std::vector<LoggedRecord> records() const { return m_sink->locked_backend()->records(); }

private:
    boost::shared_ptr<KeeperSink> m_sink = boost::make_shared<KeeperSink>();
};

// A worker whose function fails as a thread that cannot get its resources would.
class FailingWorker : public console::Thread {
public:
    FailingWorker() : Thread("FailingWorker") {}
    // Joined here and not left to the base class, because the thread runs this class's run() and
    // must end before this part of the object is gone.
    ~FailingWorker() override { join(); }
    void run() override { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); }
};

// Hands the controller a status message as if a device of type 12 had sent it. The sender is a
// local that is never put into the node table, so the header's device id is filled in by hand.
void publishImagingSonarStatus(uint16_t id, uint32_t state)
{
    TestDevice sender(id, 12);
    DeviceStatusMessage status;
    status.header.deviceId = id;
    status.deviceType = 12;
    status.state = state;
    status.availability = 1;
    DeviceController::instance().dispatchMessage(sender, status.header, MsgDeviceStatus, sizeof(status),
                                                 reinterpret_cast<const uint8_t*>(&status));
}

} // namespace

TEST_F(Diagnostics, BackEndTextsGoToTheLogAsATable)
{
    struct Case {
        const char* what;
        std::function<void()> cause;
        std::string text;
        blog::trivial::severity_level severity;
    };
    // The cases run in this order on one controller, as the fixture resets it only around the
    // whole test. Device 77 has therefore been announced with state 1 by the time the next case
    // reports state 0.
    const Case cases[] = {
        {"custom device",
         [] {
             DeviceFactories factories;
             factories.genericSensorDevice = [](int32_t type, const CustomDeviceRequest& request) {
                 return std::make_shared<TestDevice>(request.deviceId, type);
             };
             DeviceController::instance().setFactories(factories);
             const auto status = std::dynamic_pointer_cast<StatusDevice>(DeviceController::instance().statusDevice());
             // A failed ASSERT leaves just this lambda; the loop below goes on and checks the log
             // all the same.
             ASSERT_TRUE(status);
             ASSERT_EQ(status->addCustomDevice({3, 9600, "/dev/ttyS1", 5, 2}, 0, false), 0u);
         },
         "  Adding custom device  5 at node 5", blog::trivial::info},
        {"sonar announced", [] { publishImagingSonarStatus(77, 1); }, "******* Device 77-----Added ",
         blog::trivial::info},
        {"sonar gone", [] { publishImagingSonarStatus(77, 0); }, "******* Device 77-----Removed",
         blog::trivial::info},
        {"sonar device added",
         [] {
             DeviceFactories factories;
             factories.remV4LumoraDevice = [](uint16_t id, uint32_t) { return std::make_shared<TestDevice>(id, 12); };
             DeviceController::instance().setFactories(factories);
             DeviceController::instance().setState(runstate::Standard);
             // The factory makes a device of type 12, and the first of that type in the table gets
             // node 100, hence the node in the expected text.
             ASSERT_TRUE(DeviceController::instance().getOrAddDevice(41, 0));
         },
         "  ---------- Adding device  41 at node 100", blog::trivial::info},
        {"worker failure",
         [] {
             FailingWorker worker;
             // The worker leaves scope right after the start, and its destructor joins the thread,
             // so the error has been logged before the case returns.
             worker.start();
         },
         " boost thread_resource_error", blog::trivial::error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only records from this index on belong to the case, so a text left by an earlier case
        // cannot satisfy it.
        const std::size_t before = records().size();
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        c.cause();
        const std::string out = ::testing::internal::GetCapturedStdout();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(out, "");
        EXPECT_EQ(err, "");
        const auto logged = records();
        bool found = false;
        for (std::size_t i = before; i < logged.size(); ++i) {
            // A search for part of the text, not an exact list: the controller's worker, running
            // since the fourth case, may log records of its own in between.
            if (logged[i].message.find(c.text) != std::string::npos) {
                found = true;
                EXPECT_EQ(logged[i].severity, c.severity) << logged[i].message;
            }
        }
        EXPECT_TRUE(found) << "no record with \"" << c.text << "\"";
    }
}
