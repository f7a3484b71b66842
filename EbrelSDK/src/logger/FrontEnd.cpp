#include "LoggerInternal.h"

#include <boost/log/attributes/attribute_value_impl.hpp>
#include <boost/log/attributes/constant.hpp>
#include <boost/log/core/core.hpp>
#include <boost/log/keywords/severity.hpp>
#include <boost/log/sources/record_ostream.hpp>

#include <array>
#include <cstring>

namespace logger {
namespace {

ChannelLogger& channelLogger(Channel channel) {
    return channel == Channel::Data ? dataLogger() : sysLogger();
}

// "File" is kept relative to the source tree. The build maps the tree's top
// out of __FILE__; a file named relative to a build folder
// ("../../EbrelSDK/...") climbs to the top first.
std::string sourceRelativePath(const char* file) {
    if (file == nullptr)
        return {};
    while (std::strncmp(file, "../", 3) == 0 || std::strncmp(file, "./", 2) == 0)
        file += file[0] == '.' && file[1] == '/' ? 2 : 3;
    return file;
}

// The attributes a sink filter sees when a record is opened on a channel
// logger, without the side effects of opening one: the global "LineID"
// counter would advance for a record that is never pushed.
class FilterProbes {
public:
    FilterProbes() {
        for (int c = 0; c < 2; ++c) {
            for (int s = 0; s < 6; ++s) {
                boost::log::attribute_set& probe = m_probes[c][s];
                probe.insert("Channel", boost::log::attributes::constant<std::string>(
                                            channelName(static_cast<Channel>(c))));
                probe.insert("Severity", boost::log::attributes::constant<severity_level>(
                                             static_cast<severity_level>(s)));
                probe.insert("LineID", boost::log::attributes::constant<unsigned int>(0));
            }
        }
    }
    const boost::log::attribute_set& get(Channel channel, Severity severity) const {
        return m_probes[static_cast<int>(channel)][static_cast<int>(severity)];
    }

private:
    std::array<std::array<boost::log::attribute_set, 6>, 2> m_probes;
};

bool isKnown(Channel channel, Severity severity) {
    const int c = static_cast<int>(channel);
    const int s = static_cast<int>(severity);
    return c >= 0 && c < 2 && s >= 0 && s < 6;
}

} // namespace

const char* channelName(Channel channel) {
    switch (channel) {
    case Channel::System: return "SYSLF";
    case Channel::Data: return "DATALF";
    }
    return "";
}

const char* severityName(Severity severity) {
    const char* name = boost::log::trivial::to_string(detail::toSeverityLevel(severity));
    return name != nullptr ? name : "";
}

void prepareLoggers() {
    channelLogger(Channel::System);
    channelLogger(Channel::Data);
    wouldLog(Channel::System, Severity::trace);
}

bool wouldLog(Channel channel, Severity severity) {
    if (!isKnown(channel, severity))
        return false;
    static const FilterProbes probes;
    return static_cast<bool>(boost::log::core::get()->open_record(probes.get(channel, severity)));
}

void push(Channel channel, Severity severity, const char* prettyFunction, const char* file, int line,
          const std::string& message) {
    if (!isKnown(channel, severity))
        return;
    ChannelLogger& source = channelLogger(channel);
    boost::log::record record =
        source.open_record(boost::log::keywords::severity = detail::toSeverityLevel(severity));
    if (!record)
        return;
    boost::log::attribute_value_set& values = record.attribute_values();
    values.insert("Line", boost::log::attributes::make_attribute_value(line));
    values.insert("File", boost::log::attributes::make_attribute_value(sourceRelativePath(file)));
    values.insert("Function", boost::log::attributes::make_attribute_value(qualifiedFunctionName(prettyFunction)));
    {
        boost::log::record_ostream stream(record);
        stream << message;
        stream.flush();
    }
    source.push_record(std::move(record));
}

} // namespace logger
