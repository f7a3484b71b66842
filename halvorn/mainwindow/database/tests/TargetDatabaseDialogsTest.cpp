// The target database from the settings page, on a real X server and a real
// SQLite database through the ODBC driver manager: the connection settings
// typed into their dialog reach the project (the password only as a
// reference when the project is saved), "Test Connection" opens the database
// as the tracker would and leaves nothing behind, and the report shows what
// the tracker's writes put into the database, with the columns the user chose.
#include "mainwindow/database/DatabaseAsks.h"
#include "mainwindow/database/DatabaseConfigurationDialog.h"
#include "mainwindow/database/ReportingDialog.h"
#include "mainwindow/database/ReportingResultsDialog.h"
#include "mainwindow/settings/AppSettingsWidget.h"

#include "application/project/ProjectSettings.h"
#include "tracking/settings/TargetTrackingSettings.h"
#include "application/settings/AppSettings.h"
#include "application/testsupport/TypeInto.h"
#include "tracking/database/TargetTrackingDatabase.h"
#include "tracking/tests/OdbcTestSources.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

// AddressSanitizer calls this function by its exact name at start-up, so it needs C linkage and
// default visibility. In a build without the sanitizer nothing calls it.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options()
{
    // The ODBC drivers keep no frame pointers: unwind in full so their kept blocks carry their names.
    return "fast_unwind_on_malloc=0";
}

namespace {

using settingspage::AppSettingsWidget;
using tracking::TargetTrackingDatabase;

// Holds what the tests share: ODBC sources in test files, a project, the settings page and a
// record of what the program told the user. A test fills the project if it needs a database there,
// calls openPage, then reaches a dialog through clickOpen.
class TargetDatabaseFromPage : public ::testing::Test {
protected:
    // Replaces the functions the database dialogs use to speak to the user. The text goes into
    // informed or warned, where a test can count and read it; parent and title are dropped.
    void SetUp() override
    {
        central.resize(1280, 900);
        targetdb::DatabaseAsks asks;
        asks.inform = [this](QWidget*, const QString&, const QString& text) { informed << text; };
        asks.warn = [this](QWidget*, const QString&, const QString& text) { warned << text; };
        targetdb::setDatabaseAsks(asks);
    }
    void TearDown() override
    {
        // The page goes first, while the recording functions are still installed. They hold a
        // pointer to this fixture, so they must be taken out before it is destroyed.
        page.reset();
        targetdb::setDatabaseAsks({});
    }

    // Settings for a file under the test's own sources, through the "Targets" entry of the ODBC
    // configuration. It only builds the path and creates no database; user name and password keep
    // their defaults.
    tracking::odbc::OdbcSettings source(const std::string& file) const
    {
        tracking::odbc::OdbcSettings s;
        s.dsnName = "Targets";
        s.databaseName = sources.file(file);
        return s;
    }

    // Shows the page on the tab with the database buttons. A failed assertion leaves this function
    // but not the test that called it.
    void openPage()
    {
        page = std::make_unique<AppSettingsWidget>(settings, project, nullptr, &central);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        // The tab must be the current one because clickOpen refuses a button that is not visible,
        // and widgets on a hidden tab are not. Handling the pending events lets the layout settle
        // before mouse positions are worked out.
        auto* tabs = page->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        tabs->setCurrentWidget(page->findChild<QWidget*>(QStringLiteral("tabLumora")));
        QApplication::processEvents();
    }

    // Clicks a button of the page and returns the dialog it opens, ready for use. The result is
    // null if the button is missing or hidden, or if the dialog does not appear or stays busy, so
    // callers assert on it before going on.
    template <typename Dialog>
    Dialog* clickOpen(const char* button)
    {
        auto* push = page->findChild<QPushButton*>(QLatin1String(button));
        if (!push || !push->isVisible())
            return nullptr;
        // The click is delivered before mouseClick returns, so the dialog must already exist as a
        // descendant of the page at the next line. A dialog run in its own blocking loop would
        // hold the test here.
        QTest::mouseClick(push, Qt::LeftButton);
        Dialog* dialog = page->findChild<Dialog*>();
        if (!dialog || !QTest::qWaitForWindowExposed(dialog))
            return nullptr;
        // The dialog may still be at work after it appears; its lists and warnings are read once
        // it is idle. The limit is 30 seconds.
        if (!QTest::qWaitFor([dialog] { return !dialog->busy(); }, 30000))
            return nullptr;
        return dialog;
    }

    // A database as the tracker leaves it: two targets, two parameter sets.
    void writeTargets(const std::string& file)
    {
        TargetTrackingDatabase db;
        std::string error;
        ASSERT_TRUE(db.open(source(file), false, error)) << error;
        ASSERT_TRUE(db.syncTargetTypes({{0, "fish"}}, error)) << error;
        // The first target runs from 1552000000 to 1552000002.5 with 3 frames and Start X 1.25;
        // the second starts a second later with 4 frames and Start X 2.5. The id is asked for
        // after the previous target is in the database, so that the two differ.
        for (int i = 0; i < 2; ++i) {
            tracking::TargetSummary t;
            t.targetId = db.makeUniqueTargetId("fish");
            t.typeId = 0;
            t.startTime = 1552000000.0 + i;
            t.endTime = t.startTime + 2.5;
            t.numFrames = 3 + i;
            t.startX = 1.25 * (i + 1);
            t.endX = -0.5 * (i + 1);
            t.avgProbability = 60.0 + i;
            ASSERT_TRUE(db.insertTarget(t));
            // Kept with the id the database gave, for comparison with the report.
            written.push_back(t);
        }
        // The two sets differ in sensitivity alone, which is how the report test tells them apart.
        for (int s : {40, 55}) {
            tracking::TrackingParameterSet set;
            set.application = "Halvorn 1.0";
            set.model = "fish.model";
            set.sensitivity = s;
            set.minFrames = 4;
            set.minDistance = 0.5;
            set.changeTime = 1552000000.0;
            ASSERT_TRUE(db.insertTrackingParameters(set));
        }
    }

    // Must stay ahead of settings, whose initialiser asks it for a path: members are initialised
    // in the order of their declaration. They are destroyed in reverse, so page goes before the
    // project, the settings and central. Both sources use the same driver; "Other" gives the
    // dialog a second entry to choose.
    trackingtest::OdbcTestSources sources{"[Targets]\nDriver=SQLite3\n\n[Other]\nDriver=SQLite3\n"};
    QWidget central;
    std::shared_ptr<app::AppSettings> settings = std::make_shared<app::AppSettings>(sources.file("data/"));
    std::shared_ptr<app::ProjectSettings> project = std::make_shared<app::ProjectSettings>();
    std::unique_ptr<AppSettingsWidget> page;
    std::vector<tracking::TargetSummary> written;
    QStringList informed;
    QStringList warned;
};

// The index of the first column with exactly this title, or -1 if there is none, which a test also
// uses to show that a column was left out. Every column up to the match must have a header item.
int columnTitled(QTableWidget* table, const QString& title)
{
    for (int c = 0; c < table->columnCount(); ++c)
        if (table->horizontalHeaderItem(c)->text() == title)
            return c;
    return -1;
}

TEST_F(TargetDatabaseFromPage, TheReportShowsTheTrackersTargetsWithTheChosenColumns)
{
    // The database is written and named in the project before the page opens, since the report
    // dialog examines it while opening.
    writeTargets("targets.db");
    project->record<tracking::settings::TargetTrackingSettings>().trained_model_tracking_settings.database = source("targets.db");
    openPage();
    auto* dialog = clickOpen<targetdb::ReportingDialog>("pushButton_databaseReports");
    ASSERT_TRUE(dialog);
    auto* columns = dialog->findChild<QListWidget*>(QStringLiteral("listWidget_columns"));
    ASSERT_GT(columns->count(), 4);
    EXPECT_EQ(columns->item(0)->text(), "TargetID");

    // Space toggles the current column: the target's id stays, the frame count goes.
    const QList<QListWidgetItem*> numFrames = columns->findItems(QStringLiteral("Number of Frames"), Qt::MatchExactly);
    ASSERT_EQ(numFrames.size(), 1);
    // Both items get the same key, so the id staying checked is the dialog's doing and not a key
    // that failed to arrive.
    for (QListWidgetItem* item : {columns->item(0), numFrames.front()}) {
        columns->setCurrentItem(item);
        ASSERT_TRUE(apptest::pressKey(columns, Qt::Key_Space));
    }
    EXPECT_EQ(columns->item(0)->checkState(), Qt::Checked) << "the id cannot be left out";
    EXPECT_EQ(numFrames.front()->checkState(), Qt::Unchecked);

    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("pushButton_report")), Qt::LeftButton);
    // Being idle is not enough: the dialog is also idle before the report starts. Waiting for the
    // results window as well covers that moment, and a timeout prints the warnings received.
    ASSERT_TRUE(QTest::qWaitFor([dialog] { return !dialog->busy() && dialog->results(); }, 30000)) << warned.join('\n').toStdString();
    targetdb::ReportingResultsDialog* results = dialog->results();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(results));

    QTableWidget* targets = results->targets();
    // One column was unchecked, so the table has one fewer than the list offers.
    EXPECT_EQ(targets->columnCount(), columns->count() - 1);
    EXPECT_EQ(columnTitled(targets, "Number of Frames"), -1);
    const int startX = columnTitled(targets, "Start X");
    ASSERT_GE(startX, 0);
    ASSERT_EQ(targets->rowCount(), static_cast<int>(written.size()));
    for (const tracking::TargetSummary& t : written) {
        // Rows are found by id because their order is not part of the test. The search covers the
        // whole table, so one hit in column 0 also shows that the id is not repeated elsewhere.
        const QList<QTableWidgetItem*> found = targets->findItems(QString::fromStdString(t.targetId), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << t.targetId;
        const int r = found.front()->row();
        EXPECT_EQ(found.front()->column(), 0);
        // The raw variant is examined, not the cell's text, since a number turned into a string
        // would still look right. The values 1.25 and 2.5 are exact in binary.
        const QVariant x = targets->item(r, startX)->data(Qt::DisplayRole);
        EXPECT_EQ(x.type(), QVariant::Double) << "a real stays a number";
        EXPECT_DOUBLE_EQ(x.toDouble(), t.startX);
    }

    QTableWidget* parameters = results->parameters();
    ASSERT_EQ(parameters->rowCount(), 2);
    const int sensitivity = columnTitled(parameters, "Sensitivity");
    ASSERT_GE(sensitivity, 0);
    QList<int> read;
    for (int r = 0; r < parameters->rowCount(); ++r)
        read << parameters->item(r, sensitivity)->data(Qt::DisplayRole).toInt();
    // Sorted first, so the rows may come in either order.
    std::sort(read.begin(), read.end());
    EXPECT_EQ(read, (QList<int>{40, 55}));
    EXPECT_TRUE(warned.isEmpty()) << warned.join('\n').toStdString();
}

// Opening the dialog is enough to get the warning; the report button is then disabled. The last
// check matters because SQLite by default creates a missing file when it opens a database.
TEST_F(TargetDatabaseFromPage, AReportOfADatabaseThatIsNotThereSaysSoAndMakesNone)
{
    project->record<tracking::settings::TargetTrackingSettings>().trained_model_tracking_settings.database = source("absent.db");
    openPage();
    auto* dialog = clickOpen<targetdb::ReportingDialog>("pushButton_databaseReports");
    ASSERT_TRUE(dialog);
    ASSERT_EQ(warned.size(), 1);
    EXPECT_TRUE(warned.front().contains("does not exist")) << warned.front().toStdString();
    EXPECT_FALSE(dialog->findChild<QPushButton*>(QStringLiteral("pushButton_report"))->isEnabled());
    EXPECT_FALSE(std::filesystem::exists(source("absent.db").databaseName));
}

// What "Test Connection" finds, for each kind of database the settings name.
struct ConnectionCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    // "Targets" is in the ODBC configuration of the fixture, "Nowhere" is not.
    const char* dataSource;
    int versionWritten;   // 0: no database file; else the version its VersionInfo says
    const char* answer;   // a word of the answer
    // True if the answer comes as a warning, false if as information.
    bool warning;
};

// GoogleTest finds this by argument lookup and prints the case's name; without it a failure would
// show the bytes of the struct.
void PrintTo(const ConnectionCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class ConnectionTest : public TargetDatabaseFromPage, public ::testing::WithParamInterface<ConnectionCase> {};

TEST_P(ConnectionTest, TheTestSaysWhatItFoundAndLeavesTheDatabaseAsItWas)
{
    const ConnectionCase c = GetParam();
    const std::string file = source("tested.db").databaseName;
    if (c.versionWritten) {
        writeTargets("tested.db");
        // Declared inside the block so that this connection is gone before the dialog makes its
        // own.
        TargetTrackingDatabase db;
        std::string error;
        ASSERT_TRUE(db.open(source("tested.db"), false, error));
        ASSERT_TRUE(db.execute("UPDATE VersionInfo SET Version=?",
                               {tracking::odbc::SqlParameter::fromInteger(c.versionWritten)}));
    }
    // The project gets just the data source; the file name is typed below. That the dialog still
    // reports "Nowhere" shows that it keeps a source missing from the driver manager's list.
    project->record<tracking::settings::TargetTrackingSettings>().trained_model_tracking_settings.database.dsnName = c.dataSource;
    openPage();
    auto* dialog = clickOpen<targetdb::DatabaseConfigurationDialog>("pushButton_databaseSettings");
    ASSERT_TRUE(dialog);
    auto* database = dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit_database"));
    ASSERT_TRUE(apptest::typeInto(database, QString::fromStdString(file)));
    EXPECT_EQ(dialog->settings().dsnName, c.dataSource);

    QSignalSpy tested(dialog, &targetdb::DatabaseConfigurationDialog::connectionTested);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("pushButton_test")), Qt::LeftButton);
    // The spy's wait counts signals that arrive after it begins, so the answer has to come through
    // the event loop and not during the click itself.
    ASSERT_TRUE(tested.wait(30000));
    // Exactly one message must come, by the expected way; the status label must repeat it word for
    // word.
    const QStringList& answers = c.warning ? warned : informed;
    ASSERT_EQ(answers.size(), 1) << "informed: " << informed.join('|').toStdString() << " warned: " << warned.join('|').toStdString();
    EXPECT_TRUE(answers.front().contains(QLatin1String(c.answer))) << answers.front().toStdString();
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("label_status"))->text(), answers.front());
    EXPECT_EQ(std::filesystem::exists(file), c.versionWritten != 0) << "a test makes no database and removes none";
    if (c.versionWritten) {
        TargetTrackingDatabase db;
        std::string error;
        // Opened with true here, where the version is just read, and with false above, where rows
        // are written. Version 2 must open this way too.
        ASSERT_TRUE(db.open(source("tested.db"), true, error)) << error;
        EXPECT_EQ(db.version().version, c.versionWritten);
    }
}

// A missing file and another version count as information, since the connection itself can be
// made; an unknown data source is a warning that names it. "OtherVersion" writes a normal database
// and then sets its version to 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectionTest,
    ::testing::Values(ConnectionCase{"Existing", "Targets", 1, "Connected", false},
                      ConnectionCase{"Missing", "Targets", 0, "does not exist yet", false},
                      ConnectionCase{"OtherVersion", "Targets", 2, "only be opened for reports", false},
                      ConnectionCase{"UnknownSource", "Nowhere", 0, "Invalid data source Nowhere", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TargetDatabaseFromPage, TypedSettingsReachTheProjectAndItsFileKeepsNoClearPassword)
{
    openPage();
    QSignalSpy changed(page.get(), &AppSettingsWidget::setTargetTrackingSettingsChanged);
    auto* write = page->findChild<QWidget*>(QStringLiteral("checkBox_writeToDatabase"));
    // The click goes near the left edge, on the box itself: a check box stretched wider than its
    // text ignores clicks beyond the text, where its centre may lie.
    QTest::mouseClick(write, Qt::LeftButton, {}, QPoint(8, write->height() / 2));
    EXPECT_TRUE(project->record<tracking::settings::TargetTrackingSettings>().trained_model_tracking_settings.writeToDatabase);
    EXPECT_EQ(changed.count(), 1);

    auto* dialog = clickOpen<targetdb::DatabaseConfigurationDialog>("pushButton_databaseSettings");
    ASSERT_TRUE(dialog);
    auto* dataSource = dialog->findChild<QComboBox*>(QStringLiteral("comboBox_dataSource"));
    ASSERT_GE(dataSource->findText(QStringLiteral("Other")), 0) << "the driver manager's sources are listed";
    ASSERT_TRUE(apptest::focusForKeys(dataSource));
    // Steps down with the keyboard until "Other" is current. The index check ends the loop at the
    // last entry if it is not found.
    while (dataSource->currentText() != QLatin1String("Other") && dataSource->currentIndex() + 1 < dataSource->count())
        QTest::keyClick(dataSource, Qt::Key_Down);
    // A semicolon and "PWD=" have a meaning in an ODBC connection string, so this password shows
    // that such characters come through whole.
    const std::string password = "s3cret;PWD=x";
    ASSERT_TRUE(apptest::typeInto(dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit_database")),
                                  QString::fromStdString(source("typed.db").databaseName)));
    ASSERT_TRUE(apptest::typeInto(dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit_user")), "surveyor"));
    auto* passwordBox = dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit_password"));
    EXPECT_EQ(passwordBox->echoMode(), QLineEdit::Password);
    ASSERT_TRUE(apptest::typeInto(passwordBox, QString::fromStdString(password)));
    ASSERT_TRUE(apptest::pressKey(passwordBox, Qt::Key_Return));
    // Return in the password box accepts the dialog. The page no longer finds it once it is
    // destroyed, so dialog and the pointers to its fields must not be used after this.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->findChild<targetdb::DatabaseConfigurationDialog*>(); }, 30000));

    const auto& stored = project->record<tracking::settings::TargetTrackingSettings>().trained_model_tracking_settings.database;
    EXPECT_EQ(stored.dsnName, "Other");
    EXPECT_EQ(stored.databaseName, source("typed.db").databaseName);
    EXPECT_EQ(stored.userName, "surveyor");
    EXPECT_EQ(stored.password, password);
    // One signal for the check box and one for accepting the dialog; typing in the fields adds
    // none.
    EXPECT_EQ(changed.count(), 2);

    // Saved, the project holds a reference only; read back, it keeps the
    // reference, which in this run the connection turns into the password.
    boost::property_tree::ptree tree;
    project->record<tracking::settings::TargetTrackingSettings>().save(tree);
    std::ostringstream xml;
    boost::property_tree::write_xml(xml, tree);
    // Searching for the part before the semicolon also catches a password that was cut there.
    EXPECT_EQ(xml.str().find("s3cret"), std::string::npos) << xml.str();
    // A new object, so what it holds can come only from the tree.
    tracking::settings::TargetTrackingSettings reread;
    reread.load(tree);
    EXPECT_NE(reread.trained_model_tracking_settings.database.password, password);
    EXPECT_EQ(tracking::odbc::clearPassword(reread.trained_model_tracking_settings.database), password);
    EXPECT_FALSE(std::filesystem::exists(source("typed.db").databaseName)) << "OK alone opens no database";
}

} // namespace
