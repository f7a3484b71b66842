#pragma once
// The worker through which an imaging sonar aligns each new frame with the
// previous one: it calls the registration library, loaded by name at run
// time, and answers every request with registrationComplete, false when the
// library or its entry point is missing, so the caller's busy flag always
// clears. It runs on a thread of its own (RegistrationThread).
//
// The library works on the worker's own copies of the two images; the result
// is written back into the caller's buffer under a lock, and not at all once
// the worker has been abandoned, so a registration that outlives its sonar
// never writes into freed memory.

#include "registration/dftregistration.h"

#include <QMutex>
#include <QObject>
#include <QString>

#include <vector>

namespace opengl {

class RegistrationWorker : public QObject {
    Q_OBJECT
public:
    // The library's name without prefix or suffix ("dftregistration"), or a
    // path to it.
    static QString defaultLibraryName();

    explicit RegistrationWorker(const QString& library = defaultLibraryName(), QObject* parent = nullptr);

    bool hasEntry() const { return m_entry != nullptr; }
    // From then on no result reaches the caller's buffers. Any thread.
    void abandon();

public slots:
    bool doregistration(double* pOut, double* pImg1, double* pImg2, int width, int height, double upscaleFactor,
                        double regError);

signals:
    void registrationComplete(bool success);

private:
    bool run(double* pOut, const double* pImg1, const double* pImg2, int width, int height, double upscaleFactor,
             double regError);

    DftRegistrationEntry m_entry = nullptr;
    QMutex m_mutex;   // guards m_abandoned and every access to the caller's buffers
    bool m_abandoned = false;
    std::vector<double> m_first;
    std::vector<double> m_second;
};

// The entry point of the named library, resolved once per process and kept;
// nullptr (and a later call tries again) when it cannot be found.
DftRegistrationEntry resolveRegistrationEntry(const QString& library);

} // namespace opengl
