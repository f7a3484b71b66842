/*
 * Checks the logging front end: channel and severity names, wouldLog, the SYS_LOG and DATA_LOG
 * statements, and the attributes a record carries. The fixture resets the global core around each
 * test that uses it, so such a test begins with no sinks and with Boost.Log's default output in
 * force. A test then installs a collector, a debugger sink or the withholding sink, logs through
 * the macros and compares what arrives. A stdout capture has to begin before the statements it is
 * meant to see.
 */
#include "LogCapture.h"

#include "LoggerInternal.h"
#include "logger/Log.h"
#include "logger/Logger.h"

#include <boost/log/core/core.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <tuple>

namespace {

using logger::Channel;
using logger::Severity;
using logger_test::capturedStdout;
using logger_test::LoggingCoreTest;

TEST(LoggerNames, ChannelsAndSeverities) {
    EXPECT_STREQ(logger::channelName(Channel::System), "SYSLF");
    EXPECT_STREQ(logger::channelName(Channel::Data), "DATALF");
    const std::tuple<Severity, const char*> severities[] = {
        {Severity::trace, "trace"},     {Severity::debug, "debug"}, {Severity::info, "info"},
        {Severity::warning, "warning"}, {Severity::error, "error"}, {Severity::fatal, "fatal"}};
    for (const auto& [severity, name] : severities) {
        EXPECT_STREQ(logger::severityName(severity), name);
        // toSeverityLevel is a bare cast, so the two enums must number their levels alike; a level
        // inserted in only one of them would mislabel records.
        EXPECT_EQ(static_cast<int>(severity), static_cast<int>(logger::detail::toSeverityLevel(severity)));
    }
}

using LoggerDefaultOutput = LoggingCoreTest;

TEST_F(LoggerDefaultOutput, WithoutSinksEveryRecordReachesTheLibraryDefaultOnStdout) {
    // With no sink, the core accepts the six levels from 0 (trace) to 5 (fatal) on both channels.
    for (int s = 0; s <= 5; ++s) {
        EXPECT_TRUE(logger::wouldLog(Channel::System, static_cast<Severity>(s))) << s;
        EXPECT_TRUE(logger::wouldLog(Channel::Data, static_cast<Severity>(s))) << s;
    }

    ::testing::internal::CaptureStdout();
    SYS_LOG(warning) << "sonar id " << 7 << " does not match";
    SYS_LOG(trace) << "lowest level";
    DATA_LOG(info) << "data channel";
    const std::vector<std::string> lines = logger_test::splitLines(capturedStdout());

    ASSERT_EQ(lines.size(), 3u);
    // This layout is the library's own: a timestamp with six fraction digits, the thread id in
    // hex, the severity, then the text. The channel is not printed, so the data record looks just
    // like a system one.
    const std::regex defaultFormat(
        R"(\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{6}\] \[0x[0-9a-f]+\] \[(\w+)\] +(.*))");
    const std::pair<const char*, const char*> expected[] = {
        {"warning", "sonar id 7 does not match"}, {"trace", "lowest level"}, {"info", "data channel"}};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(lines[i], match, defaultFormat)) << lines[i];
        EXPECT_EQ(match[1], expected[i].first);
        EXPECT_EQ(match[2], expected[i].second);
    }
}

TEST_F(LoggerDefaultOutput, DisabledCoreTakesNothing) {
    boost::log::core::get()->set_logging_enabled(false);
    EXPECT_FALSE(logger::wouldLog(Channel::System, Severity::fatal));
    ::testing::internal::CaptureStdout();
    SYS_LOG(fatal) << "not printed";
    EXPECT_EQ(capturedStdout(), "");
}

TEST_F(LoggerDefaultOutput, WithheldOutputKeepsStdoutCleanAndSinksAddedLaterStillTakeRecords) {
    logger::withholdDefaultOutput();
    logger::withholdDefaultOutput();   // a second call changes nothing
    // The withholding sink refuses every record, and its mere presence turns the default output
    // off, so even fatal is rejected.
    EXPECT_FALSE(logger::wouldLog(Channel::System, Severity::fatal));

    ::testing::internal::CaptureStdout();
    SYS_LOG(fatal) << "kept off standard output";
    DATA_LOG(warning) << "also kept off";
    EXPECT_EQ(capturedStdout(), "");

    // The collector has no filter, so the core takes records again although the withholding sink
    // is still installed.
    auto collector = logger_test::addCollector();
    SYS_LOG(warning) << "to the sink";
    EXPECT_EQ(collector->locked_backend()->messages(), std::vector<std::string>{"to the sink"});
}

using LoggerFrontEnd = LoggingCoreTest;

TEST_F(LoggerFrontEnd, RejectedRecordIsNeverFormatted) {
    // This sink's filter passes SYSLF from warning upwards: the info record fails on severity, the
    // fatal one on DATALF fails on the channel.
    logger::addDebuggerSink("SYSLF", logger::severity_level::warning, boost::make_shared<std::ostringstream>());
    int evaluations = 0;
    // Counts how often the streamed operand is evaluated; for a rejected record the macro must
    // skip the whole expression.
    auto text = [&evaluations] {
        ++evaluations;
        return "expensive";
    };

    EXPECT_FALSE(logger::wouldLog(Channel::System, Severity::info));
    EXPECT_FALSE(logger::wouldLog(Channel::Data, Severity::fatal));
    SYS_LOG(info) << text();
    DATA_LOG(fatal) << text();
    EXPECT_EQ(evaluations, 0);

    EXPECT_TRUE(logger::wouldLog(Channel::System, Severity::warning));
    SYS_LOG(warning) << text();
    EXPECT_EQ(evaluations, 1);
}

TEST_F(LoggerFrontEnd, AcceptedRecordsKeepConsecutiveLineIds) {
    // LineID is a global attribute that the fixture's reset removed. prepareCore brings it back
    // through add_common_attributes; otherwise lineId would be empty.
    logger::detail::prepareCore();
    auto collector = logger_test::addCollector();
    for (int i = 0; i < 3; ++i)
        SYS_LOG(info) << "record " << i;
    const auto records = collector->locked_backend()->records();
    ASSERT_EQ(records.size(), 3u);
    ASSERT_TRUE(records[0].lineId.has_value());
    EXPECT_EQ(*records[1].lineId, *records[0].lineId + 1);
    EXPECT_EQ(*records[2].lineId, *records[1].lineId + 1);
}

} // namespace

namespace halvorn_front_end_probe {

// Lives in a named namespace so that the expected function name has a plain qualified spelling.
class Emitter {
public:
    int emitWarning(const std::string& text) {
        // __LINE__ and SYS_LOG share one source line so that the returned number equals the
        // record's. Splitting them over two lines would fail the test.
        const int line = __LINE__; SYS_LOG(warning) << text;
        return line;
    }
};

} // namespace halvorn_front_end_probe

namespace {

TEST_F(LoggerFrontEnd, RecordCarriesChannelSeverityFunctionFileAndLine) {
    // prepareCore is not called here: the attributes checked below come with the record or its
    // logger, not from the core's global set.
    auto collector = logger_test::addCollector();
    halvorn_front_end_probe::Emitter emitter;
    const int line = emitter.emitWarning("probe text");
    DATA_LOG(debug) << "data record";

    const auto records = collector->locked_backend()->records();
    ASSERT_EQ(records.size(), 2u);
    const logger_test::CapturedRecord& system = records[0];
    EXPECT_EQ(system.message, "probe text");
    EXPECT_EQ(system.channel, "SYSLF");
    // Levels count from trace at 0, so 3 is warning, and the 1 expected below is debug.
    EXPECT_EQ(system.severity, 3);
    EXPECT_EQ(system.function, "halvorn_front_end_probe::Emitter::emitWarning");
    // The expected path starts at the source root, so moving or renaming this file means changing
    // the string.
    EXPECT_EQ(system.file, "EbrelSDK/src/logger/tests/FrontEndTest.cpp");
    EXPECT_EQ(system.line, line);

    EXPECT_EQ(records[1].channel, "DATALF");
    EXPECT_EQ(records[1].severity, 1);
    EXPECT_EQ(records[1].message, "data record");
}

} // namespace
