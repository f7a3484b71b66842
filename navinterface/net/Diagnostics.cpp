/*
 * Supplies the fallback sink, which logs each line as a warning.
 */
#include "Diagnostics.h"

#include "logger/Log.h"

namespace navnet {

DiagnosticSink defaultDiagnostics()
{
    return [](const std::string& line) { SYS_LOG(warning) << line; };
}

} // namespace navnet
