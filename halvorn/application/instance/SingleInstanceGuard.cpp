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
    if (!m_sharedMem.isAttached()) {
        m_memLock.acquire();
        const bool anotherHoldsIt = m_sharedMem.attach();
        if (anotherHoldsIt)
            m_sharedMem.detach();
        m_memLock.release();
        if (anotherHoldsIt)
            return false;
    }
    m_memLock.acquire();
    const bool created = m_sharedMem.create(segmentSize);
    m_memLock.release();
    if (created)
        return true;
    m_memLock.acquire();
    if (m_sharedMem.isAttached())
        m_sharedMem.detach();
    m_memLock.release();
    return false;
}

} // namespace app
