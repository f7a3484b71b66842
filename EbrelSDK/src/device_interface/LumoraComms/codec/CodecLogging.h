#pragma once
// libavcodec writes its messages, and libx264's (libavcodec hands libx264 a
// log function of its own that writes through the same path), to standard
// error unless someone gives FFmpeg a log callback. The codec gives it one
// that passes every line on to the logging facility at its severity, so a
// codec message lands wherever the host's logging sends the library's
// records and never on the host's standard error.

namespace lmr {

// Installs the callback once for the process; later calls do nothing. The
// callback respects FFmpeg's own level (av_log_set_level), so a host that
// quiets FFmpeg keeps it quiet.
void routeCodecLogging();

} // namespace lmr
