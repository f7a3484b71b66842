/*
 * Adds a sink to the process-wide Boost.Log core for as long as a recorder lives and keeps the
 * severity and text of the records that reach it. A record passes the sink's filter, then the
 * synchronous frontend hands it to the backend on the logging thread, so its line is stored before
 * the log call returns. Readers get a copy of the lines taken under the backend's mutex, and a
 * flag shared with the filter can make it throw once.
 */
#include "tests/LogRecorder.h"

#include <boost/log/attributes/value_extraction.hpp>
#include <boost/log/core/core.hpp>
#include <boost/log/sinks/basic_sink_backend.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/trivial.hpp>
#include <boost/make_shared.hpp>

#include <atomic>
#include <mutex>
#include <stdexcept>

namespace haltest {

namespace {

class RecordingBackend : public boost::log::sinks::basic_sink_backend<boost::log::sinks::synchronized_feeding> {
public:
    void consume(const boost::log::record_view& record)
    {
        namespace bl = boost::log;
        LogLine line;
        // A record without this attribute keeps the default, trace. The cast relies on both enums
        // numbering their levels alike.
        if (auto severity = bl::extract<bl::trivial::severity_level>("Severity", record.attribute_values()))
            line.severity = static_cast<logger::Severity>(*severity);
        if (auto message = bl::extract<std::string>("Message", record.attribute_values()))
            line.message = *message;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(std::move(line));
    }
    std::vector<LogLine> lines() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<LogLine> m_lines;
};

using RecordingSink = boost::log::sinks::synchronous_sink<RecordingBackend>;

} // namespace

struct LogRecorder::Sink {
    boost::shared_ptr<RecordingSink> frontend = boost::make_shared<RecordingSink>();
    std::atomic<bool> failNextFilter { false };
};

LogRecorder::LogRecorder()
    : m_sink(std::make_shared<Sink>())
{
    // The filter is stored in the frontend, which Sink owns. A shared pointer captured there would
    // form a cycle and keep both alive for good.
    std::weak_ptr<Sink> sink = m_sink;
    m_sink->frontend->set_filter([sink](const boost::log::attribute_value_set&) {
        auto self = sink.lock();
        // The exchange reads and clears the flag in one step, so just one record fails even when
        // several threads log at once.
        if (self && self->failNextFilter.exchange(false))
            throw std::runtime_error("log filter failed");
        return true;
    });
    boost::log::core::get()->add_sink(m_sink->frontend);
}

LogRecorder::~LogRecorder()
{
    // The core holds its own reference to the frontend and would go on feeding it without this.
    boost::log::core::get()->remove_sink(m_sink->frontend);
}

std::vector<LogLine> LogRecorder::lines() const
{
    return m_sink->frontend->locked_backend()->lines();
}

std::vector<std::string> LogRecorder::messages(logger::Severity atLeast) const
{
    std::vector<std::string> texts;
    for (const LogLine& line : lines())
        if (static_cast<int>(line.severity) >= static_cast<int>(atLeast))
            texts.push_back(line.message);
    return texts;
}

void LogRecorder::failNextFilter()
{
    m_sink->failNextFilter = true;
}

} // namespace haltest
