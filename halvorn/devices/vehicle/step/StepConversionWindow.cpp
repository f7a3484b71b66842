/*
 * Gives each file a worker and a thread, and keeps a Run for it from convert() until the worker's
 * finished signal arrives on the GUI thread. The workers' signals come queued, so the list, the
 * title and m_runs are touched by the GUI thread alone. Cancelling goes the other way, through the
 * flag each Run shares with its worker. The spinner timer and the Cancel button are switched on by
 * a new conversion and off when the last Run is gone.
 */
#include "devices/vehicle/step/StepConversionWindow.h"

#include "application/project/Notification.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>

namespace gui {

namespace {

// The trailing space is the spinner's place: each tick replaces it by a frame.
const QString kTitle = QStringLiteral("STEP file conversion... ");
constexpr char16_t kFrames[10] = {0x280B, 0x2819, 0x2839, 0x2838, 0x283C, 0x2834, 0x2826, 0x2827, 0x2807, 0x280F};

} // namespace

// Wraps negative indexes too: -1 gives (-1 + 10) % 10 = 9, the last frame.
QChar StepConversionWindow::spinnerFrame(int index) { return QChar(kFrames[((index % 10) + 10) % 10]); }

StepConversionWindow::StepConversionWindow(Settings settings, QWidget* parent)
    : QWidget(parent, Qt::Window), m_settings(std::move(settings))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MainWidget"));
    resize(480, 640);
    setWindowTitle(QStringLiteral("STEP file conversion"));
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(m_list);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("pushButton_Cancel"));
    m_cancel->setEnabled(false);
    layout->addWidget(m_cancel);
    connect(m_cancel, &QPushButton::clicked, this, &StepConversionWindow::onCancel);
    m_spinner.setInterval(kSpinnerMs);
    connect(&m_spinner, &QTimer::timeout, this, &StepConversionWindow::onSTEPConvertTimeout);
}

StepConversionWindow::~StepConversionWindow()
{
    // All flags are set before the first wait, so the converters wind down together and not one
    // after another.
    for (const Run& run : m_runs)
        *run.cancelled = true;
    for (const Run& run : m_runs) {
        // Called directly, because the worker's finished reaches quit() through the GUI thread's
        // event loop, which stands still during wait().
        run.thread->quit();
        run.thread->wait();
    }
}

void StepConversionWindow::convert(const QString& stepFile)
{
    m_list->clear();
    m_frame = 0;
    setWindowTitle(kTitle);
    m_list->addItem(QStringLiteral("Processing '") + stepFile + QStringLiteral("'"));
    show();

    auto* thread = new QThread;
    auto* worker = new STEPConvertWorker(stepFile.toStdString(), m_settings.converter, m_settings.timeLimitMs);
    worker->moveToThread(thread);
    connect(worker, &STEPConvertWorker::progress, this, &StepConversionWindow::onSTEPConvertProgress,
            Qt::QueuedConnection);
    // The capture raises m_lastRun once, so the Run stored below carries the same number: the
    // first conversion has id 1 in both places.
    connect(
        worker, &STEPConvertWorker::finished, this,
        [this, id = ++m_lastRun](bool result, STEPConvertWorker::Outcome outcome, int exitCode) {
            onSTEPConvertComplete(id, result, outcome, exitCode);
        },
        Qt::QueuedConnection);
    connect(thread, &QThread::started, worker, &STEPConvertWorker::convert);
    connect(worker, &STEPConvertWorker::finished, thread, &QThread::quit);
    connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // The flag is taken before the thread starts, while the worker surely exists.
    m_runs.push_back({m_lastRun, worker->cancelFlag(), thread, stepFile});
    thread->start();
    m_cancel->setEnabled(true);
    m_spinner.start();
}

void StepConversionWindow::onSTEPConvertProgress(QString output)
{
    // Each chunk read becomes one item, even when it holds several lines.
    m_list->addItem(output.trimmed());
    m_list->scrollToBottom();
}

void StepConversionWindow::onSTEPConvertComplete(quint64 id, bool result, STEPConvertWorker::Outcome outcome,
                                                 int exitCode)
{
    const auto run = std::find_if(m_runs.begin(), m_runs.end(), [id](const Run& r) { return r.id == id; });
    if (run == m_runs.end())
        return;
    // Copied first, since erase() invalidates run.
    const QString stepFile = run->stepFile;
    // The worker and its thread delete themselves once the thread's loop has ended.
    m_runs.erase(run);
    setWindowTitle(kTitle);
    // The title spins on while another conversion still runs.
    if (m_runs.empty()) {
        m_spinner.stop();
        m_cancel->setEnabled(false);
    }
    switch (outcome) {
    case STEPConvertWorker::Outcome::Converted:
        m_list->addItem(QStringLiteral("...complete"));
        break;
    case STEPConvertWorker::Outcome::NotStarted:
        m_list->addItem(QStringLiteral("...failed: the converter could not be started"));
        break;
    // The limit is shown in seconds: 1500 ms reads as 1.5 s.
    case STEPConvertWorker::Outcome::TimedOut:
        m_list->addItem(QStringLiteral("...failed: the converter did not finish within %1 s")
                            .arg(m_settings.timeLimitMs / 1000.0));
        break;
    case STEPConvertWorker::Outcome::Cancelled:
        m_list->addItem(QStringLiteral("...cancelled"));
        break;
    case STEPConvertWorker::Outcome::Failed:
        // The worker reports -1 for a crash; an exit code of 3 gives "...failed with exit code 3".
        m_list->addItem(exitCode >= 0 ? QStringLiteral("...failed with exit code %1").arg(exitCode)
                                      : QStringLiteral("...failed: the converter crashed"));
        break;
    }
    m_list->scrollToBottom();
    if (result) {
        const QUrl folder = QUrl::fromLocalFile(QFileInfo(stepFile).absolutePath());
        if (m_settings.openFolder)
            m_settings.openFolder(folder);
        else
            QDesktopServices::openUrl(folder);
    }
    emit conversionEnded(result);
}

void StepConversionWindow::onSTEPConvertTimeout()
{
    setWindowTitle(kTitle.left(kTitle.size() - 1) + spinnerFrame(m_frame));
    m_frame = (m_frame + 1) % 10;
    // The main window's status shows the spinning title too.
    postNotification(information, windowTitle(), -1);
}

void StepConversionWindow::onCancel()
{
    // Only raises the flags: each run stays in m_runs, and the button stays enabled, until the
    // workers report their ends.
    for (const Run& run : m_runs)
        *run.cancelled = true;
}

} // namespace gui
