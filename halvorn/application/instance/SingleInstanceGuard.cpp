#include "application/instance/SingleInstanceGuard.h"

#include <QCryptographicHash>

namespace app {

const char* const halvornInstanceKey = "Global\\{B5D47D64-F5F9-46e3-AFB8-EC34D0F863F1}";

namespace {
constexpr int segmentSize = 8;
} // namespace

QString hashedKey(const QString& key, const QString& salt)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(key.toUtf8());
    hash.addData(salt.toUtf8());
    return QString::fromLatin1(hash.result().toHex());
}

SingleInstanceGuard::SingleInstanceGuard(const QString& key)
    : m_key(key),
      m_memLockKey(hashedKey(key, QStringLiteral("_memLockKey"))),
      m_sharedMemKey(hashedKey(key, QStringLiteral("_sharedmemKey"))),
      m_sharedMem(m_sharedMemKey),
      m_memLock(m_memLockKey, 1, QSystemSemaphore::Open)
{
    // Attaching and detaching once removes a segment that an instance which
    // crashed left behind, on systems that keep such segments.
    m_memLock.acquire();
    {
        QSharedMemory leftOver(m_sharedMemKey);
        leftOver.attach();
    }
    m_memLock.release();
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    m_memLock.acquire();
    if (m_sharedMem.isAttached())
        m_sharedMem.detach();
    m_memLock.release();
}

bool SingleInstanceGuard::tryToRun()
{
    if (m_sharedMem.isAttached())
        return true;
    m_memLock.acquire();
    bool created = m_sharedMem.create(segmentSize);
    // A segment of this key may exist that no process holds: one a killed
    // instance left after its key file went, under a key a new key file
    // shares. Only an attached holder is another instance: attaching and
    // detaching removes a segment nobody holds, and it is made again.
    for (int attempt = 0; !created && m_sharedMem.error() == QSharedMemory::AlreadyExists && attempt < 3; ++attempt) {
        QSharedMemory leftOver(m_sharedMemKey);
        if (leftOver.attach())
            leftOver.detach();
        created = m_sharedMem.create(segmentSize);
    }
    m_memLock.release();
    return created;
}

} // namespace app
