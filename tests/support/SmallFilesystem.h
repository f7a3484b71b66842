#pragma once
// A tmpfs of a given size mounted on a folder, in a mount namespace of the
// calling process's own, for tests of what happens when a disk fills up. The
// process's children see it too; nothing outside the process does. The
// namespace can only be made while the process has a single thread, so make
// it before anything starts one. Needs root, or a user namespace of the
// test's own (as the network-namespace runner makes without root).

#include <string>

namespace testsupport {

class SmallFilesystem {
public:
    // `size` as tmpfs takes it ("3m"). Throws std::runtime_error when it cannot.
    SmallFilesystem(const std::string& folder, const std::string& size);
    ~SmallFilesystem();
    SmallFilesystem(const SmallFilesystem&) = delete;
    SmallFilesystem& operator=(const SmallFilesystem&) = delete;

private:
    std::string m_folder;
};

} // namespace testsupport
