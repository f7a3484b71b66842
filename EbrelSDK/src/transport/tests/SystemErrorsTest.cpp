// The numbers the transport hands its hosts and the ones its log lines show.
#include "common/SystemErrors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using namespace rdx::syserr;

TEST(SystemErrors, LogLinesShowTheErrnoValueAHostCodeStandsFor)
{
    const struct {
        int errnoValue;
        uint32_t hostCode;
    } cases[] = {
        {ENOENT, FileNotFound},        {EBUSY, AccessDenied},        {EPIPE, BrokenPipe},
        {ESHUTDOWN, NoData},           {EMSGSIZE, MoreData},         {ENETDOWN, UnexpectedNetworkError},
        {ECANCELED, OperationAborted}, {EADDRINUSE, AddressInUse},  {ECONNRESET, ConnectionReset},
        {ENOSPC, static_cast<uint32_t>(ENOSPC)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fromErrno(c.errnoValue), c.hostCode) << c.errnoValue;
        EXPECT_EQ(errnoFor(c.hostCode), c.errnoValue) << c.hostCode;
        EXPECT_EQ(messageFor(c.hostCode), message(c.errnoValue)) << c.hostCode;
    }
    // The Winsock number itself never reaches a log line.
    EXPECT_EQ(errnoFor(fromErrno(EADDRINUSE)), 98);
    EXPECT_EQ(messageFor(AddressInUse), "Address already in use");
}

} // namespace
