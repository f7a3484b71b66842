#pragma once
// Light logging front end for every source file of the SDK and the program:
//
//     SYS_LOG(warning) << "Unable to open " << path;
//
// The record is formatted only when a sink would accept it. Boost.Log stays
// out of this header on purpose; the sinks and the global loggers are in
// logger/Logger.h.

#include <sstream>
#include <string>

namespace logger {

// Same numbering as the logging library's trivial severity scale.
enum class Severity : int { trace = 0, debug = 1, info = 2, warning = 3, error = 4, fatal = 5 };

enum class Channel : int { System = 0, Data = 1 };   // "SYSLF", "DATALF"

const char* channelName(Channel channel);
const char* severityName(Severity severity);

// Makes this module's channel loggers now. A library whose first record may
// come from a worker thread calls it where it is set up, so the loggers are
// not made lazily on that thread.
void prepareLoggers();

// Keeps the logging library's built-in default output, which prints every
// record on standard output while no sink is configured, from applying: a
// library whose host may set up no logging calls it where it is set up, so
// that its records reach only the sinks someone adds and the host's standard
// output stays its own. Safe to call more than once and from any thread.
void withholdDefaultOutput();

// True when some sink of the logging core would take such a record.
bool wouldLog(Channel channel, Severity severity);

// Opens a record on the channel's logger, attaches "Line", "File" and
// "Function" (the qualified name is cut out of prettyFunction) and pushes it.
void push(Channel channel, Severity severity, const char* prettyFunction, const char* file, int line,
          const std::string& message);

// "ns::Class::method" out of a compiler's pretty function signature.
std::string qualifiedFunctionName(const char* prettyFunction);

class RecordStream {
public:
    RecordStream(Channel channel, Severity severity, const char* prettyFunction, const char* file, int line)
        : m_channel(channel), m_severity(severity), m_function(prettyFunction), m_file(file), m_line(line) {}
    ~RecordStream() { push(m_channel, m_severity, m_function, m_file, m_line, m_text.str()); }
    RecordStream(const RecordStream&) = delete;
    RecordStream& operator=(const RecordStream&) = delete;
    std::ostream& stream() { return m_text; }

private:
    Channel m_channel;
    Severity m_severity;
    const char* m_function;
    const char* m_file;
    int m_line;
    std::ostringstream m_text;
};

// Ends a record's expression: `&` binds after every `<<` of the record.
struct RecordEnd {
    void operator&(std::ostream&) const {}
};

} // namespace logger

// An expression, not an if-else: a record as the body of an unbraced `if`
// leaves no `else` for the `if` around it to take.
#define HALVORN_LOG(channel, sev)                                                                          \
    !::logger::wouldLog(channel, ::logger::Severity::sev)                                                   \
        ? (void)0                                                                                           \
        : ::logger::RecordEnd() &                                                                           \
              ::logger::RecordStream(channel, ::logger::Severity::sev, __PRETTY_FUNCTION__, __FILE__, __LINE__) \
                  .stream()

#define SYS_LOG(sev) HALVORN_LOG(::logger::Channel::System, sev)
#define DATA_LOG(sev) HALVORN_LOG(::logger::Channel::Data, sev)
