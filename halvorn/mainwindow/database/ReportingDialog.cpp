/*
 * Reads the report's column titles on the worker as soon as the dialog is built, offers them as a
 * checklist, and on request reads the chosen columns and opens a results window. Columns travel as
 * row numbers of the list, which are also their places in the database's own column list.
 * m_pending counts the jobs under way and changes on the GUI thread, and the report button stays
 * off while there is nothing to choose or a read is running.
 */
#include "mainwindow/database/ReportingDialog.h"

#include "mainwindow/database/DatabaseAsks.h"
#include "mainwindow/database/ReportingResultsDialog.h"
#include "mainwindow/database/TargetDatabaseReads.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace targetdb {

namespace {

QString reportText(const std::string& s) { return QString::fromStdString(s); }

} // namespace

ReportingDialog::ReportingDialog(const tracking::odbc::OdbcSettings& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("ReportingDialog"));
    setWindowTitle(tr("Target Database Report"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Columns"), this));
    m_columns = new QListWidget(this);
    m_columns->setObjectName(QStringLiteral("listWidget_columns"));
    layout->addWidget(m_columns);
    m_status = new QLabel(tr("Opening %1...").arg(reportText(settings.databaseName)), this);
    m_status->setObjectName(QStringLiteral("label_status"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_report = buttons->addButton(tr("Show Report"), QDialogButtonBox::ActionRole);
    m_report->setObjectName(QStringLiteral("pushButton_report"));
    // Enabled by showColumns; if the database cannot be opened it stays off, and the dialog can
    // just be closed.
    m_report->setEnabled(false);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_report, &QPushButton::clicked, this, &ReportingDialog::showReport);

    ++m_pending;
    // The job holds its own copy of the settings, since the dialog may be closed and deleted while
    // the job is still running.
    m_worker.run<ReportColumns>([settings] { return readReportColumns(settings); },
                                [this](ReportColumns answer) {
                                    --m_pending;
                                    if (answer.opened) {
                                        showColumns(answer.titles);
                                        return;
                                    }
                                    // A missing database gets its own sentence, because
                                    // openForReading can set the flag without writing an error
                                    // text.
                                    const QString why = answer.missing
                                        ? tr("The database %1 does not exist.").arg(reportText(m_settings.databaseName))
                                        : reportText(answer.error);
                                    m_status->setText(why);
                                    databaseAsks().warn(this, tr("Target Database Report"), why);
                                });
}

ReportingDialog::~ReportingDialog() = default;

ReportingResultsDialog* ReportingDialog::results() const { return m_results; }

void ReportingDialog::showColumns(const std::vector<std::string>& titles)
{
    m_columns->clear();
    // Item i must stand for column i, since showReport sends row numbers back; sorting or
    // filtering this list would make it ask for the wrong columns.
    for (std::size_t i = 0; i < titles.size(); ++i) {
        auto* item = new QListWidgetItem(reportText(titles[i]), m_columns);
        item->setCheckState(Qt::Checked);
        // The target's id names every row: it cannot be left out.
        if (i == 0)
            item->setFlags(item->flags() & ~(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled));
    }
    m_status->setText(tr("%1 columns").arg(titles.size()));
    // An opened database can still list no columns, and then there is nothing to report.
    m_report->setEnabled(!titles.empty());
}

void ReportingDialog::showReport()
{
    // Collects the checked rows in ascending order. With three columns and the second unchecked
    // this gives 0 and 2; the first row is disabled but still checked, so it is included.
    std::vector<int> chosen;
    for (int i = 0; i < m_columns->count(); ++i)
        if (m_columns->item(i)->checkState() == Qt::Checked)
            chosen.push_back(i);
    const tracking::odbc::OdbcSettings settings = m_settings;
    m_report->setEnabled(false);
    m_status->setText(tr("Reading..."));
    ++m_pending;
    m_worker.run<Report>([settings, chosen] { return readReport(settings, chosen); },
                         [this](Report report) {
                             --m_pending;
                             m_report->setEnabled(true);
                             // A report whose targets were read but whose parameters failed also
                             // counts as unread, so no half report is shown. An earlier results
                             // window stays open, and the button is on again for another try.
                             if (!report.read) {
                                 m_status->setText(reportText(report.error));
                                 databaseAsks().warn(this, tr("Target Database Report"), reportText(report.error));
                                 return;
                             }
                             m_status->setText(tr("%1 targets").arg(report.targets.rows.size()));
                             // One results window at a time. m_results is a QPointer and turns
                             // null when the window deletes itself on closing, so this deletes
                             // either a live window or null, which does nothing.
                             delete m_results;
                             auto* results = new ReportingResultsDialog(report, reportText(m_settings.databaseName), this);
                             results->setAttribute(Qt::WA_DeleteOnClose);
                             m_results = results;
                             results->show();
                         });
}

} // namespace targetdb
