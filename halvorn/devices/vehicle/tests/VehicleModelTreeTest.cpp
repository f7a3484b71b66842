// The Models tab's tree on the test's own X server: a model picked with the
// mouse and dropped on another becomes its child, dropped on empty space a
// root; a drop on the model's own branch is refused and changes nothing.
// The pick is a real click; most drops are the tree's own drop report, since
// Qt hands drop events only to the target of a running system drag, which
// follows the X server's pointer alone. One drag is made with the server's
// own pointer from start to drop.
#include "framework/base/DeviceCatalogue.h"
#include "devices/vehicle/model/DeviceVehicle.h"
#include "devices/vehicle/panel/DeviceVehicleProps.h"
#include "widgets/TreeWidget.h"

#include "support/ServerPointer.h"

#include <QApplication>
#include <QCursor>
#include <QDragMoveEvent>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace gui;

namespace {

class VehicleModelTree : public ::testing::Test {
protected:
    DeviceCatalogue catalogue;

    VehicleModelTree()
    {
        vehicle = std::make_shared<DeviceVehicle>(catalogue.findType(DeviceVehicle::kTypeVehicle));
        // hull (root) <- arm <- gripper; light (root)
        model("hull", -1);
        model("arm", 0);
        model("gripper", 1);
        model("light", -1);
        panel = std::make_unique<DeviceVehicleProps>(vehicle);
        panel->resize(600, 700);
        panel->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        auto* tabs = panel->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(3).center());
        EXPECT_EQ(tabs->currentWidget()->objectName(), QStringLiteral("tabModel"));
        tree = panel->findChild<QTreeWidget*>(QStringLiteral("treeWidget_Models"));
    }

    void model(const std::string& name, int parent)
    {
        auto m = std::make_shared<devset::VellmoraModel>();
        m->name = name;
        m->parent = parent;
        vehicle->models().push_back(m);
    }

    QTreeWidgetItem* item(const QString& name) const
    {
        const QList<QTreeWidgetItem*> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    QPoint centreOf(QTreeWidgetItem* it) const { return tree->visualItemRect(it).center(); }

    void pick(const QString& name)
    {
        QTreeWidgetItem* it = item(name);
        ASSERT_NE(it, nullptr);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, centreOf(it));
        ASSERT_EQ(tree->selectedItems().value(0), it);
    }

    // What the tree reports when the selected item is dropped at a point of its viewport.
    void dropAt(QPoint at)
    {
        auto* dropping = qobject_cast<widgets::TreeWidget*>(tree);
        ASSERT_NE(dropping, nullptr);
        emit dropping->itemDropped(tree->selectedItems().value(0), tree->itemAt(at));
    }

    int parentOf(std::size_t index) const { return vehicle->models()[index]->parent; }

    std::shared_ptr<DeviceVehicle> vehicle;
    std::unique_ptr<DeviceVehicleProps> panel;
    QTreeWidget* tree = nullptr;
};

TEST_F(VehicleModelTree, TreeShowsModelsUnderTheirParents)
{
    ASSERT_NE(item(QStringLiteral("gripper")), nullptr);
    EXPECT_EQ(item(QStringLiteral("gripper"))->parent(), item(QStringLiteral("arm")));
    EXPECT_EQ(item(QStringLiteral("arm"))->parent(), item(QStringLiteral("hull")));
    EXPECT_EQ(item(QStringLiteral("light"))->parent(), nullptr);
    EXPECT_EQ(tree->dragDropMode(), QAbstractItemView::InternalMove);
    // Each row is the model's name alone, under no header.
    EXPECT_EQ(tree->columnCount(), 1);
    EXPECT_TRUE(tree->isHeaderHidden());
    EXPECT_EQ(item(QStringLiteral("gripper"))->columnCount(), 1);
}

TEST_F(VehicleModelTree, DroppingOnAnotherModelMakesItTheParent)
{
    QSignalSpy display(vehicle.get(), &DeviceVehicle::modelDisplayUpdated);
    pick(QStringLiteral("light"));
    dropAt(centreOf(item(QStringLiteral("gripper"))));
    EXPECT_EQ(parentOf(3), 2);
    EXPECT_EQ(display.count(), 1);
    EXPECT_EQ(parentOf(0), -1);
    EXPECT_EQ(parentOf(1), 0);
}

TEST_F(VehicleModelTree, DroppingOnEmptySpaceMakesARoot)
{
    pick(QStringLiteral("arm"));
    const QPoint below(10, tree->viewport()->height() - 5);
    ASSERT_EQ(tree->itemAt(below), nullptr);
    dropAt(below);
    EXPECT_EQ(parentOf(1), -1);
    EXPECT_EQ(parentOf(2), 1);   // its branch goes with it
}

TEST_F(VehicleModelTree, DropOntoItselfOrItsDescendantIsRefused)
{
    QSignalSpy display(vehicle.get(), &DeviceVehicle::modelDisplayUpdated);
    for (const char* target : {"gripper", "arm", "hull"}) {
        SCOPED_TRACE(target);
        pick(QStringLiteral("hull"));
        dropAt(centreOf(item(QString::fromLatin1(target))));
    }
    EXPECT_EQ(display.count(), 0);
    EXPECT_EQ(parentOf(0), -1);
    EXPECT_EQ(parentOf(1), 0);
    EXPECT_EQ(parentOf(2), 1);
}

TEST_F(VehicleModelTree, DropOntoADescendantByTheModelsIsRefusedWhereTheTreeDiffers)
{
    // A drop between items leaves "light" shown as a root while its model hangs below "gripper".
    vehicle->models()[3]->parent = 2;
    ASSERT_EQ(item(QStringLiteral("light"))->parent(), nullptr);
    pick(QStringLiteral("hull"));
    dropAt(centreOf(item(QStringLiteral("light"))));
    EXPECT_EQ(parentOf(0), -1);
}

TEST_F(VehicleModelTree, ARealMouseDragDropsAModelOnAnother)
{
    testsupport::ServerPointer pointer;
    ASSERT_TRUE(pointer.usable()) << "the X server's test extension";
    QTreeWidgetItem* light = item(QStringLiteral("light"));
    QTreeWidgetItem* gripper = item(QStringLiteral("gripper"));
    ASSERT_TRUE(light && gripper);
    QWidget* viewport = tree->viewport();
    const QPoint from = viewport->mapToGlobal(centreOf(light));
    const QPoint to = viewport->mapToGlobal(centreOf(gripper));

    // The drag is known to be over the target when the tree is told so.
    bool overTarget = false;
    struct DragWatch : QObject {
        std::function<void(QDragMoveEvent*)> seen;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::DragMove)
                seen(static_cast<QDragMoveEvent*>(e));
            return false;
        }
    } watch;
    watch.seen = [&](QDragMoveEvent* e) { overTarget = tree->itemAt(e->pos()) == gripper; };
    viewport->installEventFilter(&watch);

    pointer.moveTo(from);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QCursor::pos() == from; }, 5000));
    pointer.press();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree->selectedItems().value(0) == light; }, 5000)) << "the press picks";

    // The drag runs its own event loop: the pointer is led on by a timer,
    // one step per tick, and let go once the tree reports the target.
    const int steps = 12;
    int step = 0;
    bool released = false;
    QTimer lead;
    QObject::connect(&lead, &QTimer::timeout, [&] {
        if (step < steps) {
            ++step;
            pointer.moveTo(from + (to - from) * step / steps);
        } else if (!overTarget) {
            pointer.moveTo(to + QPoint(step++ % 2, 0));   // a little motion until the tree is told
        } else if (!released) {
            pointer.release();
            released = true;
        }
    });
    lead.start(20);
    QSignalSpy display(vehicle.get(), &DeviceVehicle::modelDisplayUpdated);
    EXPECT_TRUE(QTest::qWaitFor([&] { return released && parentOf(3) == 2; }, 20000)) << "light now hangs below gripper";
    lead.stop();
    if (!released)
        pointer.release();
    viewport->removeEventFilter(&watch);
    EXPECT_EQ(display.count(), 1);
    EXPECT_EQ(parentOf(0), -1);
    EXPECT_EQ(parentOf(1), 0);
    EXPECT_EQ(parentOf(2), 1);
    ASSERT_NE(item(QStringLiteral("light")), nullptr);
    EXPECT_EQ(item(QStringLiteral("light"))->parent(), item(QStringLiteral("gripper"))) << "the tree shows it there";
}

TEST_F(VehicleModelTree, PressOnEmptySpaceClearsTheSelection)
{
    pick(QStringLiteral("arm"));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(10, tree->viewport()->height() - 5));
    EXPECT_EQ(tree->currentItem(), nullptr);
}

} // namespace
