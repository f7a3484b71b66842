#pragma once
// The program's file chooser: the forms of Qt's static file dialog functions,
// with the same arguments and results, asked through one QFileDialog that
// lives for the program's run. Qt's file dialog saves its history, folder and
// view into Qt's own settings file, synced to the disk, when it is destroyed;
// a dialog made and destroyed for each question would make that wait on the
// GUI thread after every answer. The kept dialog is reconfigured for each
// question, shown modal over the parent, hidden after the answer, and
// destroyed only when the application is about to quit (or as the
// QApplication goes), so its state still reaches the next run.
//
// GUI thread only.

#include <QFileDialog>
#include <QString>
#include <QStringList>

namespace filechooser {

QString openFileName(QWidget* parent, const QString& caption = QString(), const QString& folder = QString(),
                     const QString& filter = QString(), QString* selectedFilter = nullptr,
                     QFileDialog::Options options = QFileDialog::Options());
QStringList openFileNames(QWidget* parent, const QString& caption = QString(), const QString& folder = QString(),
                          const QString& filter = QString(), QString* selectedFilter = nullptr,
                          QFileDialog::Options options = QFileDialog::Options());
QString saveFileName(QWidget* parent, const QString& caption = QString(), const QString& folder = QString(),
                     const QString& filter = QString(), QString* selectedFilter = nullptr,
                     QFileDialog::Options options = QFileDialog::Options());
QString existingDirectory(QWidget* parent, const QString& caption = QString(), const QString& folder = QString(),
                          QFileDialog::Options options = QFileDialog::ShowDirsOnly);

// One question with what the static forms do not carry: the view mode, and
// the folder the user ended in. `folder` may name a file in it, which is then
// proposed.
struct Question {
    QString caption;
    QString folder;
    QString filter;
    QString selectedFilter;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    QFileDialog::ViewMode viewMode = QFileDialog::List;
    QFileDialog::Options options;
};

struct Answer {
    bool accepted = false;
    QStringList files;
    QString folder;   // the folder shown when the user answered
    QString selectedFilter;
};

Answer ask(QWidget* parent, const Question& question);

// Whether the dialog is kept between questions (the default). Off, each
// answer destroys it, as a dialog of its own per question would be; tests use
// this to show what keeping it spares.
void setKeptBetweenQuestions(bool kept);

}   // namespace filechooser
