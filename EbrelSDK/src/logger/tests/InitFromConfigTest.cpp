/*
 * Checks what Logger::init and Logger::initFromConfig do to the core: which sinks appear, which
 * records they log, and when a further call is ignored. The fixture clears the sinks and the
 * initialised flag, so each test starts from a first initialisation. Where a collector is used, it
 * is added beforehand, because Log Start is emitted during the call itself. The debugger sink
 * writes to stderr, while stdout shows the library's default output only when the core has no
 * sink.
 */
#include "LogCapture.h"

#include "LoggerInternal.h"
#include "logger/Log.h"
#include "logger/Logger.h"

#include <boost/log/core/core.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

namespace {

using logger_test::CapturedRecord;
using logger_test::LoggingCoreTest;
using logger_test::splitLines;

using LoggerInit = LoggingCoreTest;

// The timestamp has a month name such as Jan, not a number. Its fraction is optional because a
// ptime with no fractional seconds prints without one.
const std::regex kDebuggerLine(R"(\[\d{4}-[A-Z][a-z]{2}-\d{2} \d{2}:\d{2}:\d{2}(?:\.\d{6})?\] - \[(\w+)\] \[(\w+)\] \((.*)\))");

std::size_t countMessages(const std::vector<std::string>& messages, const std::string& text) {
    return static_cast<std::size_t>(std::count(messages.begin(), messages.end(), text));
}

// With every sink gone, a record falls through to the library's default output.
bool coreHasNoSinks() {
    ::testing::internal::CaptureStdout();
    // A debugger sink for SYSLF or a collector would take this record and keep it off stdout, so a
    // test must remove its own collector before asking.
    SYS_LOG(fatal) << "probe for sinks";
    return logger_test::capturedStdout().find("probe for sinks") != std::string::npos;
}

TEST_F(LoggerInit, EmptyPathAddsOnlyTheDebuggerSinkForSystemWarnings) {
    ::testing::internal::CaptureStderr();
    // Log Start is an info record, so the new sink refuses it. Of the three records below, one
    // fails on severity and one on channel, which leaves a single line.
    logger::Logger::initFromConfig("");
    SYS_LOG(warning) << "to the debugger";
    SYS_LOG(info) << "below warning";
    DATA_LOG(fatal) << "data channel";
    const std::vector<std::string> lines = splitLines(logger_test::capturedStderr());

    ASSERT_EQ(lines.size(), 1u);
    std::smatch match;
    ASSERT_TRUE(std::regex_match(lines[0], match, kDebuggerLine)) << lines[0];
    EXPECT_EQ(match[1], "SYSLF");
    EXPECT_EQ(match[2], "warning");
    EXPECT_EQ(match[3], "to the debugger");
}

TEST_F(LoggerInit, LogStartIsAnInfoRecordOfInitFromConfig) {
    auto collector = logger_test::addCollector();
    // The debugger sink added here refuses info, but the core passes a record on if at least one
    // sink accepts it, so the collector still gets Log Start.
    logger::Logger::initFromConfig("");
    const std::vector<CapturedRecord> records = collector->locked_backend()->records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message, "Log Start");
    EXPECT_EQ(records[0].severity, 2);
    EXPECT_EQ(records[0].channel, "SYSLF");
    EXPECT_EQ(records[0].function, "Logger::initFromConfig");
    EXPECT_EQ(records[0].file, "EbrelSDK/src/logger/Logger.cpp");
    EXPECT_TRUE(records[0].line.has_value());
}

TEST_F(LoggerInit, MissingSettingsFileGivesOneWarningAndNoSink) {
    logger_test::ScratchDir dir;
    const std::string path = dir.file("absent.ini").string();
    auto collector = logger_test::addCollector();
    logger::Logger::initFromConfig(path);

    const std::vector<CapturedRecord> records = collector->locked_backend()->records();
    // The warning comes first and Log Start still follows: a missing file does not stop
    // initialisation.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].message, "Unable to open logging config file: " + path);
    EXPECT_EQ(records[0].severity, 3);
    EXPECT_EQ(records[0].function, "Logger::initFromConfig");
    EXPECT_EQ(records[1].message, "Log Start");

    // The collector counts as a sink too, so it has to go before the probe can tell whether
    // initialisation added one.
    boost::log::core::get()->remove_sink(collector);
    EXPECT_TRUE(coreHasNoSinks());
}

TEST_F(LoggerInit, RejectedSettingsFileReportsOnBothStreamsAndLogsAnError) {
    logger_test::ScratchDir dir;
    const auto path = dir.file("rejected.ini");
    // No sink type called Nowhere is registered, so init_from_stream throws, and the test expects
    // that name in the reported text.
    logger_test::writeFile(path, "[Sinks.Broken]\nDestination=Nowhere\n");
    auto collector = logger_test::addCollector();

    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    logger::Logger::initFromConfig(path.string());
    const std::string err = logger_test::capturedStderr();
    const std::string out = logger_test::capturedStdout();

    const std::string prefix = "ERROR: Caught exception initializing boost logging: ";
    ASSERT_EQ(err.rfind(prefix, 0), 0u) << err;
    EXPECT_NE(err.find("Nowhere"), std::string::npos) << err;
    EXPECT_EQ(err.back(), '\n');
    EXPECT_EQ(splitLines(err).size(), 1u);
    EXPECT_EQ(out, err);

    const std::vector<CapturedRecord> records = collector->locked_backend()->records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].severity, 4);
    EXPECT_EQ(records[0].function, "Logger::initFromConfig");
    // Cuts "ERROR: " (7 characters) from the front and the newline from the end: with 60
    // characters in err, substr(7, 52) takes positions 7 to 58 and leaves out the newline at 59.
    EXPECT_EQ(records[0].message, err.substr(std::string("ERROR: ").size(), err.size() - 8));
    EXPECT_EQ(records[1].message, "Log Start");

    boost::log::core::get()->remove_sink(collector);
    EXPECT_TRUE(coreHasNoSinks());
}

TEST_F(LoggerInit, CallsAfterInitAddNoSinkAndNoLogStart) {
    auto collector = logger_test::addCollector();
    // The first init() configures and sets the flag. The calls after it return right after
    // prepareCore, whichever entry point they use.
    logger::Logger::init();
    logger::Logger::init();
    logger::Logger::initFromConfig("");
    EXPECT_EQ(countMessages(collector->locked_backend()->messages(), "Log Start"), 1u);

    ::testing::internal::CaptureStderr();
    SYS_LOG(error) << "written once";
    // A second debugger sink would have written the same line twice.
    EXPECT_EQ(splitLines(logger_test::capturedStderr()).size(), 1u);
}

TEST_F(LoggerInit, WithoutInitEveryInitFromConfigConfiguresAgain) {
    auto collector = logger_test::addCollector();
    logger::Logger::initFromConfig("");
    // initFromConfig leaves the flag unset, so this call logs Log Start again and also adds
    // another debugger sink.
    logger::Logger::initFromConfig("");
    EXPECT_EQ(countMessages(collector->locked_backend()->messages(), "Log Start"), 2u);
}

} // namespace
