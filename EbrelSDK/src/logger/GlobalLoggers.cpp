#include "logger/Logger.h"

#include <boost/log/keywords/channel.hpp>

namespace logger {

BOOST_LOG_GLOBAL_LOGGER_INIT(sysLogger, ChannelLogger) {
    return ChannelLogger(boost::log::keywords::channel = "SYSLF");
}

BOOST_LOG_GLOBAL_LOGGER_INIT(dataLogger, ChannelLogger) {
    return ChannelLogger(boost::log::keywords::channel = "DATALF");
}

} // namespace logger
