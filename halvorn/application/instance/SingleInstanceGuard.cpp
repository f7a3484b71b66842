#include "application/instance/SingleInstanceGuard.h"

#include <logger/Log.h>

#include <QCryptographicHash>

#include <cstring>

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
      m_tag(QCryptographicHash::hash(m_sharedMemKey.toUtf8(), QCryptographicHash::Sha1).left(segmentSize)),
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
    bool created = createTaggedSegment();
    // The segment's name comes from the key file's place on the disk, so a
    // segment of this name may be one no process holds (a killed instance's,
    // found again when a new key file takes the old one's place) or another
    // program's. Only a holder of a segment tagged with this key is another
    // instance: attaching and detaching removes a segment nobody holds, and
    // it is made again.
    bool anotherInstance = true;
    for (int attempt = 0; !created && m_sharedMem.error() == QSharedMemory::AlreadyExists && attempt < 3; ++attempt) {
        QSharedMemory existing(m_sharedMemKey);
        if (existing.attach(QSharedMemory::ReadOnly)) {
            anotherInstance = existing.size() >= segmentSize &&
                              QByteArray(static_cast<const char*>(existing.constData()), segmentSize) == m_tag;
            existing.detach();
        }
        created = createTaggedSegment();
    }
    m_memLock.release();
    if (!created && !anotherInstance) {
        SYS_LOG(warning) << "The single-instance segment's name is taken by another program's; running without it";
        return true;
    }
    return created;
}

bool SingleInstanceGuard::createTaggedSegment()
{
    if (!m_sharedMem.create(segmentSize))
        return false;
    std::memcpy(m_sharedMem.data(), m_tag.constData(), segmentSize);
    return true;
}

} // namespace app
