/*
 * Builds the settings form and runs its two slow tasks, listing data sources and testing a
 * connection, on the dialog's worker. Each task raises m_pending when it is posted and lowers it
 * in its answer, which arrives on the GUI thread, so the counter needs no lock. The controls hold
 * the current values; settings() puts them together on demand, and a connection test works on such
 * a copy.
 */
#include "mainwindow/database/DatabaseConfigurationDialog.h"

#include "mainwindow/database/DatabaseAsks.h"
#include "mainwindow/database/TargetDatabaseReads.h"

#include "tracking/odbc/OdbcDatabase.h"

#include <QComboBox>
#include <algorithm>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace targetdb {

namespace {

QString text(const std::string& s) { return QString::fromStdString(s); }

template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// Turns a check into the sentence shown both in the status label and in the message box; a failure
// falls out of the switch and shows the driver's or database's own error text.
QString outcomeText(const ConnectionCheck& check, const QString& database)
{
    using Outcome = ConnectionCheck::Outcome;
    switch (check.outcome) {
    case Outcome::Connected: return QObject::tr("Connected to the target database %1.").arg(database);
    case Outcome::Missing:
        return QObject::tr("The database %1 does not exist yet: it will be made when the first target is written.")
            .arg(database);
    case Outcome::ReportingOnly:
        return QObject::tr("The database %1 was made by another version: it can only be opened for reports.")
            .arg(database);
    case Outcome::Failed: break;
    }
    return text(check.error);
}

} // namespace

DatabaseConfigurationDialog::DatabaseConfigurationDialog(const tracking::odbc::OdbcSettings& settings, QWidget* parent)
    : QDialog(parent), m_initial(settings)
{
    setObjectName(QStringLiteral("DatabaseConfigurationDialog"));
    setWindowTitle(tr("Target Database"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_dataSource = named(new QComboBox(this), "comboBox_dataSource");
    m_database = named(new QLineEdit(text(settings.databaseName), this), "lineEdit_database");
    m_user = named(new QLineEdit(text(settings.userName), this), "lineEdit_user");
    m_password = named(new QLineEdit(text(settings.password), this), "lineEdit_password");
    // This masks the display alone: text() still returns the typed password to settings().
    m_password->setEchoMode(QLineEdit::Password);
    m_host = named(new QLineEdit(text(settings.hostName), this), "lineEdit_host");
    m_port = named(new QSpinBox(this), "spinBox_port");
    // The range comes before the value, because a new spin box stops at 99 and would cut a port
    // such as 5432 down to that.
    m_port->setRange(0, 65535);
    m_port->setValue(settings.port);
    form->addRow(tr("Data Source"), m_dataSource);
    form->addRow(tr("Database or File"), m_database);
    form->addRow(tr("User"), m_user);
    form->addRow(tr("Password"), m_password);
    form->addRow(tr("Host"), m_host);
    form->addRow(tr("Port"), m_port);
    layout->addLayout(form);
    m_test = named(new QPushButton(tr("Test Connection"), this), "pushButton_test");
    layout->addWidget(m_test);
    m_status = named(new QLabel(this), "label_status");
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    auto* buttons = named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this), "buttonBox");
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_test, &QPushButton::clicked, this, &DatabaseConfigurationDialog::testConnection);

    // The stored source shows at once; the driver manager's list follows.
    fillDataSources({});
    ++m_pending;
    m_worker.run<std::vector<std::string>>(
        [] {
            // This part runs on the worker thread, so it touches no widget and hands back plain
            // names.
            std::vector<tracking::odbc::OdbcDataSource> sources;
            tracking::odbc::OdbcDatabase::listDataSources(sources);
            std::vector<std::string> names;
            for (const auto& source : sources)
                names.push_back(source.name);
            return names;
        },
        [this](std::vector<std::string> names) {
            --m_pending;
            fillDataSources(names);
        });
}

DatabaseConfigurationDialog::~DatabaseConfigurationDialog() = default;

void DatabaseConfigurationDialog::fillDataSources(const std::vector<std::string>& names)
{
    // The first call finds an empty box and takes the stored name. The second, when the list
    // arrives, takes the current text, so a choice made in the meantime survives the refill. The
    // name must be read before clear() wipes it.
    const QString chosen = m_dataSource->count() ? m_dataSource->currentText() : text(m_initial.dsnName);
    m_dataSource->clear();
    for (const std::string& name : names)
        m_dataSource->addItem(text(name));
    // A stored source the driver manager no longer lists stays choosable, so it is not lost unseen.
    if (!chosen.isEmpty() && m_dataSource->findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        m_dataSource->addItem(chosen);
    // With no stored name findText gives -1, which becomes 0 and selects the first listed source;
    // on an empty box nothing is selected.
    m_dataSource->setCurrentIndex(std::max(0, m_dataSource->findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive)));
}

tracking::odbc::OdbcSettings DatabaseConfigurationDialog::settings() const
{
    // Starting from the settings passed in keeps the value of a field that has no control here.
    tracking::odbc::OdbcSettings s = m_initial;
    s.dsnName = m_dataSource->currentText().toStdString();
    s.databaseName = m_database->text().toStdString();
    s.userName = m_user->text().toStdString();
    s.password = m_password->text().toStdString();
    s.hostName = m_host->text().toStdString();
    s.port = m_port->value();
    return s;
}

void DatabaseConfigurationDialog::testConnection()
{
    // The copy ties the answer to what was tested: if the user edits the database name while the
    // test runs, the message still names the old one.
    const tracking::odbc::OdbcSettings tested = settings();
    // Disabled until the answer comes, so a second test cannot be queued behind a slow one.
    m_test->setEnabled(false);
    m_status->setText(tr("Testing..."));
    ++m_pending;
    m_worker.run<ConnectionCheck>([tested] { return checkConnection(tested); },
                                  [this, tested](ConnectionCheck check) {
                                      // The counter and button are restored before the message box
                                      // opens. The default box runs its own event loop until it is
                                      // answered, and busy() is already false during that time.
                                      --m_pending;
                                      m_test->setEnabled(true);
                                      const QString result = outcomeText(check, text(tested.databaseName));
                                      m_status->setText(result);
                                      if (check.outcome == ConnectionCheck::Outcome::Failed)
                                          databaseAsks().warn(this, tr("Target Database"), result);
                                      else
                                          databaseAsks().inform(this, tr("Target Database"), result);
                                      // Sent after the box call returns, so with the default boxes
                                      // a listener hears of the result once the user has dismissed
                                      // it.
                                      emit connectionTested(result);
                                  });
}

} // namespace targetdb
