/*
 * Fills two sortable, read-only tables from a finished report, targets above and tracking
 * parameters below. The rows are copied into table items while the dialog is built, so neither the
 * report nor the database is needed afterwards.
 */
#include "mainwindow/database/ReportingResultsDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace targetdb {

namespace {

// Type 1 is stored as a double and type 2 as a 64-bit integer, because the table sorts by the
// stored value: as text, 10 would come before 9. ok stays false for a NULL, another type or a
// number that does not parse, and the cell then gets the plain text.
QTableWidgetItem* cell(const tracking::odbc::SqlValue& value)
{
    auto* item = new QTableWidgetItem;
    const QString text = QString::fromStdString(value.text);
    bool ok = false;
    if (!value.null && value.type == 1) {
        const double real = text.toDouble(&ok);
        if (ok)
            item->setData(Qt::DisplayRole, real);
    } else if (!value.null && value.type == 2) {
        const qlonglong integer = text.toLongLong(&ok);
        if (ok)
            item->setData(Qt::DisplayRole, integer);
    }
    if (!ok)
        item->setText(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

QTableWidget* table(QWidget* parent, const char* name, const ReportTable& rows)
{
    auto* t = new QTableWidget(static_cast<int>(rows.rows.size()), static_cast<int>(rows.titles.size()), parent);
    t->setObjectName(QLatin1String(name));
    QStringList titles;
    for (const std::string& title : rows.titles)
        titles << QString::fromStdString(title);
    t->setHorizontalHeaderLabels(titles);
    for (int r = 0; r < t->rowCount(); ++r) {
        const auto& row = rows.rows[static_cast<std::size_t>(r)];
        // A row shorter than the titles leaves its last cells without an item, so item() returns
        // null there.
        for (int c = 0; c < t->columnCount() && c < static_cast<int>(row.size()); ++c)
            t->setItem(r, c, cell(row[static_cast<std::size_t>(c)]));
    }
    // Rows stay in the database's order until the user sorts by a column.
    t->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Sorting is switched on after filling: otherwise setItem could move a row in mid-fill and the
    // remaining cells would land in other rows.
    t->setSortingEnabled(true);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return t;
}

} // namespace

ReportingResultsDialog::ReportingResultsDialog(const Report& report, const QString& database, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ReportingResultsDialog"));
    setWindowTitle(tr("Target Report: %1").arg(database));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Targets"), this));
    m_targets = table(this, "tableWidget_targets", report.targets);
    // The stretch factors 3 and 1 give the targets three quarters of the shared height.
    layout->addWidget(m_targets, 3);
    layout->addWidget(new QLabel(tr("Tracking Parameters"), this));
    m_parameters = table(this, "tableWidget_parameters", report.parameters);
    layout->addWidget(m_parameters, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(900, 600);
}

} // namespace targetdb
