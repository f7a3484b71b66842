#pragma once
// The message boxes of the database dialogs; tests answer them.

#include <QString>

#include <functional>

class QWidget;

namespace targetdb {

struct DatabaseAsks {
    std::function<void(QWidget* parent, const QString& title, const QString& text)> inform;
    std::function<void(QWidget* parent, const QString& title, const QString& text)> warn;
};

// Empty members fall back to the system's message boxes.
void setDatabaseAsks(DatabaseAsks asks);
const DatabaseAsks& databaseAsks();

} // namespace targetdb
