#pragma once
// The target database's report: the database is opened for reading only,
// its targets view's columns are listed for the user to choose (the first,
// the target's id, is always shown), and "Show Report" shows the chosen
// columns of every target and the history of the tracking parameters in a
// results window. A database that does not exist is said so, and nothing
// is left behind.

#include "mainwindow/database/DatabaseWorker.h"
#include "mainwindow/database/ReportingResultsDialog.h"
#include "tracking/odbc/OdbcSettings.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QListWidget;
class QPushButton;

namespace targetdb {


class ReportingDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReportingDialog(const tracking::odbc::OdbcSettings& settings, QWidget* parent = nullptr);
    ~ReportingDialog() override;

    bool busy() const { return m_pending > 0; }
    // The last results window shown; null before the first report.
    ReportingResultsDialog* results() const;

private:
    void showColumns(const std::vector<std::string>& titles);
    void showReport();

    tracking::odbc::OdbcSettings m_settings;
    QListWidget* m_columns;
    QPushButton* m_report;
    QLabel* m_status;
    QPointer<ReportingResultsDialog> m_results;
    int m_pending = 0;
    DatabaseWorker m_worker{this};
};

} // namespace targetdb
