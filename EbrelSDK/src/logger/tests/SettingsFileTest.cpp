#include "LogCapture.h"

#include "logger/Log.h"
#include "logger/Logger.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

using logger_test::LoggingCoreTest;
using logger_test::splitLines;

const std::string kDefaultTimeStamp = R"(\d{4}-[A-Z][a-z]{2}-\d{2} \d{2}:\d{2}:\d{2}(?:\.\d{6})?)";
const std::string kDefaultUptime = R"(\d{2}:\d{2}:\d{2}(?:\.\d{6})?)";

struct FormatCase {
    const char* name;
    std::string format;   // as written in the settings file, quotes escaped
    std::string expected; // regular expression for one written line
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class LoggerSettingsFormat : public LoggingCoreTest, public ::testing::WithParamInterface<FormatCase> {};

// A settings-file sink writes the line; the facility's formatter factories give
// TimeStamp and Uptime their text.
TEST_P(LoggerSettingsFormat, FormatArgumentChangesOnlyItsOwnAttribute) {
    logger_test::ScratchDir dir;
    const auto settings = dir.file("logging.ini");
    const auto output = dir.file("out.log");
    logger_test::writeFile(settings, "[Sinks.File]\n"
                                     "Destination=TextFile\n"
                                     "FileName=\"" + output.string() + "\"\n"
                                     "AutoFlush=true\n"
                                     "Filter=\"%Channel% = SYSLF and %Severity% >= warning\"\n"
                                     "Format=\"" + GetParam().format + "\"\n");
    logger::Logger::initFromConfig(settings.string());
    SYS_LOG(warning) << "settings text";
    SYS_LOG(info) << "below warning";
    DATA_LOG(error) << "data channel";
    logger_test::LoggingCoreTest::TearDown();   // closes the file

    const std::vector<std::string> lines = splitLines(logger_test::readFile(output));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(GetParam().expected))) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(
    LoggerFormatTable, LoggerSettingsFormat,
    ::testing::Values(
        FormatCase{"Defaults", "%TimeStamp% | %Uptime% | %Severity% | %Message%",
                   kDefaultTimeStamp + R"( \| )" + kDefaultUptime + R"( \| warning \| settings text)"},
        FormatCase{"TimeStampFormat", R"(%TimeStamp(format=\"%H:%M\")% | %Uptime% | %Message%)",
                   R"(\d{2}:\d{2} \| )" + kDefaultUptime + R"( \| settings text)"},
        FormatCase{"UptimeFormat", R"(%TimeStamp% | %Uptime(format=\"%S\")% | %Message%)",
                   kDefaultTimeStamp + R"( \| \d{2} \| settings text)"}));

} // namespace
