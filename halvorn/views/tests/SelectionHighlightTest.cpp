// The border of the selected frame: drawn only while another frame is shown,
// moved with the selection, removed while maximised, following the palette.
#include "views/ViewController.h"
#include "views/ViewFrame.h"
#include "views/ViewWidget.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QTest>

namespace views {
namespace {

// Each test fills a shown controller window through place(), changes the selection, the maximised
// state or the palette, and compares isHighlighted() and the style sheets of the frames. The view
// class takes part only as a clickable body for a frame: it accepts every device and keeps no
// settings. The tests lean on a newly inserted frame becoming the selected one.
class SelectableView : public ViewWidget {
public:
    SelectableView() { setMinimumSize(40, 40); }
    bool acceptsDevice(const ViewDevicePtr&) override { return true; }
    void addDevice(const ViewDevicePtr& device) override { m_devices.append(device); }
    void saveSettings(boost::property_tree::ptree&) override {}
    void loadSettings(const boost::property_tree::ptree&, const ViewDeviceList&) override {}
};

class SelectionHighlight : public ::testing::Test {
protected:
    // A failed wait here ends the test before its body runs. The mouse click further down needs a
    // window that is really on screen.
    void SetUp() override
    {
        controller.resize(600, 400);
        controller.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&controller));
    }

    // A second call puts its frame to the right of the first and takes the selection over, so the
    // frame returned last is the one expected to be highlighted.
    ViewFrame* place()
    {
        ViewFrame* frame = controller.createFrame(new SelectableView);
        controller.insertFrameAtEdge(frame, SideRight);
        return frame;
    }

    ViewController controller;
};

TEST_F(SelectionHighlight, OnlyTheSelectedOfSeveralFramesHasABorder)
{
    ViewFrame* first = place();
    EXPECT_EQ(controller.selectedView(), first->viewWidget());
    EXPECT_FALSE(first->isHighlighted()) << "a lone view carries no border";

    ViewFrame* second = place();
    EXPECT_EQ(controller.selectedView(), second->viewWidget());
    EXPECT_TRUE(second->isHighlighted());
    EXPECT_FALSE(first->isHighlighted());

    controller.selectView(first->viewWidget());
    EXPECT_TRUE(first->isHighlighted());
    EXPECT_FALSE(second->isHighlighted());
    // The border is made by the frame's own style sheet, so a frame that loses the selection must
    // have its sheet emptied as well as its flag cleared.
    EXPECT_FALSE(first->styleSheet().isEmpty());
    EXPECT_TRUE(second->styleSheet().isEmpty());

    // Pressing on a view selects it.
    QTest::mouseClick(second->viewWidget(), Qt::LeftButton);
    EXPECT_EQ(controller.selectedView(), second->viewWidget());
    EXPECT_TRUE(second->isHighlighted());
    EXPECT_FALSE(first->isHighlighted());
}

TEST_F(SelectionHighlight, MaximisingRemovesTheBorderAndRestoringBringsItBack)
{
    place();
    ViewFrame* second = place();
    ASSERT_TRUE(second->isHighlighted());
    controller.maximiseView(true, second);
    EXPECT_FALSE(second->isHighlighted());
    controller.maximiseView(false);
    EXPECT_TRUE(second->isHighlighted());
}

TEST_F(SelectionHighlight, TheBorderFollowsThePalette)
{
    place();
    ViewFrame* second = place();
    // The application palette is shared by the whole process. The result is kept in a bool so that
    // the palette is put back before the check reports.
    const QPalette original = QApplication::palette();
    QPalette changed = original;
    changed.setColor(QPalette::Light, QColor(10, 100, 60));
    QApplication::setPalette(changed);
    // lighter(150) multiplies the brightness by 1.5, so 10, 100, 60 becomes about 15, 150, 90.
    // HexArgb puts the alpha first, so the text begins with #ff.
    const QString expected = QColor(10, 100, 60).lighter(150).name(QColor::HexArgb);
    const bool follows = second->styleSheet().contains(expected);
    QApplication::setPalette(original);
    EXPECT_TRUE(follows) << second->styleSheet().toStdString();
}

} // namespace
} // namespace views
