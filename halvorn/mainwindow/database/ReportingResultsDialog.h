#pragma once
// The rows of a target database report: the targets in one table, the
// tracking parameters in another. Real values sort as numbers, integers as
// integers, the rest as text; an empty cell is a NULL in the database.

#include "mainwindow/database/TargetDatabaseReads.h"

#include <QDialog>

class QTableWidget;

namespace targetdb {

class ReportingResultsDialog : public QDialog {
    Q_OBJECT
public:
    ReportingResultsDialog(const Report& report, const QString& database, QWidget* parent = nullptr);

    QTableWidget* targets() const { return m_targets; }
    QTableWidget* parameters() const { return m_parameters; }

private:
    QTableWidget* m_targets;
    QTableWidget* m_parameters;
};

} // namespace targetdb
