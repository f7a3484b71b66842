#pragma once
// Limits the size of any file this process writes while the object lives
// (RLIMIT_FSIZE), so a write past it fails as on a full disk, for whoever runs
// the test, root included. The signal such a write raises is ignored meanwhile:
// the write returns its error instead.

#include <sys/resource.h>

#include <csignal>

namespace apptest {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_before);
        m_signalBefore = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limited {bytes, m_before.rlim_max};
        m_applied = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signalBefore);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool applied() const { return m_applied; }

private:
    rlimit m_before {};
    void (*m_signalBefore)(int) = SIG_DFL;
    bool m_applied = false;
};

} // namespace apptest
