#pragma once
// Where a named pipe lives: "\\.\pipe\NAME" (or a bare NAME) is the
// Unix-domain socket NAME in a private per-user folder.

#include <cstdint>
#include <string>

namespace rdx::pipe {

// $XDG_RUNTIME_DIR/halvorn, or /tmp/halvorn-<uid> when XDG_RUNTIME_DIR is
// unset or not an absolute path.
std::string socketDirectory();

// The pipe's own name with the "\\.\pipe\" prefix removed; empty when the
// name is unusable (empty, contains '/', "." or "..").
std::string leafName(const std::string& portName);

// Creates the folder with mode 0700 when missing, then insists that it is a
// real directory owned by us and closed to everyone else.
// Returns 0 or an errno value.
int preparePrivateDirectory(const std::string& directory);

// The socket path for portName, with its folder prepared. Returns 0 or an
// errno value (EINVAL for an unusable name).
int resolveSocketPath(const std::string& portName, std::string& path);

} // namespace rdx::pipe
