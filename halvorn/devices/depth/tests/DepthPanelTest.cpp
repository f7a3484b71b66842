// The depth sensor's panel over its model: what it shows of the model when
// opened, and what its controls change in the model.
#include "framework/base/DeviceCatalogue.h"
#include "devices/depth/model/DeviceDepth.h"
#include "devices/depth/panel/DeviceDepthProps.h"

#include "application/project/ProjectSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace gui;

namespace {

// The sensor is marked alive from the start, so a change to the configuration is sent at once and
// shows up in the list without a reading.
class DepthPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        depth->getStatus().onSetAlive(true);
        QObject::connect(depth.get(), &DeviceDepth::configureDepth,
                         [this](Processor::DepthConfig config) { sent.push_back(config); });
    }
    // Finds a child widget by its object name and reports a missing one under that name. It uses
    // EXPECT because a fatal ASSERT can only stand in a function returning void.
    template <typename T>
    T* control(DeviceDepthProps& panel, const char* name)
    {
        T* found = panel.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    app::ProjectSettings project;
    std::shared_ptr<DeviceDepth> depth =
        std::make_shared<DeviceDepth>(DeviceCatalogue().findType(DeviceDepth::kTypeId));
    std::vector<Processor::DepthConfig> sent;
};

TEST_F(DepthPanel, OpeningShowsTheModelsSettingsWithoutTellingTheModel)
{
    struct Case {
        int baudRate;
        const char* shownRate;
    };
    // 9600 is in the list and is shown as it is. 12345 is not, so the box shows 115200 while the
    // model must keep 12345.
    for (const Case c : {Case{9600, "9600"}, Case{12345, "115200"}}) {
        depth->onSetBaudRate(c.baudRate);
        // Only the label is set here, so the name box has to take "Tank" from the label's suffix.
        depth->setLabel("Pressure/Depth - Tank");
        DeviceDepthProps panel(depth, nullptr);
        EXPECT_EQ(control<QComboBox>(panel, "comboBox_BaudRate")->currentText(), c.shownRate);
        EXPECT_EQ(control<QLineEdit>(panel, "lineEdit_Name")->text(), "Tank");
        EXPECT_EQ(depth->displayName(false), "Pressure/Depth - Tank") << "a name from the label relabels nothing";
        EXPECT_EQ(control<QComboBox>(panel, "comboBox_MsgSel")->currentText(), "Auto");
        EXPECT_EQ(depth->settings().baudRate, c.baudRate);
    }
    // Covers both rounds: neither the baud rate, the label nor filling the controls sends a block.
    EXPECT_TRUE(sent.empty());
    QTabWidget* tabs = nullptr;
    {
        // The panel owns the tab widget, so the pointer is good only inside this scope. Closing
        // the panel before the next one opens shows that the tab outlives it.
        DeviceDepthProps panel(depth, nullptr);
        tabs = control<QTabWidget>(panel, "tabWidget");
        ASSERT_EQ(tabs->count(), 4);
        EXPECT_EQ(tabs->tabText(0), "General");
        EXPECT_EQ(tabs->tabText(3), "Diagnostics");
        tabs->setCurrentIndex(3);
    }
    DeviceDepthProps reopened(depth, nullptr);
    EXPECT_EQ(control<QTabWidget>(reopened, "tabWidget")->currentIndex(), 3) << "the last tab is remembered";
    // Puts the remembered tab back to the first one for panels opened later.
    control<QTabWidget>(reopened, "tabWidget")->setCurrentIndex(0);
}

TEST_F(DepthPanel, TheControlsChangeTheModelAndSendItsConfiguration)
{
    depth->onSetDepthName("Tank");
    DeviceDepthProps panel(depth, nullptr);
    EXPECT_EQ(depth->displayName(false), "Depth - Tank");
    // Drops the block sent for the name, so the count below belongs to the combo box alone.
    sent.clear();

    // The index is a position in the box: 3 is YSI and 4 is Auto, which is shown at first. Moving
    // to 3 and then 4 makes a real change each time, as Qt signals no change for the same index.
    control<QComboBox>(panel, "comboBox_MsgSel")->setCurrentIndex(3);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.back().messageSelection, Processor::DepthMsgYsi);
    control<QComboBox>(panel, "comboBox_MsgSel")->setCurrentIndex(4);
    EXPECT_EQ(sent.back().messageSelection, Processor::DepthMsgAuto);
    // The panel's slot listens to clicked, which setChecked would not emit.
    control<QCheckBox>(panel, "checkBox_DepthVerifyChecksum")->click();
    EXPECT_TRUE(sent.back().verifyChecksum);
    control<QComboBox>(panel, "comboBox_BaudRate")->setCurrentIndex(7);
    EXPECT_EQ(depth->settings().baudRate, 19200);

    auto* name = control<QLineEdit>(panel, "lineEdit_Name");
    name->setText("");
    // setText does not emit editingFinished, so the end of the edit is signalled by hand. The
    // empty name then removes the label's suffix.
    emit name->editingFinished();
    EXPECT_EQ(depth->displayName(false), "Pressure/Depth");
    EXPECT_STREQ(sent.back().name, "");

    auto* raw = control<QPlainTextEdit>(panel, "plainTextEdit_RawDepth");
    for (int i = 0; i < 21; ++i)
        panel.onDisplayDiagnosticsString(QStringLiteral("line %1").arg(i));
    EXPECT_EQ(raw->blockCount(), DeviceDepthProps::kDiagnosticLines);
    EXPECT_FALSE(raw->toPlainText().contains(QStringLiteral(" line 0\n")));
    EXPECT_TRUE(raw->toPlainText().endsWith(QStringLiteral(" line 20")));
}

} // namespace
