/*
 * Asks file questions through a single dialog that is created on first need and reused. The
 * static-style functions pack their arguments into a Question, ask() configures the dialog, runs
 * it and reads the Answer, and the result is cut down to file names. Because the dialog outlives a
 * question, each setting that the last one may have changed is written again before it is shown.
 * While it asks, it belongs to the caller's parent widget; between questions it has no parent.
 */
#include "application/widgets/FileChooser.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QThread>

namespace filechooser {
namespace {

// The library's one instance: the kept dialog.
struct KeptDialog {
    // Becomes null by itself when the dialog is destroyed, be it by its parent, at quit or after
    // an answer. keptDialog() then builds a new one.
    QPointer<QFileDialog> dialog;
    bool keptBetweenQuestions = true;
    bool cleanupRegistered = false;
};

KeptDialog& kept()
{
    static KeptDialog instance;
    return instance;
}

// May run twice, once on aboutToQuit and once as a post routine. The second run finds a null
// pointer, and deleting null does nothing.
void destroyKeptDialog()
{
    // Qt saves the dialog's state here; the program is leaving.
    delete kept().dialog.data();
}

QFileDialog& keptDialog()
{
    KeptDialog& state = kept();
    Q_ASSERT(QThread::currentThread() == qApp->thread());
    if (!state.dialog) {
        state.dialog = new QFileDialog(nullptr);
        state.dialog->setObjectName(QStringLiteral("programFileChooser"));
        // The dialog is the context object, so the connection ends with it and a new dialog needs
        // its own. The post routine is tied to no dialog and is therefore registered just once.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, state.dialog.data(), &destroyKeptDialog);
        if (!state.cleanupRegistered) {
            // When the QApplication goes without an event loop's quit (tests),
            // before its widgets go.
            qAddPostRoutine(&destroyKeptDialog);
            state.cleanupRegistered = true;
        }
    }
    return *state.dialog;
}

// As Qt's own dialog reads its folder argument: a folder, or a file proposed
// in its folder; nothing keeps the folder last shown.
void placeAt(QFileDialog& dialog, const QString& folder)
{
    // Drops the name proposed by the previous question, which the kept dialog would still show.
    dialog.selectFile(QString());
    if (folder.isEmpty())
        return;
    const QFileInfo info(folder);
    if (info.isDir()) {
        dialog.setDirectory(info.absoluteFilePath());
        return;
    }
    // "/data/new.txt" opens /data with new.txt proposed, whether or not the file exists. If /data
    // is missing, the folder last shown stays, but the name is still proposed. A folder that does
    // not exist yet is treated the same way, as a file name in the folder above it.
    if (info.absoluteDir().exists())
        dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.fileName());
}

// The order matters in two places: the options come first, as they can decide whether a native
// dialog is used, and the filter list must be in place before one of its entries can be selected.
void configure(QFileDialog& dialog, const Question& question)
{
    dialog.setOptions(question.options);
    dialog.setWindowTitle(question.caption);
    dialog.setFileMode(question.fileMode);
    dialog.setAcceptMode(question.acceptMode);
    dialog.setViewMode(question.viewMode);
    dialog.setDefaultSuffix(QString());
    dialog.setNameFilter(question.filter);
    placeAt(dialog, question.folder);
    if (!question.selectedFilter.isEmpty())
        dialog.selectNameFilter(question.selectedFilter);
}

}   // namespace

Answer ask(QWidget* parent, const Question& question)
{
    QFileDialog& dialog = keptDialog();
    // exec() runs an event loop, in which the parent, and with it the dialog, can be destroyed.
    // The reference would then dangle, so the guard is checked before the dialog is touched again.
    QPointer<QFileDialog> guard(&dialog);
    // The flags are passed along because setParent() without them would clear the window type and
    // embed the dialog in the parent.
    dialog.setParent(parent, dialog.windowFlags());
    dialog.setWindowModality(Qt::ApplicationModal);
    configure(dialog, question);
    Answer answer;
    answer.accepted = dialog.exec() == QDialog::Accepted;
    if (!guard)   // its parent went while it asked
        return answer;
    if (answer.accepted)
        answer.files = dialog.selectedFiles();
    // Folder and filter are reported after a cancelled question too; files are filled in only
    // after an accepted one.
    answer.folder = dialog.directory().absolutePath();
    answer.selectedFilter = dialog.selectedNameFilter();
    dialog.hide();
    // Without this the dialog would be destroyed together with the parent of the last question.
    dialog.setParent(nullptr, dialog.windowFlags());
    if (!kept().keptBetweenQuestions)
        delete &dialog;
    return answer;
}

namespace {

Question staticQuestion(const QString& caption, const QString& folder, const QString& filter,
                        const QString* selectedFilter, QFileDialog::Options options, QFileDialog::FileMode mode,
                        QFileDialog::AcceptMode acceptMode)
{
    Question question;
    question.caption = caption;
    question.folder = folder;
    question.filter = filter;
    // The caller's string is input first: its text chooses the filter shown at the start. Null
    // means no preference.
    if (selectedFilter)
        question.selectedFilter = *selectedFilter;
    question.fileMode = mode;
    question.acceptMode = acceptMode;
    question.options = options;
    return question;
}

// A cancelled question gives an empty list and leaves the caller's selectedFilter untouched. The
// single-name functions take value(0) of the list, which is an empty string when the list is
// empty.
QStringList answered(QWidget* parent, const Question& question, QString* selectedFilter)
{
    const Answer answer = ask(parent, question);
    if (!answer.accepted)
        return {};
    if (selectedFilter)
        *selectedFilter = answer.selectedFilter;
    return answer.files;
}

}   // namespace

QString openFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                     QString* selectedFilter, QFileDialog::Options options)
{
    return answered(parent,
                    staticQuestion(caption, folder, filter, selectedFilter, options, QFileDialog::ExistingFile,
                                   QFileDialog::AcceptOpen),
                    selectedFilter)
        .value(0);
}

QStringList openFileNames(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                          QString* selectedFilter, QFileDialog::Options options)
{
    return answered(parent,
                    staticQuestion(caption, folder, filter, selectedFilter, options, QFileDialog::ExistingFiles,
                                   QFileDialog::AcceptOpen),
                    selectedFilter);
}

QString saveFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                     QString* selectedFilter, QFileDialog::Options options)
{
    return answered(parent,
                    staticQuestion(caption, folder, filter, selectedFilter, options, QFileDialog::AnyFile,
                                   QFileDialog::AcceptSave),
                    selectedFilter)
        .value(0);
}

QString existingDirectory(QWidget* parent, const QString& caption, const QString& folder,
                          QFileDialog::Options options)
{
    // No filter is passed in or handed back, since folders are chosen here, not files.
    return answered(parent,
                    staticQuestion(caption, folder, QString(), nullptr, options, QFileDialog::Directory,
                                   QFileDialog::AcceptOpen),
                    nullptr)
        .value(0);
}

void setKeptBetweenQuestions(bool keptBetween)
{
    // Turning it off also destroys a dialog kept from earlier, so the next question starts with a
    // new one.
    kept().keptBetweenQuestions = keptBetween;
    if (!keptBetween)
        delete kept().dialog.data();
}

}   // namespace filechooser
