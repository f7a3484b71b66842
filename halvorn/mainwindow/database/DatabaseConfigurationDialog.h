#pragma once
// Edits the target database's connection settings: the data source (from the
// driver manager's list), the database or file name, the user and password,
// the host and port. "Test Connection" opens the database as the tracker
// would, removes a database the test made, and says when another version's
// database can only be read for reports. The password is typed here and
// kept with the settings; the project keeps it only through the secret store
// (or, without one, in this run's memory).

#include "mainwindow/database/DatabaseWorker.h"
#include "tracking/odbc/OdbcSettings.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace targetdb {

class DatabaseConfigurationDialog : public QDialog {
    Q_OBJECT
public:
    explicit DatabaseConfigurationDialog(const tracking::odbc::OdbcSettings& settings, QWidget* parent = nullptr);
    ~DatabaseConfigurationDialog() override;

    // The settings as the controls show them.
    tracking::odbc::OdbcSettings settings() const;
    // True while a listing or a test is under way.
    bool busy() const { return m_pending > 0; }

signals:
    void connectionTested(QString result);

private:
    void fillDataSources(const std::vector<std::string>& names);
    void testConnection();

    tracking::odbc::OdbcSettings m_initial;
    QComboBox* m_dataSource;
    QLineEdit* m_database;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QLineEdit* m_host;
    QSpinBox* m_port;
    QPushButton* m_test;
    QLabel* m_status;
    int m_pending = 0;
    DatabaseWorker m_worker{this};
};

} // namespace targetdb
