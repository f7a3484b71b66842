#include "LoggerInternal.h"
#include "logger/Logger.h"

#include <boost/core/null_deleter.hpp>
#include <boost/log/core/core.hpp>
#include <boost/log/expressions/attr.hpp>
#include <boost/log/expressions/formatters/format.hpp>
#include <boost/log/expressions/message.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/support/date_time.hpp>
#include <boost/log/utility/exception_handler.hpp>
#include <boost/make_shared.hpp>
#include <boost/phoenix/operator/arithmetic.hpp>
#include <boost/phoenix/operator/comparison.hpp>
#include <boost/phoenix/operator/logical.hpp>
#include <boost/weak_ptr.hpp>

#include <fstream>
#include <iostream>
#include <mutex>
#include <vector>

namespace logger {
namespace {

namespace expr = boost::log::expressions;
namespace sinks = boost::log::sinks;

using SyncTextSink = sinks::synchronous_sink<sinks::text_ostream_backend>;

boost::log::filter channelAndSeverity(const std::string& channel, severity_level minimum) {
    return expr::attr<severity_level>("Severity") >= minimum && expr::attr<std::string>("Channel") == channel;
}

boost::log::formatter channelFormat() {
    return expr::format("[%1%] - [%2%] [%3%] (%4%)\n") % expr::attr<boost::posix_time::ptime>("TimeStamp") %
           expr::attr<std::string>("Channel") % expr::attr<severity_level>("Severity") % expr::smessage;
}

boost::log::formatter fileFormat() {
    return expr::format("[%1%][%2%] %3%") % expr::attr<boost::posix_time::ptime>("TimeStamp") %
           expr::attr<severity_level>("Severity") % expr::smessage;
}

// When the core is destroyed at exit, an asynchronous sink stops its thread
// and drops whatever is still queued. The sinks built here are stopped and
// drained first; this object is created after the core, so it is destroyed before it.
class AsyncSinkDrain {
public:
    static AsyncSinkDrain& instance() {
        static AsyncSinkDrain drain;
        return drain;
    }

    void track(const boost::shared_ptr<AsyncTextSink>& sink) {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<boost::weak_ptr<AsyncTextSink>> alive;
        for (const auto& weak : m_sinks)
            if (!weak.expired())
                alive.push_back(weak);
        alive.push_back(sink);
        m_sinks.swap(alive);
    }

    ~AsyncSinkDrain() {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& weak : m_sinks) {
            if (const boost::shared_ptr<AsyncTextSink> sink = weak.lock()) {
                sink->stop();
                sink->flush();
            }
        }
    }

private:
    AsyncSinkDrain() = default;

    std::mutex m_mutex;
    std::vector<boost::weak_ptr<AsyncTextSink>> m_sinks;
};

template <typename Sink>
void install(const boost::shared_ptr<Sink>& sink, const std::string& channel, severity_level minimum,
             const boost::log::formatter& format) {
    sink->set_formatter(format);
    sink->set_filter(channelAndSeverity(channel, minimum));
    // A failing back end must not end an asynchronous sink's thread (and the process with it).
    sink->set_exception_handler(boost::log::make_exception_suppressor());
    boost::log::core::get()->add_sink(sink);
}

boost::shared_ptr<AsyncTextSink> addAsyncSink(boost::shared_ptr<std::ostream> stream, bool flushEveryRecord,
                                              const std::string& channel, severity_level minimum,
                                              const boost::log::formatter& format) {
    auto backend = boost::make_shared<sinks::text_ostream_backend>();
    backend->add_stream(std::move(stream));
    backend->auto_flush(flushEveryRecord);
    auto sink = boost::make_shared<AsyncTextSink>(backend);
    install(sink, channel, minimum, format);
    AsyncSinkDrain::instance().track(sink);
    return sink;
}

} // namespace

boost::shared_ptr<AsyncTextSink> addConsoleSink(const std::string& channel, severity_level minimum) {
    return addAsyncSink(boost::shared_ptr<std::ostream>(&std::clog, boost::null_deleter()), false, channel,
                        minimum, channelFormat());
}

boost::shared_ptr<AsyncTextSink> addFileSink(const std::string& path, const std::string& channel,
                                             severity_level minimum) {
    // Appending: a restart must not wipe the previous run's records, and the
    // two channels' sinks that the program and the console put on one file
    // each add their records at its end instead of writing over each other.
    auto file = boost::make_shared<std::ofstream>(path, std::ios::out | std::ios::app);
    return addAsyncSink(file, true, channel, minimum, fileFormat());
}

void addDebuggerSink(const std::string& channel, severity_level minimum) {
    addDebuggerSink(channel, minimum, boost::shared_ptr<std::ostream>(&std::cerr, boost::null_deleter()));
}

void addDebuggerSink(const std::string& channel, severity_level minimum, boost::shared_ptr<std::ostream> stream) {
    auto backend = boost::make_shared<sinks::text_ostream_backend>();
    backend->add_stream(std::move(stream));
    backend->auto_flush(true);
    install(boost::make_shared<SyncTextSink>(backend), channel, minimum, channelFormat());
}

namespace {

// The withholding sink is code of the module that installed it (this static
// library is linked into each program and library that logs), while the
// core that holds it belongs to the logging library, which outlives a module
// a host unloads. The sink leaves the core when its module goes, so the
// core never calls into code that is no longer mapped.
class WithheldOutput {
public:
    static WithheldOutput& instance() {
        static WithheldOutput withheld;
        return withheld;
    }

    void install() {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_sink)
            return;
        auto sink = boost::make_shared<sinks::synchronous_sink<sinks::text_ostream_backend>>();
        sink->set_filter([](const boost::log::attribute_value_set&) { return false; });
        boost::log::core::get()->add_sink(sink);
        m_sink = sink;
    }

    void forget() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sink.reset();
    }

    ~WithheldOutput() {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_sink)
            boost::log::core::get()->remove_sink(m_sink);
    }

private:
    // The core is made before this object is complete, so at exit it is
    // destroyed after it.
    WithheldOutput() { boost::log::core::get(); }

    std::mutex m_mutex;
    boost::shared_ptr<sinks::sink> m_sink;   // guarded by m_mutex
};

} // namespace

// The library's default output applies only while the core has no sink at
// all, so one sink that takes nothing is enough to keep it off; it costs a
// record one filter call and leaves the sinks added later untouched.
void withholdDefaultOutput() { WithheldOutput::instance().install(); }

namespace detail {

void forgetWithheldOutput() { WithheldOutput::instance().forget(); }

} // namespace detail

} // namespace logger
