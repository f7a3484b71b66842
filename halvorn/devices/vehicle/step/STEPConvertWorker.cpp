/*
 * Starts the converter, then looks at it in short waits until it ends, is cancelled or runs out of
 * time, and emits finished exactly once for each convert() call. convert() blocks its thread for
 * the whole conversion, so a cancel travels through the shared atomic flag and not as a queued
 * call. What the converter wrote is passed on through progress before finished is emitted.
 */
#include "devices/vehicle/step/STEPConvertWorker.h"

#include <QDeadlineTimer>
#include <QProcess>

namespace gui {

namespace {

constexpr int kLookMs = 100;

} // namespace

STEPConvertWorker::STEPConvertWorker(std::string stepFile, QString program, int timeLimitMs)
    : m_stepFile(std::move(stepFile)), m_program(std::move(program)), m_timeLimitMs(timeLimitMs)
{
    // Queued connections copy the arguments of finished, which needs the type registered under
    // this name.
    qRegisterMetaType<gui::STEPConvertWorker::Outcome>("gui::STEPConvertWorker::Outcome");
}

STEPConvertWorker::~STEPConvertWorker()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(-1);
    }
}

void STEPConvertWorker::convert()
{
    const QStringList arguments{QStringLiteral("-i"), QString::fromStdString(m_stepFile), QStringLiteral("-l"),
                                QStringLiteral("1.0")};
    // Created here and not in the constructor, so the process belongs to the thread that runs
    // convert().
    m_process = std::make_unique<QProcess>();
    connect(m_process.get(), &QProcess::readyReadStandardOutput, this, &STEPConvertWorker::readyReadStandardOutput);
    connect(m_process.get(), &QProcess::readyReadStandardError, this, &STEPConvertWorker::readyReadStandardError);
    // The program and the file go as separate arguments: no shell sees them.
    m_process->start(m_program, arguments, QIODevice::ReadWrite);
    if (!m_process->waitForStarted(-1)) {
        emit progress(QStringLiteral("The converter %1 could not be started: %2")
                          .arg(m_program, m_process->errorString()));
        emit finished(false, Outcome::NotStarted, -1);
        return;
    }
    const QDeadlineTimer deadline(m_timeLimitMs);
    Outcome outcome = Outcome::Failed;
    bool ended = false;
    while (!ended) {
        ended = m_process->waitForFinished(kLookMs);
        if (ended)
            break;
        if (*m_cancelled || deadline.hasExpired()) {
            // A cancel wins when the deadline has passed as well; a converter that ended within
            // the wait is judged by its exit code even if the flag is set.
            outcome = *m_cancelled ? Outcome::Cancelled : Outcome::TimedOut;
            m_process->kill();
            m_process->waitForFinished(-1);
            break;
        }
    }
    // Picks up what arrived since the last signal, so no output follows finished.
    readyReadStandardOutput();
    readyReadStandardError();
    if (!ended) {
        emit finished(false, outcome, -1);
        return;
    }
    const bool normal = m_process->exitStatus() == QProcess::NormalExit;
    // The exit code means nothing after a crash, so -1 stands in for it.
    const int code = normal ? m_process->exitCode() : -1;
    const bool success = normal && code == 0;
    emit finished(success, success ? Outcome::Converted : Outcome::Failed, code);
}

void STEPConvertWorker::readyReadStandardOutput()
{
    if (!m_process)
        return;
    const QByteArray bytes = m_process->readAllStandardOutput();
    if (!bytes.isEmpty())
        emit progress(QString::fromLocal8Bit(bytes));
}

void STEPConvertWorker::readyReadStandardError()
{
    if (!m_process)
        return;
    const QByteArray bytes = m_process->readAllStandardError();
    if (!bytes.isEmpty())
        emit progress(QString::fromLocal8Bit(bytes));
}

} // namespace gui
