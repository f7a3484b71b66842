// The bathymetric profile toolbar over the real back end with bathysim
// casting to 152.4 m, under Xvfb: the profile the processing keeps is saved
// as a ".bp3" file that an independent reader accepts, and loading it hands
// it back with its depth in the title. The file's reader and writer on their own.
#include "gui/tests/ClientFixture.h"

#include "devices/bathy/model/DeviceBathy.h"
#include "devices/bathy/node/DeviceBathyNode.h"
#include "devices/bathy/views/BathyProfileFile.h"
#include "devices/bathy/views/DeviceBathyToolbar.h"
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceStatus.h"

#include "framework/base/tests/SerialSensorBackEnd.h"

#include "application/project/ProjectSettings.h"

#include "BathySim.h"
#include "support/Eventually.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"
#include "application/threading/DiskWork.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace gui;

namespace {

// Tests the toolbar at three depths. The fixture runs a simulated sensor on a pseudo-terminal
// through the real back end, so a cast passes from the line into the device's profile, out to a
// file and back in. The binding test needs no line: it emits device signals by hand and reads the
// toolbar's fields. The file tests call the profile reader and writer on text in memory. Steps
// that wait on the back end pump the Qt event loop while they poll.
constexpr std::int32_t kLinePort = 13;

// A modal box holds the caller in its own event loop, so the answer is armed beforehand and given
// from a timer that fires inside that loop. The title is captured by reference and must outlive
// the timer, which keeps polling every 10 ms until a message box is the active modal widget.
void answerNextBox(QString& title, QMessageBox::StandardButton button)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, &title, button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // The title is read and the timer stopped before the click, because the click closes the
        // box and may run further events.
        title = box->windowTitle();
        timer->stop();
        timer->deleteLater();
        QTest::mouseClick(box->button(button), Qt::LeftButton);
    });
    timer->start();
}

class BathyToolbar : public guitest::ClientFixture {
protected:
    // The order matters: the simulator is on the line before the port is chosen, the port is
    // listed before it is selected, and the device has to be alive before the first data reply is
    // sent.
    void SetUp() override
    {
        ClientFixture::SetUp();
        project.environment.density = 1.025;
        project.environment.localGravity = 9.80665;
        project.environment.atmosphericPressure = 1013.25;
        portName = devicestest::offerSerialSensorPort(kLinePort);
        bathy = std::make_shared<DeviceBathy>(DeviceCatalogue().findType(DeviceBathy::kTypeId));
        bathy->editSettings().profileFolder = folder.filePath("profiles").toStdString();
        bathy->onSetUseAutoDensity(false);
        node = std::make_shared<DeviceBathyNode>(bathy, kUnboundNode);
        sensor = std::make_unique<bathysim::BathySim>(line.masterFd(), 40, bathysim::Generation::V7);
        addNode(kUnboundNode, node);
        bathy->onPortsUpdated({QString::fromStdString(portName)});
        bathy->onSetConnectionPort(DeviceBathy::Serial);
        ASSERT_TRUE(arrives([&] { return bathy->getStatus().isAlive(); }));
        sensor->sendDataReply({1013.25, 15.0, 42.0, 172.4});
        ASSERT_TRUE(arrives([&] { return bathy->v7UserBlockReceived(); }));
        // Connected after the first user block has arrived, so the wait for that block does not
        // depend on these counters. They gather the greatest depth and the number of readings that
        // the test compares with the cast.
        QObject::connect(bathy.get(), &DeviceBathy::processBathyDataRec, [this](VQF::DuskfinBathyRec r) {
            deepest = std::max(deepest, r.depthM);
            ++readings;
        });
    }
    // The file-dialog hook is static and outlives the test, while the lambdas set there capture
    // the test's locals by reference, so it is cleared first. The toolbar, the simulator and the
    // node then go before the base fixture closes down.
    void TearDown() override
    {
        bathy::DeviceBathyToolbar::setOpenFileAsk({});
        toolbar.reset();
        sensor.reset();
        if (node)
            removeNode(node);
        ClientFixture::TearDown();
    }
    // Processes pending Qt events before each check. Signals queued for this thread would
    // otherwise not be delivered, and the condition could not become true.
    template <typename Condition>
    bool arrives(Condition condition)
    {
        return testsupport::eventually([&] {
            QCoreApplication::processEvents();
            return condition();
        });
    }
    // Needs the toolbar to exist; gives null when no button has that object name.
    QPushButton* button(const char* name) { return toolbar->findChild<QPushButton*>(QString::fromLatin1(name)); }

    app::ProjectSettings project;
    QTemporaryDir folder;
    // Declared ahead of the port and the simulator because both are built from its ends. Members
    // are destroyed in reverse order, so it also outlasts them.
    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kLinePort, line.slavePath()};
    std::string portName;
    std::unique_ptr<bathysim::BathySim> sensor;
    std::shared_ptr<DeviceBathy> bathy;
    std::shared_ptr<DeviceBathyNode> node;
    std::unique_ptr<bathy::DeviceBathyToolbar> toolbar;
    double deepest = 0.0;
    int readings = 0;
};

TEST_F(BathyToolbar, ACastsProfileIsSavedReadByAnotherReaderAndLoadedBack)
{
    sensor->startCast(bathysim::descent(152.4, 60, 172.4), std::chrono::milliseconds(5));
    // Both conditions are needed: the simulator may have finished sending while the last readings
    // still wait in the event queue. The zero timeout only polls, which leaves the loop free to
    // process events.
    ASSERT_TRUE(arrives([&] { return sensor->waitForCast(std::chrono::milliseconds(0)) && readings >= 61; }));
    EXPECT_NEAR(deepest, 152.4, 0.01);

    toolbar = std::make_unique<bathy::DeviceBathyToolbar>();
    toolbar->addDevice(bathy);
    toolbar->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(toolbar.get()));
    ASSERT_TRUE(arrives([&] { return button("pushButton_Save")->isEnabled(); }))
        << "the first profile address enables the buttons";
    EXPECT_EQ(toolbar->lamp(), bathy::DeviceBathyToolbar::Lamp::Green);

    QString title;
    // Has to come before the click, which may not return until the box is answered.
    answerNextBox(title, QMessageBox::Ok);
    QTest::mouseClick(button("pushButton_Save"), Qt::LeftButton);
    ASSERT_TRUE(arrives([&] { return !toolbar->lastSaved().isEmpty() && title == "Bathy profile created"; }));
    const QString saved = toolbar->lastSaved();
    // The pattern is anchored at both ends, so the whole name must fit, as 20260105_0930_UTC.bp3
    // does.
    EXPECT_TRUE(QFileInfo(saved).fileName().contains(QRegExp("^\\d{8}_\\d{4}_UTC\\.bp3$"))) << saved.toStdString();

    QProcess reader;
    reader.start(QStringLiteral("python3"), {QStringLiteral(HALVORN_BP3_READER), saved});
    ASSERT_TRUE(reader.waitForFinished(60000));
    const QString report = QString::fromUtf8(reader.readAllStandardOutput()).trimmed();
    ASSERT_EQ(reader.exitCode(), 0) << report.toStdString();
    // Kept in a local because the profile is started anew below; the loaded table is compared with
    // this count.
    const int rows = bathy->bathyProfile()->rowsInUse();
    EXPECT_EQ(report, QStringLiteral("rows %1 depth %2").arg(rows).arg(deepest, 0, 'f', 3));

    // Stands in for the open dialog: it checks the folder the dialog would start in and returns
    // the file just saved.
    bathy::DeviceBathyToolbar::setOpenFileAsk([&](const QString& start) {
        EXPECT_EQ(start, QString::fromStdString(bathy->settings().profileFolder));
        return saved;
    });
    QTest::mouseClick(button("pushButton_StartNew"), Qt::LeftButton);
    QTest::mouseClick(button("pushButton_Load"), Qt::LeftButton);
    app::diskwork::finish();   // read on the disk worker, handed to the processing once it answers
    EXPECT_EQ(toolbar->profilesTitle(), "Bathy Profiles (loaded depth = 152.4m)");
    EXPECT_EQ(toolbar->lamp(), bathy::DeviceBathyToolbar::Lamp::Orange);
    // The processing took the loaded table: asked again, it answers with it.
    emit bathy->queryBathyProfile();
    ASSERT_TRUE(arrives([&] { return bathy->bathyProfile() && bathy->bathyProfile()->rowsInUse() == rows; }));
    // Rows count from 0, so the last one in use is rows - 1. The tolerance is half a unit of the
    // third decimal, the rounding that printing to three decimals can cause.
    EXPECT_NEAR(bathy->bathyProfile()->at(BathyProfile::Depth, rows - 1), deepest, 0.0005);

    // A profile whose last row lies at the surface has loaded depth 0, which the title follows.
    const QString surface = folder.filePath(QStringLiteral("surface.bp3"));
    {
        // The inner scope closes the file, which flushes the text to disk before the toolbar loads
        // it.
        QFile file(surface);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The leading 0 is the row number; the eight values after it fill columns 0 to 7, so the
        // depth in column 7 is 0.0.
        file.write("BP3\t\t\t10\n0 1.02 1500.0 10.0 35.0 1.0 1.0 1.0 0.0\n");
    }
    bathy::DeviceBathyToolbar::setOpenFileAsk([&](const QString&) { return surface; });
    QTest::mouseClick(button("pushButton_Load"), Qt::LeftButton);
    app::diskwork::finish();
    EXPECT_EQ(toolbar->profilesTitle(), "Bathy Profiles");
}

// The toolbar shows one sensor: once another is bound, or the one it showed
// has left the view, that one's readings and its going no longer reach it.
TEST(BathyToolbarBinding, OnlyTheSensorBoundLastReachesTheToolbar)
{
    const auto make = [] { return std::make_shared<DeviceBathy>(DeviceCatalogue().findType(DeviceBathy::kTypeId)); };
    const auto first = make();
    const auto second = make();
    auto toolbar = std::make_unique<bathy::DeviceBathyToolbar>();
    toolbar->addDevice(first);
    // The second sensor is added without removing the first, so the adding itself has to drop the
    // earlier binding.
    toolbar->addDevice(second);
    VQF::DuskfinBathyRec reading{};
    reading.depthValid = 1;
    reading.depthM = 42.0;
    emit first->processBathyDataRec(reading);
    EXPECT_FALSE(toolbar->readout("lineEdit_Depth").startsWith("42")) << "the sensor bound before still shows";
    reading.depthM = 7.0;
    emit second->processBathyDataRec(reading);
    EXPECT_TRUE(toolbar->readout("lineEdit_Depth").startsWith("7")) << toolbar->readout("lineEdit_Depth").toStdString();

    toolbar->removeDevice(second);
    reading.depthM = 9.0;
    emit second->processBathyDataRec(reading);
    // The field still shows the 7 m reading: removing a sensor leaves the last values standing.
    EXPECT_TRUE(toolbar->readout("lineEdit_Depth").startsWith("7")) << "a removed sensor's reading reached the toolbar";
    QPointer<bathy::DeviceBathyToolbar> alive(toolbar.get());
    emit first->deviceRemoved();
    // A deleteLater takes effect once its event is delivered, so the deferred deletes are flushed
    // before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive.isNull()) << "the sensor bound before took the toolbar with it";
    // If the toolbar was destroyed elsewhere, the unique_ptr must give up its pointer or it would
    // delete it a second time.
    if (alive.isNull())
        toolbar.release();
}

TEST(BathyProfileFile, RowsBeyondTheTableAndTheCountAreRefusedAndNumbersSplit)
{
    struct Case {
        const char* what;
        QByteArray text;
        // The table row to look at, not the row named in the text: the text naming row 10 is
        // checked at row 9, which must still be 0.
        int row;
        int column;
        double value;
        std::uint32_t lastRow;
        int refused;
    };
    // The header's count bounds the rows: with 10, rows 0 to 9 are stored, and row 10 is dropped
    // without a refusal though it still counts as the last row. The table itself ends at row 6399,
    // so row 6400 under a count of 7000 is reported as refused. A number ends at the "e", so 1.5e3
    // yields 1.5 in column 0 and 3 in column 1.
    const Case cases[] = {
        {"three numbers", "BP3\t\t\t10\n5 1.02 1.03\n", 5, 1, 1.03, 5, 0},
        {"row at the count", "BP3\t\t\t10\n10 1.02 1.03\n", 9, 0, 0.0, 10, 0},
        {"row 6400", "BP3\t\t\t7000\n6400 1.02 1.03\n", 6399, 0, 0.0, 6400, 1},
        {"count 0", "BP3\t\t\t0\n1 1.02\n", 1, 0, 0.0, 0, 0},
        {"no header", "1 1.02\n", 1, 0, 0.0, 0, 0},
        {"exponent split", "BP3\t\t\t10\n2 1.5e3\n", 2, 1, 3.0, 2, 0},
        {"CR LF", "BP3\t\t\t10\r\n3 1.25\r\n", 3, 0, 1.25, 3, 0},
    };
    for (const Case& c : cases) {
        auto profile = std::make_unique<BathyProfile>();
        const bathy::ProfileRead read = bathy::readProfileText(c.text, *profile);
        EXPECT_EQ(profile->at(c.column, c.row), c.value) << c.what;
        EXPECT_EQ(read.lastRow, c.lastRow) << c.what;
        EXPECT_EQ(read.refused.size(), c.refused) << c.what;
    }
}

TEST(BathyProfileFile, LinesAreReadWholeUpToTheLimitAndALongerLineRefusesTheFile)
{
    const QByteArray blanks(5000, ' ');
    // One byte past the limit, so any line holding it is too long whatever else it contains.
    const QByteArray overLimit(bathy::kMaxProfileLineLength + 1, ' ');
    struct Case {
        const char* what;
        QByteArray text;
        double row7Depth;     // column 7 of row 7
        // Expected to be 0 in each case: no text names row 0, so a value there would come from a
        // misread line.
        double row0Density;   // column 0 of row 0
        bool refused;
    };
    // The longest line taken is measured with its CR but without its LF: 33 characters of numbers,
    // the limit less 34 blanks and one CR make exactly the limit. Overlong comments are skipped,
    // while an overlong data line or header fails the file. Without a header nothing is read, and
    // an overlong first line is then no failure.
    const Case cases[] = {
        {"a data line of 5000 blanks between its numbers",
         "BP3\t\t\t10\n7" + blanks + "1.5 1.6 20 30 35 1500 1501 12.5\n", 12.5, 0.0, false},
        {"a data line of the longest length taken",
         "BP3\t\t\t10\n7 1.5 1.6 20 30 35 1500 1501 12.5" +
             QByteArray(bathy::kMaxProfileLineLength - 34, ' ') + "\r\n",
         12.5, 0.0, false},
        {"a comment longer than the limit",
         "BP3\t\t\t10\n#" + overLimit + "\n7 1.5 1.6 20 30 35 1500 1501 12.5\n", 12.5, 0.0, false},
        {"a data line longer than the limit", "BP3\t\t\t10\n7" + overLimit + "1.5 1.6 20 30 35 1500 1501 12.5\n",
         0.0, 0.0, true},
        {"a header longer than the limit", "BP3\t\t\t10" + overLimit + "\n7 1.5 1.6 20 30 35 1500 1501 12.5\n", 0.0,
         0.0, true},
        {"no header, a first line longer than the limit", overLimit + "\n7 1.5 1.6 20 30 35 1500 1501 12.5\n", 0.0,
         0.0, false},
    };
    for (const Case& c : cases) {
        auto profile = std::make_unique<BathyProfile>();
        const bathy::ProfileRead read = bathy::readProfileText(c.text, *profile);
        EXPECT_EQ(profile->at(BathyProfile::Depth, 7), c.row7Depth) << c.what;
        EXPECT_EQ(profile->at(BathyProfile::LocalDensity, 0), c.row0Density) << c.what;
        EXPECT_EQ(!read.failure.isEmpty(), c.refused) << c.what << ": " << read.failure.toStdString();
        if (c.refused) {
            EXPECT_TRUE(read.failure.contains(QStringLiteral("longer than %1 bytes").arg(bathy::kMaxProfileLineLength)))
                << read.failure.toStdString();
        }
    }
}

TEST(BathyProfileFile, AFullTableIsWrittenAndReadBackToItsPrintedPrecision)
{
    auto profile = std::make_unique<BathyProfile>();
    // Row and column both show in the value, so a swapped cell is noticed: row 2, column 3 holds
    // 1.253. Starting at 1.0 keeps the first density from being zero, which would stop the
    // writing.
    for (int r = 0; r < BathyProfile::kRows; ++r)
        for (int c = 0; c < BathyProfile::kColumns; ++c)
            profile->at(c, r) = 1.0 + r * 0.125 + c * 1e-3;
    QByteArray text;
    QBuffer buffer(&text);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_EQ(bathy::writeProfile(buffer, *profile), 6400);
    EXPECT_TRUE(text.startsWith("BP3\t\t\t6400\n"));
    // The header and 6400 rows make 6401 line ends; the text has one more.
    EXPECT_EQ(text.count('\n'), 6402);
    auto back = std::make_unique<BathyProfile>();
    const bathy::ProfileRead read = bathy::readProfileText(text, *back);
    // This is the index of the last row, one less than the number of rows written.
    EXPECT_EQ(read.lastRow, 6399u);
    // Samples every 97th row, 0 to 6305, in all columns.
    for (int r = 0; r < BathyProfile::kRows; r += 97)
        for (int c = 0; c < BathyProfile::kColumns; ++c)
            EXPECT_NEAR(back->at(c, r), profile->at(c, r), 5e-4) << r << " " << c;
    // Compared exactly, because both values come from the same parsed text and not from the table
    // that was written.
    EXPECT_EQ(read.loadedDepth, back->at(BathyProfile::Depth, 6399));

    // A table whose first row has no density writes no row.
    profile->at(BathyProfile::LocalDensity, 0) = 0.0;
    // Rows 1 to 6399 are still filled, yet the zero density in row 0 alone yields a count of 0.
    QByteArray empty;
    QBuffer emptyBuffer(&empty);
    emptyBuffer.open(QIODevice::WriteOnly);
    EXPECT_EQ(bathy::writeProfile(emptyBuffer, *profile), 0);
}

} // namespace
