/*
 * Turns a list of recording paths into one log line for each folder and a single non-modal warning
 * box. The folders are logged at once; the box comes up directly over a visible window, or is left
 * to an event filter that waits for the window's first show. Log and box both take their folders
 * from foldersOf, so they agree in content and order.
 */
#include "logger/InterruptedRecordingNotice.h"

#include <logger/Log.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace gui {

namespace {

// The macro only marks the text for the translation tools. showNotice translates it at run time
// and must use the same context, "LoggerController".
const char* const kTitle = QT_TRANSLATE_NOOP("LoggerController", "Interrupted Recording");

// Runs a task once, when the watched widget is first shown.
class OnFirstShow : public QObject {
public:
    // The widget is the parent, so a window destroyed without being shown takes the filter and its
    // task along.
    OnFirstShow(QWidget& widget, std::function<void()> task) : QObject(&widget), m_task(std::move(task))
    {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && m_task) {
            watched->removeEventFilter(this);
            // After the show has run its course: the message goes over a mapped window.
            QMetaObject::invokeMethod(
                this, [this, task = std::move(m_task)] { task(); deleteLater(); }, Qt::QueuedConnection);
            // A moved-from std::function is in an unspecified state; setting it to null makes the
            // test above fail for a further show event.
            m_task = nullptr;
        }
        // False lets the event go on to the widget.
        return false;
    }

private:
    std::function<void()> m_task;
};

void showNotice(QWidget& window, const QStringList& files)
{
    auto* box = new QMessageBox(QMessageBox::Warning,
                                QCoreApplication::translate("LoggerController", kTitle),
                                interruptedRecordingText(files), QMessageBox::Ok, &window);
    box->setTextFormat(Qt::RichText);
    box->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // Nobody keeps a pointer to the box: it deletes itself when closed, or goes with its parent
    // window.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

} // namespace

QStringList foldersOf(const QStringList& files)
{
    QStringList folders;
    // "/d/rec/a.dat" and the folder entry "/d/rec/" both come out as "/d/rec", since cleanPath
    // drops the closing slash, and so give one folder.
    for (const QString& file : files) {
        // A recording stopped before it named a file is entered by its folder.
        const QString folder = QDir::cleanPath(file.endsWith(QLatin1Char('/')) ? file : QFileInfo(file).path());
        if (!folders.contains(folder))
            folders << folder;
    }
    return folders;
}

QString interruptedRecordingText(const QStringList& files)
{
    QString links;
    for (const QString& folder : foldersOf(files))
        links += QStringLiteral("<br><a href=\"file:///%1\">%2</a>").arg(folder, folder.toHtmlEscaped());
    return QCoreApplication::translate("LoggerController",
                                       "The program did not close properly while it was recording. What the "
                                       "recording had written is kept, as it was left, in:") +
           QStringLiteral("<br>") + links + QStringLiteral("<br><br>") +
           QCoreApplication::translate("LoggerController", "Its files can be opened for replay as they are.");
}

void tellOfInterruptedRecordings(QWidget& window, const QStringList& files)
{
    if (files.isEmpty()) {
        SYS_LOG(info) << "No recording was interrupted by the previous run's end";
        return;
    }
    for (const QString& folder : foldersOf(files))
        SYS_LOG(warning) << "Interrupted recording kept in " << folder.toStdString();
    if (window.isVisible()) {
        showNotice(window, files);
        return;
    }
    // The task may run long after this call returns, so it holds a guarded pointer to the window
    // and its own copy of the list.
    QPointer<QWidget> target(&window);
    new OnFirstShow(window, [target, files] {
        if (target)
            showNotice(*target, files);
    });
}

} // namespace gui
