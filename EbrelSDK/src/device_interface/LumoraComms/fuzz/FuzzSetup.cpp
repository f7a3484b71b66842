/*
 * Silences both loggers and clears the key variable process-wide, so one call at start-up serves
 * every input.
 */
#include "FuzzSetup.h"

#include "codec/H264FrameKey.h"

extern "C" {
#include <libavutil/log.h>
}

#include <boost/log/core/core.hpp>

#include <cstdlib>

namespace lmr::fuzz {

void quietProcess()
{
    boost::log::core::get()->set_logging_enabled(false);
    av_log_set_level(AV_LOG_QUIET);
    ::unsetenv(H264FrameKeyVariable);
}

} // namespace lmr::fuzz
