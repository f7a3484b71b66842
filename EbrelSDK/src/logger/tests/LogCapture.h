#pragma once
// Helpers for the logging facility's tests: a sink that keeps every record's
// attributes, a fixture that leaves the global logging core as it found it,
// and scratch files.

#include <boost/log/sinks/basic_sink_backend.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace logger_test {

struct CapturedRecord {
    std::optional<std::string> channel;
    std::optional<int> severity;
    std::optional<std::string> function;
    std::optional<std::string> file;
    std::optional<int> line;
    std::optional<unsigned int> lineId;
    std::string message;
};

class RecordCollector
    : public boost::log::sinks::basic_sink_backend<boost::log::sinks::synchronized_feeding> {
public:
    void consume(const boost::log::record_view& record);
    std::vector<CapturedRecord> records() const;
    std::vector<std::string> messages() const;

private:
    mutable std::mutex m_mutex;
    std::vector<CapturedRecord> m_records;
};

using CollectorSink = boost::log::sinks::synchronous_sink<RecordCollector>;

// Adds a sink that takes every record.
boost::shared_ptr<CollectorSink> addCollector();

// Each test starts and ends with an empty core and an uninitialised facility.
class LoggingCoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::filesystem::path file(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& text);
std::vector<std::string> splitLines(const std::string& text);

// Flushes the C and C++ standard streams before the captured output is read.
std::string capturedStdout();
std::string capturedStderr();

} // namespace logger_test
