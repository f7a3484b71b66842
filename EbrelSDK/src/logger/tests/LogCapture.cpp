/*
 * Implements the test helpers: a sink back end that copies record attributes into plain structs,
 * the fixture's reset, scratch files and the reading of captured streams. Records pass from the
 * core through a synchronous front end into consume(), so they are stored by the time the logging
 * statement returns, and tests then read copies through records() or messages(). The capture
 * readers end a capture that the test itself must have started through GoogleTest.
 */
#include "LogCapture.h"

#include "LoggerInternal.h"

#include <boost/log/attributes/value_extraction.hpp>
#include <boost/log/core/core.hpp>
#include <boost/make_shared.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

namespace logger_test {

// extract finds a value only if both the name and the stored type match, so an attribute whose
// type changes shows up as an empty optional. A missing message leaves an empty string.
void RecordCollector::consume(const boost::log::record_view& record) {
    namespace bl = boost::log;
    const bl::attribute_value_set& values = record.attribute_values();
    CapturedRecord captured;
    if (auto channel = bl::extract<std::string>("Channel", values))
        captured.channel = *channel;
    if (auto severity = bl::extract<logger::severity_level>("Severity", values))
        captured.severity = static_cast<int>(*severity);
    if (auto function = bl::extract<std::string>("Function", values))
        captured.function = *function;
    if (auto file = bl::extract<std::string>("File", values))
        captured.file = *file;
    if (auto line = bl::extract<int>("Line", values))
        captured.line = *line;
    if (auto lineId = bl::extract<unsigned int>("LineID", values))
        captured.lineId = *lineId;
    if (auto message = bl::extract<std::string>("Message", values))
        captured.message = *message;
    // The attributes are gathered in a local object, so the lock covers only the shared vector.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_records.push_back(std::move(captured));
}

std::vector<CapturedRecord> RecordCollector::records() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_records;
}

std::vector<std::string> RecordCollector::messages() const {
    std::vector<std::string> texts;
    // records() takes the lock and returns a copy. Locking m_mutex here as well would lock it
    // twice in one thread, which std::mutex does not allow.
    for (const CapturedRecord& record : records())
        texts.push_back(record.message);
    return texts;
}

boost::shared_ptr<CollectorSink> addCollector() {
    auto sink = boost::make_shared<CollectorSink>();
    boost::log::core::get()->add_sink(sink);
    return sink;
}

// Resets before the test as well, since earlier code in the same process may have left sinks or
// the flag behind.
void LoggingCoreTest::SetUp() { logger::detail::resetForTests(); }

void LoggingCoreTest::TearDown() { logger::detail::resetForTests(); }

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "halvorn-logger-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so pattern holds the real directory name
    // only after this call.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

ScratchDir::~ScratchDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    // The stream is closed on return, so code under test can open the file and read the full text
    // at once.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final newline adds no empty line: "a\nb\n" gives two entries and empty text gives none,
    // while empty lines in between are kept.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

namespace {
// GoogleTest captures at the file descriptor, so text still held in a buffer would be absent from
// this capture and could turn up in a later one.
void flushStandardStreams() {
    std::cout.flush();
    std::clog.flush();
    std::cerr.flush();
    std::fflush(nullptr);
}
} // namespace

std::string capturedStdout() {
    flushStandardStreams();
    return ::testing::internal::GetCapturedStdout();
}

std::string capturedStderr() {
    flushStandardStreams();
    return ::testing::internal::GetCapturedStderr();
}

} // namespace logger_test
