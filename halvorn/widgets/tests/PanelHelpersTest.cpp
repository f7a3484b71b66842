/*
 * Checks three small helpers of the device panels: the button outline, the firmware progress row
 * and the saving of a configuration file. The first two are plain calls whose effect is read back
 * from the widgets. The save works in two stages: the call returns first, then the disk worker
 * writes and the answer comes through a callback, with a message box on failure. saveOver runs
 * both stages and closes the box, so the table test can compare the answer, the box title and the
 * bytes left on disk.
 */
#include "widgets/ConfigFileSave.h"
#include "widgets/FirmwareProgress.h"
#include "widgets/HighlightButton.h"

#include "application/testsupport/FileSizeLimit.h"
#include "application/threading/DiskWork.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

namespace widgets {
namespace {

const QString kHighlight = QStringLiteral("QPushButton{border:2px solid #00ff00;}");

TEST(HighlightButton, OnEnablesAndOutlinesOffDisablesAndClears)
{
    QPushButton button;
    button.setEnabled(false);
    highlightButton(&button, true);
    EXPECT_TRUE(button.isEnabled());
    EXPECT_EQ(button.styleSheet(), kHighlight);

    // A foreign style is put on first, so the check shows that switching off empties the whole
    // style sheet and does not just remove the outline.
    button.setStyleSheet(QStringLiteral("QPushButton{color:red;}"));
    highlightButton(&button, false);
    EXPECT_FALSE(button.isEnabled());
    EXPECT_TRUE(button.styleSheet().isEmpty());
}

// An Apply row: the label and the bar start visible with stale contents, so a
// helper that forgets to hide or clear something shows up.
class FirmwareProgressRow : public ::testing::Test {
protected:
    // The label and the bar are made before the row is shown, because showing a parent also shows
    // the children it has by then. The row owns both, so they need no delete.
    void SetUp() override
    {
        label = new QLabel(QStringLiteral("stale"), &row);
        bar = new QProgressBar(&row);
        bar->setRange(0, 100);
        bar->setValue(77);
        row.show();
    }
    QWidget row;
    QLabel* label = nullptr;
    QProgressBar* bar = nullptr;
};

// The finished states 2 and 3 hide the bar but differ in its value: success sets it back to 0,
// failure keeps the percentage. State 7 is not a known one: the text and the visibility stay as
// they were, yet the bar still moves to 25.
TEST_F(FirmwareProgressRow, EachStateShowsItsTextAndBar)
{
    struct Case {
        int state;
        int percent;
        const char* text;
        bool labelShown;
        bool barShown;
        int barValue;
    } cases[] = {
        {1, 40, "Programming...", true, true, 40},  {5, 55, "Programming...", true, true, 55},
        {4, 90, "Rebooting...", true, true, 90},    {2, 100, "Success", true, false, 0},
        {3, 60, "Failed!", true, false, 60},        {0, 30, "", false, false, 0},
        {7, 25, "stale", true, true, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // Put back for each row, since an earlier state may have hidden the bar or emptied the
        // text, and the unknown state is judged by what it leaves alone.
        label->setText(QStringLiteral("stale"));
        label->show();
        bar->setValue(77);
        bar->show();
        showFirmwareProgress(bar, label, c.state, c.percent);
        EXPECT_EQ(label->text(), QString::fromLatin1(c.text));
        EXPECT_EQ(label->isVisible(), c.labelShown);
        EXPECT_EQ(bar->isVisible(), c.barShown);
        EXPECT_EQ(bar->value(), c.barValue);
    }
}

// The failure hides the bar and idle does not bring it back, so the next progress report has to
// show it itself.
TEST_F(FirmwareProgressRow, IdleAfterFailureBringsTheBarBackOnTheNextReport)
{
    showFirmwareProgress(bar, label, FirmwareFailed, 60);
    ASSERT_FALSE(bar->isVisible());
    showFirmwareProgress(bar, label, FirmwareIdle, 0);
    EXPECT_FALSE(label->isVisible());
    EXPECT_TRUE(label->text().isEmpty());
    showFirmwareProgress(bar, label, FirmwareProgramming, 10);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->value(), 10);
    EXPECT_EQ(label->text(), QStringLiteral("Programming..."));
}

// Saves the bytes over a file that holds "earlier", answering the message
// box if one comes; gives the box's title (empty when none came).
QString saveOver(const QString& path, const QByteArray& bytes, bool& written)
{
    QString title;
    // Queued before the save, it fires in the message box's own event loop and closes the box,
    // which would otherwise wait for a user. With no box there is no modal widget, and the title
    // stays empty.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            box->close();
        }
    });
    bool answered = false;
    QWidget parent;
    saveConfigFile(&parent, path, bytes, [&](bool whole) {
        answered = true;
        written = whole;
    });
    EXPECT_FALSE(answered) << "the call returns before the disk is touched";
    app::diskwork::finish();   // written on the disk worker; a failure's box comes here
    EXPECT_TRUE(answered);
    // The timer's function refers to locals of this call, so it has to run before the return.
    QApplication::processEvents();   // the answer's timer, when no box came
    return title;
}

// The marker keeps a path that cannot be opened, such as a folder or a missing file, apart from a
// file that is empty.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

TEST(ConfigFileSave, WritesTheWholeFileOrTellsAndLeavesTheEarlierOne)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("a folder")));
    struct Case {
        const char* what;
        QString path;
        QByteArray bytes;
        bool written;
        QByteArray after;
        // Rows that leave this out run without a limit. The last row allows 100 bytes for a block
        // of 250, so the write fails part-way and the earlier content must survive.
        rlim_t sizeLimit = RLIM_INFINITY;   // how large any file may grow, as on a disk that fills
    } cases[] = {
        {"over an earlier file", folder.filePath("block.cfg"), QByteArray(250, '\x5A'), true, QByteArray(250, '\x5A')},
        {"an empty block", folder.filePath("block.cfg"), QByteArray(), false, QByteArray("earlier")},
        {"in a folder that is not there", folder.filePath("none/block.cfg"), QByteArray(250, 1), false, "<none>"},
        {"over a folder", folder.filePath("a folder"), QByteArray(250, 1), false, "<none>"},
        {"on a disk full part-way", folder.filePath("block.cfg"), QByteArray(250, 1), false, QByteArray("earlier"), 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each row, because a successful save replaces it. This happens before
        // the size limit applies.
        QFile earlier(folder.filePath("block.cfg"));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly | QIODevice::Truncate));
        earlier.write("earlier");
        earlier.close();
        bool written = false;
        QString title;
        {
            // The limit object lives just for this block, so the comparisons below run after it is
            // gone.
            apptest::FileSizeLimit limit(c.sizeLimit);
            ASSERT_TRUE(limit.applied());
            title = saveOver(c.path, c.bytes, written);
        }
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(title, c.written ? QString() : QStringLiteral("Config Save Failed"));
        EXPECT_EQ(contents(c.path), c.after);
    }
}

} // namespace
} // namespace widgets
