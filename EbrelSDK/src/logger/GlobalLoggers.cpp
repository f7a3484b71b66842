#include "logger/Logger.h"

#include <boost/log/keywords/channel.hpp>

namespace logger {

// Each module that links the facility has loggers of its own, not ones kept
// in the logging library's process-wide logger table: a library a host
// unloads would leave its loggers there, and the table would run their code
// after it is gone when the process ends.

ChannelLogger& sysLogger() {
    static ChannelLogger logger(boost::log::keywords::channel = "SYSLF");
    return logger;
}

ChannelLogger& dataLogger() {
    static ChannelLogger logger(boost::log::keywords::channel = "DATALF");
    return logger;
}

} // namespace logger
