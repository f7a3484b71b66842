/*
 * Holds one program-wide pair of message functions, filling an empty member with a QMessageBox
 * call before storing it, so dialogs can call either without a check.
 */
#include "mainwindow/database/DatabaseAsks.h"

#include <QMessageBox>

namespace targetdb {

namespace {

DatabaseAsks withDefaults(DatabaseAsks asks)
{
    if (!asks.inform)
        asks.inform = [](QWidget* parent, const QString& title, const QString& text) {
            QMessageBox::information(parent, title, text);
        };
    if (!asks.warn)
        asks.warn = [](QWidget* parent, const QString& title, const QString& text) {
            QMessageBox::warning(parent, title, text);
        };
    return asks;
}

DatabaseAsks& current()
{
    static DatabaseAsks asks = withDefaults({});
    return asks;
}

} // namespace

// Replaces both members, so passing {} restores the system boxes.
void setDatabaseAsks(DatabaseAsks asks) { current() = withDefaults(std::move(asks)); }

const DatabaseAsks& databaseAsks() { return current(); }

} // namespace targetdb
