/*
 * Finds the registration function in a library loaded at run time and runs it on private copies of
 * two images. A request passes from doregistration to run, which copies the input under the mutex,
 * calls the library without it, then locks again to hand back the result. abandon sets a flag that
 * both locked sections check, so it takes effect before the input is read or before the result is
 * written.
 */
#include "devices/lumora/render/chart/RegistrationWorker.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QMutexLocker>

#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace opengl {

namespace {

// Beyond any sonar frame (beams x range lines); larger requests are refused.
constexpr size_t kMaxPixels = size_t(16384) * 16384 / 4;

QStringList candidates(const QString& library)
{
    QStringList names{library};
    // A name with a slash is taken as a path and tried alone, without the program's directories.
    if (library.contains('/'))
        return names;
    if (QCoreApplication::instance()) {
        const QDir dir(QCoreApplication::applicationDirPath());
        names << dir.filePath(library) << dir.filePath(QStringLiteral("../lib/") + library);
    }
#ifdef HALVORN_REGISTRATION_BUILD_DIR
    // A program run from its build tree.
    names << QDir(QStringLiteral(HALVORN_REGISTRATION_BUILD_DIR)).filePath(library);
#endif
    return names;
}

} // namespace

DftRegistrationEntry resolveRegistrationEntry(const QString& library)
{
    static QMutex mutex;
    static std::map<QString, DftRegistrationEntry> resolved;
    // Kept (and never unloaded: a QLibrary going does not unload) for the life
    // of the process.
    static std::vector<std::unique_ptr<QLibrary>> libraries;
    // Held through the loading as well, so workers created on different threads share one lookup
    // and one entry per name.
    QMutexLocker lock(&mutex);
    auto found = resolved.find(library);
    if (found != resolved.end())
        return found->second;
    for (const QString& name : candidates(library)) {
        auto lib = std::make_unique<QLibrary>(name);
        auto entry = reinterpret_cast<DftRegistrationEntry>(lib->resolve("dftregistration"));
        if (entry) {
            resolved[library] = entry;
            libraries.push_back(std::move(lib));
            return entry;
        }
    }
    return nullptr;
}

QString RegistrationWorker::defaultLibraryName() { return QStringLiteral("dftregistration"); }

RegistrationWorker::RegistrationWorker(const QString& library, QObject* parent)
    : QObject(parent), m_entry(resolveRegistrationEntry(library))
{
}

void RegistrationWorker::abandon()
{
    QMutexLocker lock(&m_mutex);
    m_abandoned = true;
}

bool RegistrationWorker::doregistration(double* pOut, double* pImg1, double* pImg2, int width, int height,
                                        double upscaleFactor, double regError)
{
    const bool success = run(pOut, pImg1, pImg2, width, height, upscaleFactor, regError);
    emit registrationComplete(success);
    return success;
}

bool RegistrationWorker::run(double* pOut, const double* pImg1, const double* pImg2, int width, int height,
                             double upscaleFactor, double regError)
{
    // The product is taken in size_t because two large ints could overflow: 10000 x 10000 is
    // 100,000,000, above the limit of 67,108,864, and is refused.
    if (!m_entry || !pOut || !pImg1 || !pImg2 || width <= 0 || height <= 0 ||
        size_t(width) * size_t(height) > kMaxPixels)
        return false;
    const size_t count = size_t(width) * size_t(height);
    {
        QMutexLocker lock(&m_mutex);
        if (m_abandoned)
            return false;
        m_first.assign(pImg1, pImg1 + count);
        m_second.assign(pImg2, pImg2 + count);
    }
    // The result overwrites m_second, which is also the second input. The mutex is free during
    // this call, so abandon does not have to wait for a long registration.
    if (m_entry(m_second.data(), m_first.data(), m_second.data(), width, height, upscaleFactor, regError) != 0)
        return false;
    // Checked again because abandon may have come during the call. Holding the lock over the copy
    // makes abandon wait for a write under way, so the caller's buffer is untouched after it
    // returns.
    QMutexLocker lock(&m_mutex);
    if (m_abandoned)
        return false;
    std::copy(m_second.begin(), m_second.end(), pOut);
    return true;
}

} // namespace opengl
