#include "common/SystemErrors.h"

#include <boost/asio/error.hpp>

#include <cerrno>
#include <cstring>

namespace rdx::syserr {

uint32_t fromErrno(int e)
{
    switch (e) {
    case 0: return 0;
    case ENOENT:
    case ENODEV:
    case ENXIO: return FileNotFound;
    case EACCES:
    case EPERM:
    case EBUSY:
    case EWOULDBLOCK: return AccessDenied;
    case EPIPE: return BrokenPipe;
    case ESHUTDOWN: return NoData;
    case EMSGSIZE: return MoreData;
    case ECANCELED: return OperationAborted;
    case EADDRINUSE: return AddressInUse;
    case ECONNRESET:
    case ECONNREFUSED: return ConnectionReset;
    case ENETDOWN:
    case ENETRESET: return UnexpectedNetworkError;
    default: return static_cast<uint32_t>(e);
    }
}

uint32_t fromError(const boost::system::error_code& error)
{
    if (!error)
        return 0;
    if (error == boost::asio::error::operation_aborted)
        return OperationAborted;
    if (error == boost::asio::error::eof)
        return BrokenPipe;
    if (error.category() == boost::system::system_category()
        || error.category() == boost::system::generic_category())
        return fromErrno(error.value());
    return static_cast<uint32_t>(error.value());
}

std::string message(int errnoValue)
{
    char buffer[256];
    return std::string(strerror_r(errnoValue, buffer, sizeof buffer));
}

int errnoFor(uint32_t code)
{
    switch (code) {
    case FileNotFound: return ENOENT;
    case AccessDenied: return EBUSY;
    case BrokenPipe: return EPIPE;
    case NoData: return ESHUTDOWN;
    case MoreData: return EMSGSIZE;
    case UnexpectedNetworkError: return ENETDOWN;
    case OperationAborted: return ECANCELED;
    case AddressInUse: return EADDRINUSE;
    case ConnectionReset: return ECONNRESET;
    default: return static_cast<int>(code);
    }
}

std::string messageFor(uint32_t code)
{
    return message(errnoFor(code));
}

} // namespace rdx::syserr
