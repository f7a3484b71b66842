/*
 * Drives the record and replay tool bar through real mouse clicks and reads back what the program
 * shows and logs. A log sink fills a locked text store, and the counts cut from that text can be
 * set beside the line an external Python reader prints for the same file. Opening a file yields
 * the replay bar, which the small look-up helpers and the exit step then take as their argument.
 * Steps that wait poll a condition while events are processed, and failures come back as null,
 * false or empty results for the caller to check.
 */
#include "OpenButtonSteps.h"
#include "ShotLater.h"
#include "WindowSession.h"

#include "framework/controller/tests/ShellWiring.h"

#include "application/testsupport/AnswerFileDialog.h"
#include "framework/controller/DeviceController.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/logging/LoggerControls.h"
#include "mainwindow/logging/ReplayControls.h"

#include <logger/Log.h>
#include <logger/Logger.h>

#include <boost/log/core.hpp>
#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <ostream>
#include <streambuf>

namespace endtoend {

using devicestest::processUntil;
using namespace std::chrono_literals;

// The text kept, behind a lock of its own: the sink writes from the back end's threads.
struct ProgramLog::Store : public std::streambuf {
    mutable std::mutex mutex;
    std::string text;
    bool closed = false;   // the log's owner has gone: the sink, which stays, writes into nothing
    std::ostream stream{this};

    // With no put area set, single characters arrive here. The character is returned even after
    // closing, because eof would put the stream into a failed state.
    int_type overflow(int_type c) override
    {
        if (c != traits_type::eof()) {
            std::lock_guard<std::mutex> lock(mutex);
            if (!closed)
                text.push_back(traits_type::to_char_type(c));
        }
        return c;
    }
    // One lock covers the whole run, so two writes cannot mix their characters. The full count is
    // reported even when the text is dropped, since a short count marks the stream as bad.
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!closed)
            text.append(s, std::size_t(n));
        return n;
    }
};

ProgramLog::ProgramLog() : m_store(std::make_shared<Store>())
{
    // The sink holds the stream for as long as the logging core keeps it; the
    // store outlives it through the aliasing pointer.
    logger::addDebuggerSink(logger::channelName(logger::Channel::System), logger::severity_level::info,
                            boost::shared_ptr<std::ostream>(&m_store->stream, [keep = m_store](std::ostream*) {}));
}

// The sink stays registered, so closing and clearing happen under the writers' lock: a write under
// way finishes first, and later ones are discarded.
ProgramLog::~ProgramLog()
{
    std::lock_guard<std::mutex> lock(m_store->mutex);
    m_store->closed = true;
    m_store->text.clear();
}

std::string ProgramLog::text() const
{
    std::lock_guard<std::mutex> lock(m_store->mutex);
    return m_store->text;
}

// Works on a copy, so the log may grow meanwhile. A line ending "...set: records 5 images 2)"
// gives "records 5 images 2".
std::string ProgramLog::lastReplayedCounts() const
{
    static const std::string kMark = "Replayed from the log set: ";
    const std::string all = text();
    const auto at = all.rfind(kMark);
    if (at == std::string::npos)
        return {};
    const auto from = at + kMark.size();
    // Without a line end, find gives npos and the oversized length is cut by substr to the end of
    // the text.
    std::string line = all.substr(from, all.find('\n', from) - from);
    while (!line.empty() && (line.back() == ')' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

std::string recordedCounts(const QString& file)
{
    QProcess reader;
    reader.start(QStringLiteral("python3"), {QStringLiteral(HALVORN_LOGSET_READER), file});
    // The exit code means something only after a normal exit, so it is tested last.
    if (!reader.waitForFinished(120000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        ADD_FAILURE() << "the reader refused " << file.toStdString() << ": "
                      << reader.readAllStandardError().toStdString();
        return {};
    }
    return reader.readAllStandardOutput().trimmed().toStdString();
}

ReplayControls* openWithTheOpenButton(MainWindow& window, const QString& file, const QString& dialogShot,
                                      const std::function<void(const QString&)>& shot)
{
    auto* controls = window.findChild<LoggerControls*>();
    // EXPECT lets the function run on, hence the null checks that follow.
    EXPECT_NE(controls, nullptr);
    QToolButton* open = controls ? toolButtonOf(controls, "actionOpen") : nullptr;
    EXPECT_TRUE(open && open->isVisible());
    if (!open || !processUntil([open] { return open->isEnabled(); })) {
        ADD_FAILURE() << "the Open button is not there or stays disabled";
        return nullptr;
    }
    // The dialog's picture once it shows, before the name is typed.
    QFileDialog* shown = nullptr;
    // Set up before the click, so the answer is already waiting when the dialog appears.
    apptest::answerFileDialog(file);
    QTest::mouseClick(open, Qt::LeftButton);
    ReplayControls* replay = nullptr;
    const bool opened = processUntil([&] {
        // Once a dialog is found the search stops, so later polls do not request the picture
        // again.
        if (!shown)
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QFileDialog*>(top); dialog && dialog->isVisible()) {
                    shown = dialog;
                    saveShotLater(dialog, dialogShot);
                }
        replay = window.findChild<ReplayControls*>();
        return replay && replay->isVisible();
    }, 120s);
    if (!opened) {
        shot(QStringLiteral("not-opened"));
        ADD_FAILURE() << "no replay bar after opening " << file.toStdString();
        return nullptr;
    }
    shot(QStringLiteral("opened"));
    return replay;
}

QSlider* framesSlider(ReplayControls* replay) { return replay->findChild<QSlider*>(QStringLiteral("slider_Frames")); }

QToolButton* playButton(ReplayControls* replay) { return toolButtonOf(replay, "actionPlay"); }

QLabel* frameTotal(ReplayControls* replay)
{
    for (auto* label : replay->findChildren<QLabel*>())
        if (label->objectName().contains(QLatin1String("Total"), Qt::CaseInsensitive))
            return label;
    return nullptr;
}

// The C locale reads English day and month names whatever the machine's language. The text carries
// no zone, so setTimeSpec only labels it: 14:05:00 stays 14:05:00, now as UTC.
QDateTime shownReplayTime(ReplayControls* replay)
{
    auto* label = replay->findChild<QLabel*>(QStringLiteral("label_DateTime"));
    if (!label)
        return {};
    QDateTime shown = QLocale::c().toDateTime(label->text(), QStringLiteral("ddd MMM d hh:mm:ss yyyy"));
    shown.setTimeSpec(Qt::UTC);
    return shown;
}

bool exitReplay(MainWindow& window, ReplayControls* replay)
{
    auto* exit = replay->findChild<QToolButton*>(QStringLiteral("toolButton_Exit"));
    if (!exit)
        return false;
    QTest::mouseClick(exit, Qt::LeftButton);
    return processUntil([&] {
        // The bar is looked up afresh, because the pointer passed in may dangle once the replay
        // has been left. A hidden bar counts as gone.
        const auto* still = window.findChild<ReplayControls*>();
        return window.deviceController()->liveData() && (!still || !still->isVisible());
    });
}

} // namespace endtoend
