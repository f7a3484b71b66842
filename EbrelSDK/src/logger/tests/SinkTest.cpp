#include "LogCapture.h"

#include "LoggerInternal.h"
#include "logger/Log.h"
#include "logger/Logger.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using logger::severity_level;
using logger_test::LoggingCoreTest;
using logger_test::splitLines;

// Default text form of a local date and time, e.g. "2024-Mar-05 14:03:07.123456";
// a time on a whole second is written without its fraction ("14:03:07").
const std::string kTimeStamp = R"(\d{4}-[A-Z][a-z]{2}-\d{2} \d{2}:\d{2}:\d{2}(?:\.\d{6})?)";

class LoggerSinks : public LoggingCoreTest {
protected:
    void SetUp() override {
        LoggingCoreTest::SetUp();
        logger::detail::prepareCore();
    }
};

TEST_F(LoggerSinks, ConsoleSinkWritesChannelFormatToStandardLog) {
    ::testing::internal::CaptureStderr();
    auto sink = logger::addConsoleSink("SYSLF", severity_level::warning);
    SYS_LOG(warning) << "console text";
    SYS_LOG(info) << "below minimum";
    DATA_LOG(error) << "other channel";
    sink->flush();
    const std::string output = logger_test::capturedStderr();

    EXPECT_TRUE(std::regex_match(output, std::regex(R"(\[)" + kTimeStamp + R"(\] - \[SYSLF\] \[warning\] \(console text\)\n)")))
        << output;
}

TEST_F(LoggerSinks, FileSinkAppendsFileFormatAndKeepsEarlierRecords) {
    logger_test::ScratchDir dir;
    const auto path = dir.file("halvorn.log");
    logger_test::writeFile(path, "[earlier run][info] kept\n");

    auto sink = logger::addFileSink(path.string(), "SYSLF", severity_level::info);
    SYS_LOG(info) << "file text";
    SYS_LOG(debug) << "below minimum";
    DATA_LOG(fatal) << "other channel";
    sink->flush();

    const std::vector<std::string> lines = splitLines(logger_test::readFile(path));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[earlier run][info] kept");
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(\[)" + kTimeStamp + R"(\]\[info\] file text)"))) << lines[1];
}

TEST_F(LoggerSinks, FileSinkWithUnopenableFileWritesNothingAndThrowsNothing) {
    logger_test::ScratchDir dir;
    const auto path = dir.file("missing-folder/halvorn.log");
    auto sink = logger::addFileSink(path.string(), "SYSLF", severity_level::trace);
    ASSERT_TRUE(sink);
    EXPECT_NO_THROW(SYS_LOG(error) << "nowhere to go");
    sink->flush();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(LoggerSinks, DebuggerSinkWritesSynchronouslyToItsStream) {
    auto stream = boost::make_shared<std::ostringstream>();
    logger::addDebuggerSink("SYSLF", severity_level::warning, stream);
    SYS_LOG(error) << "debugger text";
    // No flush: the record is written before the log call returns.
    EXPECT_TRUE(std::regex_match(stream->str(), std::regex(R"(\[)" + kTimeStamp + R"(\] - \[SYSLF\] \[error\] \(debugger text\)\n)")))
        << stream->str();
}

TEST_F(LoggerSinks, MissingTimeStampLeavesItsPlaceEmpty) {
    logger::detail::resetForTests();   // no global attributes at all
    auto stream = boost::make_shared<std::ostringstream>();
    logger::addDebuggerSink("DATALF", severity_level::trace, stream);
    DATA_LOG(trace) << "no time";
    EXPECT_EQ(stream->str(), "[] - [DATALF] [trace] (no time)\n");
}

struct FilterCase {
    const char* sinkChannel;
    severity_level minimum;
    logger::Channel recordChannel;
    logger::Severity recordSeverity;
    bool passes;
};

void PrintTo(const FilterCase& c, std::ostream* os) {
    *os << c.sinkChannel << '_' << c.minimum << "_takes_" << logger::channelName(c.recordChannel) << '_'
        << logger::severityName(c.recordSeverity);
}

class LoggerSinkFilter : public LoggerSinks, public ::testing::WithParamInterface<FilterCase> {};

void logOnce(logger::Channel channel, logger::Severity severity) {
    if (logger::wouldLog(channel, severity))
        logger::RecordStream(channel, severity, __PRETTY_FUNCTION__, __FILE__, __LINE__).stream() << "probe";
}

TEST_P(LoggerSinkFilter, ChannelMustMatchAndSeverityReachMinimum) {
    const FilterCase& c = GetParam();
    logger_test::ScratchDir dir;
    const auto path = dir.file("filter.log");
    auto stream = boost::make_shared<std::ostringstream>();
    logger::addDebuggerSink(c.sinkChannel, c.minimum, stream);
    auto fileSink = logger::addFileSink(path.string(), c.sinkChannel, c.minimum);

    logOnce(c.recordChannel, c.recordSeverity);
    fileSink->flush();

    EXPECT_EQ(logger::wouldLog(c.recordChannel, c.recordSeverity), c.passes);
    EXPECT_EQ(splitLines(stream->str()).size(), c.passes ? 1u : 0u);
    EXPECT_EQ(splitLines(logger_test::readFile(path)).size(), c.passes ? 1u : 0u);
}

using logger::Channel;
using logger::Severity;
INSTANTIATE_TEST_SUITE_P(
    LoggerFilterTable, LoggerSinkFilter,
    ::testing::Values(FilterCase{"SYSLF", severity_level::warning, Channel::System, Severity::warning, true},
                      FilterCase{"SYSLF", severity_level::warning, Channel::System, Severity::fatal, true},
                      FilterCase{"SYSLF", severity_level::warning, Channel::System, Severity::info, false},
                      FilterCase{"SYSLF", severity_level::trace, Channel::Data, Severity::fatal, false},
                      FilterCase{"DATALF", severity_level::debug, Channel::Data, Severity::debug, true},
                      FilterCase{"DATALF", severity_level::debug, Channel::System, Severity::error, false}));

TEST_F(LoggerSinks, RecordsFromManyThreadsArriveWholeAndInEachThreadsOrder) {
    logger_test::ScratchDir dir;
    const auto path = dir.file("threads.log");
    auto sink = logger::addFileSink(path.string(), "SYSLF", severity_level::trace);
    constexpr int kThreads = 4;
    constexpr int kRecords = 250;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kRecords; ++i)
                SYS_LOG(debug) << "thread " << t << " record " << i;
        });
    for (std::thread& thread : threads)
        thread.join();
    sink->flush();

    const std::vector<std::string> lines = splitLines(logger_test::readFile(path));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kRecords));
    const std::regex format(R"(\[)" + kTimeStamp + R"(\]\[debug\] thread (\d) record (\d+))");
    std::vector<int> next(kThreads, 0);
    for (const std::string& line : lines) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, format)) << line;
        const int thread = std::stoi(match[1]);
        EXPECT_EQ(std::stoi(match[2]), next[thread]++) << line;
    }
}

TEST_F(LoggerSinks, QueuedRecordsAreWrittenBeforeTheProcessExits) {
    // The default death-test style forks, so the child writes to this test's scratch folder.
    logger_test::ScratchDir dir;
    const auto path = dir.file("exit.log");
    constexpr int kRecords = 20000;
    EXPECT_EXIT(
        {
            logger::addFileSink(path.string(), "SYSLF", severity_level::trace);
            for (int i = 0; i < kRecords; ++i)
                SYS_LOG(info) << "record " << i;
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    const std::vector<std::string> lines = splitLines(logger_test::readFile(path));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kRecords));
    EXPECT_NE(lines.back().find("record " + std::to_string(kRecords - 1)), std::string::npos);
}

} // namespace
