#include "widgets/FirmwareProgress.h"
#include "widgets/HighlightButton.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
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

    button.setStyleSheet(QStringLiteral("QPushButton{color:red;}"));
    highlightButton(&button, false);
    EXPECT_FALSE(button.isEnabled());
    EXPECT_TRUE(button.styleSheet().isEmpty());
}

// An Apply row: the label and the bar start visible with stale contents, so a
// helper that forgets to hide or clear something shows up.
class FirmwareProgressRow : public ::testing::Test {
protected:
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

} // namespace
} // namespace widgets
