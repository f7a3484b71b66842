/*
 * Works the device manager and the Projects menu through mouse and key events, then waits with
 * processUntil for the effect to show in the program's state. Most steps return an AssertionResult
 * that names the first thing that went wrong, so a test can stop there. The box steps find their
 * combo box among the visible ones, so the panel and tab that hold it must be showing first, which
 * showPanelOf and showTab bring about. The project steps arrange the file dialog's answer before
 * they click the menu entry that opens it. dropIconOn differs: it sends the drag events straight
 * to the frame.
 */
#include "DeviceManagerSteps.h"

#include "ReplaySteps.h"

#include "framework/controller/tests/ShellWiring.h"

#include "framework/controller/DeviceController.h"
#include "framework/controller/DeviceList.h"
#include "framework/manager/DeviceManagerWidget.h"
#include "framework/manager/DeviceTable.h"
#include "framework/manager/DeviceTableButton.h"
#include "framework/manager/DeviceDragData.h"
#include "framework/manager/DeviceTableItem.h"
#include "mainwindow/MainWindow.h"
#include "views/ViewFrame.h"
#include "views/ViewWidget.h"

#include "application/testsupport/AnswerMessageBox.h"
#include "application/testsupport/TypeInto.h"

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace endtoend {

using namespace std::chrono_literals;
using devicestest::processUntil;

gui::DeviceBasePtr deviceOfType(const MainWindow& window, int type)
{
    // The loop runs on after a match, so with several devices of the type the last in the list is
    // returned; addFromTable relies on this to get the new one. Null when there is none.
    gui::DeviceBasePtr found;
    for (const gui::DeviceBasePtr& d : window.deviceController()->deviceList().devices())
        if (d && d->typeId() == type)
            found = d;
    return found;
}

::testing::AssertionResult addFromTable(MainWindow& window, int type, gui::DeviceBasePtr& added,
                                        const std::function<void()>& shot)
{
    // Cleared first, since the wait after the double click ends as soon as this is set: a device
    // left over from an earlier call would pass for the new one.
    added.reset();
    gui::DeviceManagerWidget* manager = window.deviceManager();
    auto* add = manager ? manager->findChild<QToolButton*>(QStringLiteral("toolButton_AddDevice")) : nullptr;
    if (!add || !add->isVisible())
        return ::testing::AssertionFailure() << "no add button in the device manager";
    QTest::mouseClick(add, Qt::LeftButton);
    gui::DeviceTableItem* cell = nullptr;
    // The table is looked up afresh on every turn, as it need not exist or be visible right after
    // the click on the add button.
    const bool offered = processUntil([&] {
        auto* table = manager->findChild<gui::DeviceTable*>();
        if (!table || !table->isVisible())
            return false;
        for (gui::DeviceTableItem* item : table->items())
            if (item->deviceType().id() == type && item->isVisible())
                cell = item;
        return cell != nullptr;
    });
    if (!offered)
        return ::testing::AssertionFailure() << "type " << type << " is not offered in the add-device table";
    // Scrolled to, as a user does when the cell is below the table's visible part.
    for (QWidget* w = cell->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            area->ensureWidgetVisible(cell);
            break;
        }
    if (shot)
        shot();
    // Counted before the double click: a device of the same type may be there already, so finding
    // one proves nothing until the list has grown.
    const std::size_t before = window.deviceController()->deviceList().devices().size();
    QTest::mouseDClick(cell->button(), Qt::LeftButton);
    processUntil([&] {
        if (window.deviceController()->deviceList().devices().size() > before)
            added = deviceOfType(window, type);
        return added != nullptr;
    });
    if (!added)
        return ::testing::AssertionFailure() << "no device of type " << type << " was added";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult showPanelOf(const MainWindow& window, const gui::DeviceBasePtr& device)
{
    gui::DeviceManagerWidget* manager = window.deviceManager();
    if (!manager || !manager->isVisible())
        return ::testing::AssertionFailure() << "the device manager is not shown";
    QTreeWidget* tree = nullptr;
    QTreeWidgetItem* entry = nullptr;
    // Hidden trees are passed over, and the first match ends the search in later trees too, so
    // tree and entry belong together.
    for (QTreeWidget* candidate : manager->findChildren<QTreeWidget*>()) {
        if (!candidate->isVisible())
            continue;
        for (QTreeWidgetItemIterator it(candidate); *it && !entry; ++it)
            if (gui::DeviceManagerWidget::deviceOfItem(*it) == device) {
                tree = candidate;
                entry = *it;
            }
    }
    if (!entry)
        return ::testing::AssertionFailure() << "no entry of the device in the device tree";
    // Must come before the click: visualItemRect is in viewport coordinates, and for an entry
    // scrolled out of sight its centre would lie outside the viewport.
    tree->scrollToItem(entry);
    // The viewport gets the click, as it is the widget that receives a tree's mouse events.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(entry).center());
    if (!processUntil([&] { return manager->currentDevice() == device; }))
        return ::testing::AssertionFailure() << "a click on its entry did not show its panel";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult showTab(const MainWindow& window, const QString& title)
{
    gui::DeviceManagerWidget* manager = window.deviceManager();
    QTabBar* bar = nullptr;
    int index = -1;
    // Hidden tab bars drop out through the inner loop's condition. The title must match exactly,
    // and without a device manager the list is empty, so the wait runs out and the step fails
    // below.
    processUntil([&] {
        for (QTabBar* candidate : manager ? manager->findChildren<QTabBar*>() : QList<QTabBar*>())
            for (int i = 0; candidate->isVisible() && i < candidate->count(); ++i)
                if (candidate->tabText(i) == title) {
                    bar = candidate;
                    index = i;
                }
        return bar != nullptr;
    });
    if (!bar)
        return ::testing::AssertionFailure() << "no tab " << title.toStdString() << " shown";
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    // Compared by index, so a tab that was already in front passes too.
    if (!processUntil([&] { return bar->currentIndex() == index; }))
        return ::testing::AssertionFailure() << "a click on the tab " << title.toStdString() << " did not show it";
    return ::testing::AssertionSuccess();
}

QComboBox* shownBox(const MainWindow& window, const char* name)
{
    // Looks through every box of that name, as one on a hidden panel may come first. The callers
    // poll this, so null can simply mean not shown yet.
    gui::DeviceManagerWidget* manager = window.deviceManager();
    if (!manager)
        return nullptr;
    for (QComboBox* box : manager->findChildren<QComboBox*>(QLatin1String(name)))
        if (box->isVisible())
            return box;
    return nullptr;
}

::testing::AssertionResult typePort(const MainWindow& window, const char* boxName, const std::string& path)
{
    QComboBox* box = nullptr;
    if (!processUntil([&] { return (box = shownBox(window, boxName)) != nullptr; }))
        return ::testing::AssertionFailure() << "no port box " << boxName << " shown";
    return apptest::typePortPath(box, QString::fromStdString(path));
}

::testing::AssertionResult chooseEntry(const MainWindow& window, const char* boxName, const QString& text)
{
    QComboBox* box = nullptr;
    if (!processUntil([&] { return (box = shownBox(window, boxName)) != nullptr; }))
        return ::testing::AssertionFailure() << "no box " << boxName << " shown";
    ::testing::AssertionResult keyed = apptest::pressKey(box, Qt::Key_Home);
    // From the first entry downwards, to the first whose text contains the one looked for: "COM1"
    // stops at "COM10" if that stands earlier. The text is tested before each press, so a match at
    // the top needs no Down, and count() bounds the presses when nothing matches. The entries on
    // the way become current in turn, and whatever listens to the box may react to them.
    for (int step = 0; keyed && step < box->count() && !box->currentText().contains(text); ++step)
        keyed = apptest::pressKey(box, Qt::Key_Down);
    if (!keyed)
        return keyed;
    // Also reached with an empty box, where the loop does not run; the message gives the entry it
    // stopped at and the count.
    if (!box->currentText().contains(text))
        return ::testing::AssertionFailure() << "no entry with " << text.toStdString() << " in " << boxName << " ("
                                             << box->currentText().toStdString() << " of " << box->count() << ")";
    return ::testing::AssertionSuccess();
}

namespace {

// The Projects menu's entry of that object name, clicked as a user does.
::testing::AssertionResult chooseInProjectsMenu(MainWindow& window, const char* actionName)
{
    // The bar can be null; the empty list then leaves entry null and the step fails with a
    // message.
    QMenuBar* bar = window.fileMenu();
    QAction* entry = nullptr;
    for (QAction* action : bar ? bar->actions() : QList<QAction*>())
        if (action->text() == QLatin1String("Projects"))
            entry = action;
    if (!entry || !entry->menu())
        return ::testing::AssertionFailure() << "no Projects menu in the menu bar";
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(entry).center());
    QMenu* menu = entry->menu();
    if (!processUntil([&] { return menu->isVisible(); }))
        return ::testing::AssertionFailure() << "a click on Projects did not open its menu";
    // An action shown in a menu need not be its child, so the window is searched as well.
    QAction* chosen = menu->findChild<QAction*>(QLatin1String(actionName));
    if (!chosen)
        chosen = window.findChild<QAction*>(QLatin1String(actionName));
    // An action found through the window may belong to some other menu; this one then has an empty
    // rectangle for it, and there is nothing to click.
    if (!chosen || menu->actionGeometry(chosen).isEmpty())
        return ::testing::AssertionFailure() << "no " << actionName << " in the Projects menu";
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
    return ::testing::AssertionSuccess();
}

} // namespace

::testing::AssertionResult openProject(MainWindow& window, const QString& path, const QString& shot)
{
    // Both sides of the later comparison are made absolute, so a relative path still matches the
    // one the window reports.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // The project in use is not saved first, should the window ask.
    const apptest::MessageBoxAnswers discard(QMessageBox::Discard);
    // Arranged before the menu click, because a modal dialog can hold up the code that follows the
    // click until it is closed.
    answerNextFileDialog(&window, absolute, shot);
    if (::testing::AssertionResult chosen = chooseInProjectsMenu(window, "actionOpenProject"); !chosen)
        return chosen;
    if (!processUntil([&] { return QFileInfo(window.projects().currentFile()).absoluteFilePath() == absolute; }, 60s))
        return ::testing::AssertionFailure() << "the window did not take " << absolute.toStdString()
                                             << " as its project";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult saveProjectAs(MainWindow& window, const QString& named, const QString& shot)
{
    // The dialog takes a relative name from its own folder, not the program's.
    const QString path = QFileInfo(named).absoluteFilePath();
    // With the old file gone, what the wait below finds can only come from this save, and there is
    // no existing file for the dialog to ask about.
    QFile::remove(path);
    answerNextFileDialog(&window, path, shot);
    if (::testing::AssertionResult chosen = chooseInProjectsMenu(window, "actionSaveAs"); !chosen)
        return chosen;
    // The file may exist while it is still being written, so it is opened anew on each turn and
    // counts once the closing tag is in it.
    if (!processUntil([&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) && file.readAll().contains("</project>");
        }, 60s))
        return ::testing::AssertionFailure() << "no project was written to " << path.toStdString();
    return ::testing::AssertionSuccess();
}

bool dropIconOn(views::ViewFrame* frame, int type, int id)
{
    // The three events hold a plain pointer to this data, so it has to live until the drop has
    // been handled.
    const std::unique_ptr<QMimeData> data = gui::makeDeviceDragData(type, id);
    const QWidget* view = frame->viewWidget();
    // The events go to the frame, so the view's centre is put in the frame's coordinates: a view
    // of 400 x 300 at (0, 30) gives (199, 179).
    const QPoint point = QRect(view->mapTo(frame, QPoint(0, 0)), view->size()).center();
    // Enter, move and drop follow one another as in a real drag, so a frame that prepares itself
    // on entry is ready for the drop.
    QDragEnterEvent enter(point, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &enter);
    QDragMoveEvent move(point, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &move);
    QDropEvent dropped(point, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &dropped);
    // sendEvent returns after the handlers have run, so the drop's answer is final here; whether
    // the enter and move events were accepted is not reported.
    return dropped.isAccepted();
}

} // namespace endtoend
