#pragma once
// Where the socket and node code writes its diagnostic lines: the host's log
// callback when it set one, else the program's logging facility.

#include <functional>
#include <string>

namespace navnet {

using DiagnosticSink = std::function<void(const std::string& line)>;

// The sink to use when the owner gave none.
DiagnosticSink defaultDiagnostics();

} // namespace navnet
