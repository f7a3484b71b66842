#pragma once
// Keeps a second copy of the program from running on this machine: the first
// instance holds a small named shared-memory segment, a later one that finds it
// held gives up (a segment that no process holds is a crashed one's, and is
// replaced; one that holds another key's tag is another program's). A named system semaphore serialises the check and the creation.
// GUI thread only.

#include <QSharedMemory>
#include <QString>
#include <QSystemSemaphore>

namespace app {

// SHA-1 of the UTF-8 bytes of key followed by those of salt, as 40 lower-case hex digits.
QString hashedKey(const QString& key, const QString& salt);

// The program's key.
extern const char* const halvornInstanceKey;

class SingleInstanceGuard {
public:
    explicit SingleInstanceGuard(const QString& key);
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    // True when this process may run; it then holds the segment for the guard's life.
    bool tryToRun();

private:
    // Creates the segment holding m_tag, which tells it from another
    // program's segment of the same system name.
    bool createTaggedSegment();

    const QString m_key;
    const QString m_memLockKey;
    const QString m_sharedMemKey;
    const QByteArray m_tag;
    QSharedMemory m_sharedMem;
    QSystemSemaphore m_memLock;
};

} // namespace app
