#pragma once
// The transport reports failures with the system error numbers its hosts
// know (the classic Win32/Winsock numbering). Linux errno values are mapped
// to them here; anything without an equivalent passes through unchanged.

#include <boost/system/error_code.hpp>

#include <cstdint>
#include <string>

namespace rdx::syserr {

constexpr uint32_t FileNotFound = 2;
constexpr uint32_t AccessDenied = 5;
constexpr uint32_t BrokenPipe = 109;
constexpr uint32_t NoData = 232;              // the pipe is being closed
constexpr uint32_t MoreData = 234;            // a message longer than the read buffer
constexpr uint32_t PipeListening = 536;       // waiting for a process to open the other end
constexpr uint32_t UnexpectedNetworkError = 59;
constexpr uint32_t OperationAborted = 995;
constexpr uint32_t InvalidArgument = 10022;   // a socket operation on an unbound socket
constexpr uint32_t AddressInUse = 10048;
constexpr uint32_t ConnectionReset = 10054;

uint32_t fromErrno(int errnoValue);
uint32_t fromError(const boost::system::error_code& error);

// The system's text for an errno value.
std::string message(int errnoValue);
// The errno value a code stands for: its own for the numbers above (the most
// likely one where several map to one code), the code itself otherwise.
// Log lines show this number, so that it means something on this system.
int errnoFor(uint32_t code);
// The system's text for one of the numbers above (or a plain errno value).
std::string messageFor(uint32_t code);

} // namespace rdx::syserr
