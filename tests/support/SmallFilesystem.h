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

    // Full in one step: shrinks the file system to what it holds now, so the
    // next write that needs a new page is refused, and no look at its space
    // meanwhile sees a figure between roomy and full (as a file written to
    // the end would show, page by page). Throws std::runtime_error when it
    // cannot.
    void fillNow();
    // Back to the size it was made with.
    void makeRoom();

private:
    void resize(const std::string& size);

    std::string m_folder;
    std::string m_size;
};

} // namespace testsupport
