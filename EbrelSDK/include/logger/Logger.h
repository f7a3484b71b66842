#pragma once
// Heavy half of the logging facility: the Boost.Log global loggers, the sink
// builders and the initialisation. Include it only where sinks are set up or a
// Boost.Log logger is needed directly; everything else uses logger/Log.h.

#include <boost/date_time/posix_time/posix_time.hpp>   // types and their stream output
#include <boost/log/sinks/async_frontend.hpp>
#include <boost/log/sinks/text_ostream_backend.hpp>
#include <boost/log/sources/severity_channel_logger.hpp>
#include <boost/log/trivial.hpp>
#include <boost/log/utility/setup/formatter_parser.hpp>
#include <boost/shared_ptr.hpp>

#include <ostream>
#include <string>

namespace logger {

// The library's own scale, so that its built-in default output names severities.
using severity_level = boost::log::trivial::severity_level;

using ChannelLogger = boost::log::sources::severity_channel_logger_mt<severity_level, std::string>;

// This module's logger of channel "SYSLF", made on first use.
ChannelLogger& sysLogger();
// This module's logger of channel "DATALF", made on first use.
ChannelLogger& dataLogger();

using AsyncTextSink = boost::log::sinks::asynchronous_sink<boost::log::sinks::text_ostream_backend>;

class Logger {
public:
    // initFromConfig("") once, then later calls add no sinks.
    static void init();
    // An empty path installs the debugger sink; otherwise the path names a
    // Boost.Log settings file.
    static void initFromConfig(const std::string& path);
};

// Asynchronous, to std::clog: "[TimeStamp] - [Channel] [Severity] (message)".
boost::shared_ptr<AsyncTextSink> addConsoleSink(const std::string& channel, severity_level minimum);

// Asynchronous, appended to the file and flushed after every record:
// "[TimeStamp][Severity] message".
boost::shared_ptr<AsyncTextSink> addFileSink(const std::string& path, const std::string& channel,
                                             severity_level minimum);

// Synchronous, in the console sink's format. There is no debugger output
// channel on Linux, so the records go to std::cerr or to the given stream.
void addDebuggerSink(const std::string& channel, severity_level minimum);
void addDebuggerSink(const std::string& channel, severity_level minimum, boost::shared_ptr<std::ostream> stream);

// Settings-file formatters; an argument "format" gives the value its own layout.
class TimeStampFormatterFactory : public boost::log::basic_formatter_factory<char, boost::posix_time::ptime> {
public:
    formatter_type create_formatter(const boost::log::attribute_name& name, const args_map& args) override;
};

class UptimeFormatterFactory
    : public boost::log::basic_formatter_factory<char, boost::posix_time::time_duration> {
public:
    formatter_type create_formatter(const boost::log::attribute_name& name, const args_map& args) override;
};

} // namespace logger
