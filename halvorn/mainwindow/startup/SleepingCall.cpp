/*
 * Finds out what a sleeping thread of this process is waiting on. The kernel's proc entry gives
 * the call's number and raw arguments; a table tells which argument is a descriptor or a path, and
 * that one is turned into text. The call and the text together then decide whether the wait counts
 * as one on the disk. The thread may wake at any moment, so each read can fail or come too late,
 * and the result then stays empty or partial.
 */
#include "mainwindow/startup/SleepingCall.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

namespace startup {

namespace {

// Which argument (from 0) of a call is the file descriptor or the path it is
// on; -1 for none.
struct Operand {
    int fd = -1;
    int path = -1;
    int secondPath = -1;
};

// A call missing from this table is still reported, but without a target. The numbers follow each
// call's argument order: openat has the directory descriptor at 0 and the path at 1.
Operand operandOf(long call)
{
    switch (call) {
    case SYS_read: case SYS_write: case SYS_pread64: case SYS_pwrite64: case SYS_readv: case SYS_writev:
    case SYS_fsync: case SYS_fdatasync: case SYS_ftruncate: case SYS_fallocate: case SYS_sync_file_range:
    case SYS_ioctl: case SYS_flock: case SYS_fcntl: case SYS_close: case SYS_fstat: case SYS_lseek:
    case SYS_getdents64: case SYS_fadvise64: case SYS_syncfs:
        return {0, -1, -1};
    case SYS_openat: case SYS_unlinkat: case SYS_mkdirat: case SYS_newfstatat: case SYS_statx:
    case SYS_faccessat: case SYS_fchmodat:
        return {-1, 1, -1};
    case SYS_renameat: case SYS_renameat2:
        // Arguments 0 and 2 are the directory descriptors, so the old path is at 1 and the new one
        // at 3.
        return {-1, 1, 3};
#ifdef SYS_open
    // Some architectures, AArch64 among them, have just the newer "at" forms of these calls, hence
    // the conditions around the older ones.
    case SYS_open:
#endif
#ifdef SYS_unlink
    case SYS_unlink:
#endif
#ifdef SYS_mkdir
    case SYS_mkdir:
#endif
#ifdef SYS_stat
    case SYS_stat:
#endif
#ifdef SYS_lstat
    case SYS_lstat:
#endif
#ifdef SYS_access
    case SYS_access:
#endif
#ifdef SYS_chmod
    case SYS_chmod:
#endif
        return {-1, 0, -1};
#ifdef SYS_rename
    case SYS_rename:
        return {-1, 0, 1};
#endif
    default:
        return {};
    }
}

// The calls that wait on the file system whatever they name.
bool isFileSystemCall(long call)
{
    // read, write and close are left out because they wait on whatever their descriptor is;
    // isDiskWait judges those by the target.
    switch (call) {
    case SYS_fsync: case SYS_fdatasync: case SYS_sync_file_range: case SYS_syncfs: case SYS_sync:
    case SYS_openat: case SYS_unlinkat: case SYS_mkdirat: case SYS_newfstatat: case SYS_statx:
    case SYS_faccessat: case SYS_fchmodat: case SYS_renameat: case SYS_renameat2: case SYS_ftruncate:
    case SYS_fallocate:
#ifdef SYS_open
    case SYS_open:
#endif
#ifdef SYS_unlink
    case SYS_unlink:
#endif
#ifdef SYS_mkdir
    case SYS_mkdir:
#endif
#ifdef SYS_stat
    case SYS_stat:
#endif
#ifdef SYS_lstat
    case SYS_lstat:
#endif
#ifdef SYS_access
    case SYS_access:
#endif
#ifdef SYS_chmod
    case SYS_chmod:
#endif
#ifdef SYS_rename
    case SYS_rename:
#endif
        return true;
    default:
        return false;
    }
}

bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The call's number and its six arguments, from the proc entry.
bool readCall(pid_t thread, long& call, std::array<unsigned long long, 6>& args)
{
    std::ifstream in("/proc/self/task/" + std::to_string(thread) + "/syscall");
    std::string text;
    std::getline(in, text);
    std::istringstream fields(text);
    std::vector<std::string> words;
    for (std::string word; fields >> word;)
        words.push_back(word);
    // A thread inside a call gives nine words: the number, six arguments, the stack pointer and
    // the program counter. A running thread gives the one word "running", and one blocked outside
    // a call gives three, so both are turned away here.
    if (words.size() != 9)
        return false;
    char* end = nullptr;
    call = std::strtol(words[0].c_str(), &end, 10);
    if (end == words[0].c_str())
        return false;
    // The call's number is decimal but the arguments are hexadecimal; base 16 accepts their 0x
    // prefix.
    for (std::size_t i = 0; i < args.size(); ++i)
        args[i] = std::strtoull(words[i + 1].c_str(), nullptr, 16);
    return true;
}

std::string descriptorTarget(unsigned long long fd)
{
    // Threads share the process's descriptors, so the sleeping thread's number can be looked up
    // under self. A descriptor closed meanwhile gives an empty string.
    char target[512] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    return n > 0 ? std::string(target, std::size_t(n)) : std::string();
}

// A NUL-terminated path in this process's memory, read without trusting the address.
std::string pathAt(unsigned long long address)
{
    char text[512] = {};
    iovec local {text, sizeof text - 1};
    iovec remote {reinterpret_cast<void*>(static_cast<uintptr_t>(address)), sizeof text - 1};
    // The kernel does the copying, so an address that is no longer mapped comes back as an error
    // where a direct read would crash the program.
    ssize_t got = ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0);
    if (got <= 0) {
        // The string may sit at the end of its page.
        remote.iov_len = local.iov_len = 4096 - (address & 4095);
        got = ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0);
        if (got <= 0)
            return {};
    }
    // The copy usually runs on past the string, so the text ends at the first NUL; a path that
    // fills the buffer is cut short.
    return std::string(text, strnlen(text, std::size_t(got)));
}

} // namespace

std::string systemCallName(long call)
{
    switch (call) {
    // Mutexes and condition variables both sleep in futex, so the call alone cannot tell which it
    // was.
    case SYS_futex: return "futex (a mutex or condition)";
    case SYS_read: return "read";
    case SYS_write: return "write";
    case SYS_pread64: return "pread64";
    case SYS_pwrite64: return "pwrite64";
    case SYS_readv: return "readv";
    case SYS_writev: return "writev";
    case SYS_openat: return "openat";
    case SYS_close: return "close";
    case SYS_fsync: return "fsync";
    case SYS_fdatasync: return "fdatasync";
    case SYS_sync_file_range: return "sync_file_range";
    case SYS_ftruncate: return "ftruncate";
    case SYS_fallocate: return "fallocate";
    case SYS_renameat: return "renameat";
    case SYS_renameat2: return "renameat2";
    case SYS_unlinkat: return "unlinkat";
    case SYS_mkdirat: return "mkdirat";
    case SYS_newfstatat: return "newfstatat";
    case SYS_statx: return "statx";
#ifdef SYS_rename
    case SYS_rename: return "rename";
#endif
#ifdef SYS_unlink
    case SYS_unlink: return "unlink";
#endif
#ifdef SYS_open
    case SYS_open: return "open";
#endif
#ifdef SYS_mkdir
    case SYS_mkdir: return "mkdir";
#endif
    case SYS_ioctl: return "ioctl";
    case SYS_nanosleep: return "nanosleep";
    case SYS_clock_nanosleep: return "clock_nanosleep";
    case SYS_wait4: return "wait4";
    case SYS_recvmsg: return "recvmsg";
    case SYS_sendmsg: return "sendmsg";
    case SYS_connect: return "connect";
    case SYS_fcntl: return "fcntl";
    case SYS_flock: return "flock";
    // This list is shorter than the operand table: fstat, for one, appears on x86-64 as "system
    // call 5".
    default: return "system call " + std::to_string(call);
    }
}

// For example, read on "/home/a/x" is a disk wait and read on "socket:[7]" is not. The test for a
// missing leading slash applies to descriptors alone, because a path argument may well be
// relative.
bool isDiskWait(long call, const std::string& on)
{
    // Devices, the kernel's own files, pipes and sockets ("pipe:[..]") are not the disk.
    const bool special = startsWith(on, "/dev/") || startsWith(on, "/proc/") || startsWith(on, "/sys/") ||
                         startsWith(on, "/memfd:") || (!on.empty() && on[0] != '/' && operandOf(call).fd >= 0);
    // An unknown target still counts as the disk here, as with sync, which names nothing.
    if (isFileSystemCall(call))
        return !special;
    // For the remaining descriptor calls the target has to be known. ioctl, flock and fcntl are
    // excluded even on a regular file, since they can wait for a driver or a lock.
    return operandOf(call).fd >= 0 && !on.empty() && !special && call != SYS_ioctl && call != SYS_flock &&
           call != SYS_fcntl;
}

SleepingCall describeSleepingCall(pid_t thread, long call)
{
    long now = -1;
    std::array<unsigned long long, 6> args {};
    SleepingCall result;
    // The caller saw the thread in this call a moment earlier; if it has moved on, the arguments
    // belong to another call and nothing is reported.
    if (!readCall(thread, now, args) || now != call)
        return result;
    const Operand operand = operandOf(call);
    if (operand.fd >= 0) {
        result.on = descriptorTarget(args[std::size_t(operand.fd)]);
    } else if (operand.path >= 0) {
        result.on = pathAt(args[std::size_t(operand.path)]);
        // A rename shows both paths, as in "/a/x -> /a/y".
        if (operand.secondPath >= 0)
            result.on += " -> " + pathAt(args[std::size_t(operand.secondPath)]);
    }
    result.disk = isDiskWait(call, result.on);
    if (result.disk && !result.on.empty()) {
        // A named pipe or a device has a path too, but is not the disk.
        struct stat info {};
        // Going through the proc link reaches the open file even if its name has been removed. For
        // a rename the old path is the one examined.
        const std::string file = operand.fd >= 0 ? "/proc/self/fd/" + std::to_string(args[std::size_t(operand.fd)])
                                                 : result.on.substr(0, result.on.find(" -> "));
        // This can just withdraw the verdict: a pipe at /tmp/p looked like a file by its path and
        // is corrected here, while a failed stat leaves the answer as it was.
        if (::stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
            result.disk = false;
    }
    return result;
}

} // namespace startup
