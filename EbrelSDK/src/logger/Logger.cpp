/*
 * Sets up the process-wide Boost.Log core, either with a debugger sink for system warnings or from
 * a settings file. Both public entry points hold g_initMutex and go through initialiseLocked,
 * which prepares the core, returns if the flag is set, and otherwise configures the sinks and logs
 * a start record. Only init() sets the flag, so initFromConfig() configures anew on each call
 * until init() has run.
 */
#include "LoggerInternal.h"

#include <boost/log/attributes/attribute_set.hpp>
#include <boost/log/attributes/timer.hpp>
#include <boost/log/core/core.hpp>
#include <boost/log/utility/exception_handler.hpp>
#include <boost/log/utility/setup/common_attributes.hpp>
#include <boost/log/utility/setup/filter_parser.hpp>
#include <boost/log/utility/setup/from_stream.hpp>
#include <boost/make_shared.hpp>

#include <exception>
#include <fstream>
#include <iostream>
#include <mutex>

namespace logger {
namespace {

std::mutex g_initMutex;
bool g_initialised = false;   // guarded by g_initMutex

// The function name is a fixed string, so records logged on behalf of init() carry it too.
void logFromInit(Severity severity, const std::string& text) {
    if (wouldLog(Channel::System, severity))
        push(Channel::System, severity, "Logger::initFromConfig", __FILE__, __LINE__, text);
}

void configureFromSettingsFile(const std::string& path) {
    std::ifstream settings(path);
    if (!settings.is_open()) {
        logFromInit(Severity::warning, "Unable to open logging config file: " + path);
        return;
    }
    try {
        boost::log::init_from_stream(settings);
    } catch (const std::exception& e) {
        // Printed on both streams as well, since a failed setup may leave no sink for the log
        // record. The exception ends here, and initialisation goes on to Log Start.
        const std::string text = std::string("Caught exception initializing boost logging: ") + e.what();
        std::cerr << "ERROR: " << text << std::endl;
        std::cout << "ERROR: " << text << std::endl;
        logFromInit(Severity::error, text);
    }
}

void initialiseLocked(const std::string& path) {
    // Has to come first: the settings parser can use the Severity, TimeStamp and Uptime factories
    // only once they are registered.
    detail::prepareCore();
    if (g_initialised)
        return;
    if (path.empty())
        addDebuggerSink("SYSLF", severity_level::warning);
    else
        configureFromSettingsFile(path);
    logFromInit(Severity::info, "Log Start");
}

} // namespace

namespace detail {

void prepareCore() {
    const boost::shared_ptr<boost::log::core> core = boost::log::core::get();
    core->set_exception_handler(boost::log::make_exception_suppressor());
    boost::log::add_common_attributes();
    // An attribute already present under this name is kept, so a repeated call does not restart
    // the timer.
    core->add_global_attribute("Uptime", boost::log::attributes::timer());
    boost::log::register_simple_formatter_factory<severity_level, char>("Severity");
    boost::log::register_simple_filter_factory<severity_level, char>("Severity");
    boost::log::register_formatter_factory("TimeStamp", boost::make_shared<TimeStampFormatterFactory>());
    boost::log::register_formatter_factory("Uptime", boost::make_shared<UptimeFormatterFactory>());
}

void resetForTests() {
    std::lock_guard<std::mutex> lock(g_initMutex);
    const boost::shared_ptr<boost::log::core> core = boost::log::core::get();
    core->remove_all_sinks();
    // Without this, withholdDefaultOutput would still hold the removed sink and return without
    // adding one.
    forgetWithheldOutput();
    core->set_global_attributes(boost::log::attribute_set());
    core->set_logging_enabled(true);
    g_initialised = false;
}

} // namespace detail

void Logger::init() {
    std::lock_guard<std::mutex> lock(g_initMutex);
    initialiseLocked(std::string());
    g_initialised = true;
}

void Logger::initFromConfig(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_initMutex);
    initialiseLocked(path);
}

} // namespace logger
