/*
 * Builds the Boost.Log formatters for time stamps and uptimes. Both factories only pick the value
 * type and leave the rest to one shared template.
 */
#include "logger/Logger.h"

#include <boost/log/expressions/attr.hpp>
#include <boost/log/expressions/formatters/date_time.hpp>
#include <boost/log/expressions/formatters/stream.hpp>
#include <boost/log/support/date_time.hpp>

namespace logger {
namespace {

namespace expr = boost::log::expressions;

// Value must be the type the attribute really holds, since the formatter looks the value up by
// name and type.
template <typename Value>
boost::log::formatter dateTimeFormatter(const boost::log::attribute_name& name,
                                        const std::map<std::string, std::string>& args) {
    const auto format = args.find("format");
    if (format != args.end())
        return expr::stream << expr::format_date_time<Value>(name, format->second);
    // Without a "format" argument the value is written with its own stream output.
    return expr::stream << expr::attr<Value>(name);
}

} // namespace

TimeStampFormatterFactory::formatter_type
TimeStampFormatterFactory::create_formatter(const boost::log::attribute_name& name, const args_map& args) {
    return dateTimeFormatter<boost::posix_time::ptime>(name, args);
}

UptimeFormatterFactory::formatter_type
UptimeFormatterFactory::create_formatter(const boost::log::attribute_name& name, const args_map& args) {
    return dateTimeFormatter<boost::posix_time::time_duration>(name, args);
}

} // namespace logger
