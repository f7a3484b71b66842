#include "devices/vehicle/step/StepConversionWindow.h"

#include "application/project/Notification.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace gui {

namespace {

const QString kTitle = QStringLiteral("STEP file conversion... ");
constexpr char16_t kFrames[10] = {0x280B, 0x2819, 0x2839, 0x2838, 0x283C, 0x2834, 0x2826, 0x2827, 0x2807, 0x280F};

} // namespace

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
    if (m_worker)
        m_worker->cancel();
    if (m_thread) {
        m_thread->quit();
        m_thread->wait();
    }
}

bool StepConversionWindow::convert(const QString& stepFile)
{
    if (m_worker)
        return false;
    m_stepFile = stepFile;
    m_list->clear();
    m_frame = 0;
    setWindowTitle(kTitle);
    m_list->addItem(QStringLiteral("Processing '") + stepFile + QStringLiteral("'"));
    show();

    m_thread = new QThread;
    m_worker = new STEPConvertWorker(stepFile.toStdString(), m_settings.converter, m_settings.timeLimitMs);
    m_worker->moveToThread(m_thread);
    connect(m_worker, &STEPConvertWorker::progress, this, &StepConversionWindow::onSTEPConvertProgress,
            Qt::QueuedConnection);
    connect(m_worker, &STEPConvertWorker::finished, this, &StepConversionWindow::onSTEPConvertComplete,
            Qt::QueuedConnection);
    connect(m_thread, &QThread::started, m_worker, &STEPConvertWorker::convert);
    connect(m_worker, &STEPConvertWorker::finished, m_thread, &QThread::quit);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    m_thread->start();
    m_cancel->setEnabled(true);
    m_spinner.start();
    return true;
}

void StepConversionWindow::onSTEPConvertProgress(QString output)
{
    m_list->addItem(output.trimmed());
    m_list->scrollToBottom();
}

void StepConversionWindow::onSTEPConvertComplete(bool result, STEPConvertWorker::Outcome outcome, int exitCode)
{
    m_spinner.stop();
    m_cancel->setEnabled(false);
    setWindowTitle(kTitle);
    // The worker and its thread delete themselves once the thread's loop has ended.
    m_worker = nullptr;
    m_thread = nullptr;
    switch (outcome) {
    case STEPConvertWorker::Outcome::Converted:
        m_list->addItem(QStringLiteral("...complete"));
        break;
    case STEPConvertWorker::Outcome::NotStarted:
        m_list->addItem(QStringLiteral("...failed: the converter could not be started"));
        break;
    case STEPConvertWorker::Outcome::TimedOut:
        m_list->addItem(QStringLiteral("...failed: the converter did not finish within %1 s")
                            .arg(m_settings.timeLimitMs / 1000.0));
        break;
    case STEPConvertWorker::Outcome::Cancelled:
        m_list->addItem(QStringLiteral("...cancelled"));
        break;
    case STEPConvertWorker::Outcome::Failed:
        m_list->addItem(exitCode >= 0 ? QStringLiteral("...failed with exit code %1").arg(exitCode)
                                      : QStringLiteral("...failed: the converter crashed"));
        break;
    }
    m_list->scrollToBottom();
    if (result) {
        const QUrl folder = QUrl::fromLocalFile(QFileInfo(m_stepFile).absolutePath());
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
    if (m_worker)
        m_worker->cancel();
}

} // namespace gui
