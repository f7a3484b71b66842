/*
 * Turns a port name into the path of a Unix-domain socket and readies its folder.
 * resolveSocketPath drives the rest: it reduces the name to a leaf, joins that to the per-user
 * folder, checks the length and only then touches the disk. Nothing is cached, so a changed
 * environment counts from the next call on.
 */
#include "pipe/PipeName.h"

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <strings.h>

namespace rdx::pipe {

namespace {

constexpr char LocalPipePrefix[] = "\\\\.\\pipe\\";
constexpr std::size_t LocalPipePrefixLength = sizeof(LocalPipePrefix) - 1;

} // namespace

std::string socketDirectory()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/')
        return std::string(runtime) + "/halvorn";
    return "/tmp/halvorn-" + std::to_string(::geteuid());
}

std::string leafName(const std::string& portName)
{
    std::string leaf = portName;
    // Windows treats the namespace part of the path without regard to case.
    if (portName.size() >= LocalPipePrefixLength
        && ::strncasecmp(portName.c_str(), LocalPipePrefix, LocalPipePrefixLength) == 0)
        leaf = portName.substr(LocalPipePrefixLength);
    // A slash or ".." would lead to a place outside the private folder.
    if (leaf.empty() || leaf == "." || leaf == ".." || leaf.find('/') != std::string::npos)
        return {};
    return leaf;
}

int preparePrivateDirectory(const std::string& directory)
{
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST)
        return errno;
    // lstat does not follow a symbolic link, so a link to a directory ends in ENOTDIR below.
    struct stat info {};
    if (::lstat(directory.c_str(), &info) != 0)
        return errno;
    if (!S_ISDIR(info.st_mode))
        return ENOTDIR;
    if (info.st_uid != ::geteuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return EACCES;
    return 0;
}

int resolveSocketPath(const std::string& portName, std::string& path)
{
    const std::string leaf = leafName(portName);
    if (leaf.empty())
        return EINVAL;
    const std::string directory = socketDirectory();
    const std::string candidate = directory + "/" + leaf;
    // An equal length is refused too, because the terminating zero needs a byte.
    if (candidate.size() >= sizeof(sockaddr_un::sun_path))
        return ENAMETOOLONG;
    if (int error = preparePrivateDirectory(directory))
        return error;
    path = candidate;
    return 0;
}

} // namespace rdx::pipe
