// The shell's toolbars and menus on a private X server, driven with real mouse
// events: the RZD toolbar's requests reach the main window's side, menus hung
// by path open where the path says, and the recent-projects submenu follows
// the project manager's list. Screenshots are kept under test-artefacts.

#include "views/CustomToolBar.h"
#include "mainwindow/menus/FileMenu.h"
#include "mainwindow/menus/MainWindowRequests.h"
#include "mainwindow/menus/RZDToolBar.h"
#include "mainwindow/menus/RecentProjectsMenu.h"

#include "application/project/AppProjects.h"
#include "application/project/IAppSaveObject.h"
#include "application/project/ProjectSettings.h"
#include "application/project/ProjectTree.h"
#include "application/testsupport/SettingsSandbox.h"
#include "application/threading/DiskWork.h"
#include "mainwindow/tests/support/GuiWaitCheck.h"

#include <QAction>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <deque>
#include <ostream>

// Lets gtest print a QString as readable text when a comparison fails. It stands outside the
// anonymous namespace because gtest finds it by argument-dependent lookup, in the namespace of
// QString.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

void keepScreenshot(QWidget& widget, const QString& name)
{
    const QString folder = QStringLiteral(HALVORN_TEST_ARTEFACTS "/mainwindow-menus");
    QDir().mkpath(folder);
    // Rendered from the widget itself: the X server's copy may lag behind.
    const QImage image = widget.grab().toImage();
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(folder + "/" + name + ".png"));
}

// Runs the event loop until the widget reaches the wanted state, for at most 30000 ms, and returns
// false on timeout, so callers assert on it.
bool waitVisible(QWidget* widget, bool visible = true)
{
    return QTest::qWaitFor([&] { return widget->isVisible() == visible; }, 30000);
}

// A separator contributes an empty string, which is why some expected lists below contain ""
// between titles.
QStringList texts(const QList<QAction*>& actions)
{
    QStringList list;
    for (QAction* action : actions)
        list << action->text();
    return list;
}

// ---- RZD toolbar ----------------------------------------------------------

class FakeMainWindow : public IMainWindowRequests {
public:
    // Registration follows the object's lifetime, so a test has a main window just while this fake
    // is in scope and the next test starts with none.
    FakeMainWindow() { setMainWindowRequests(this); }
    ~FakeMainWindow() override { setMainWindowRequests(nullptr); }
    void emitOpenReplayFiles() override { ++openRequests; }
    QWidget* createSettingsWidget() override
    {
        // The page has no parent and deletes itself on close, which gives the toolbar the
        // destroyed signal it waits for.
        page = new QWidget;
        page->setAttribute(Qt::WA_DeleteOnClose);
        page->show();
        return page;
    }
    // Counts the request without hiding anything, so a page opened earlier stays as it was.
    void emitShowSettings() override { ++hideRequests; }

    int openRequests = 0;
    int hideRequests = 0;
    // Turns null when the page is destroyed, which lets a test wait for the deletion without
    // touching a dead widget.
    QPointer<QWidget> page;
};

class RZDToolBarInAWindow : public guitest::GuiWaitCheckedTest {};

TEST_F(RZDToolBarInAWindow, OpenButtonAsksForReplayFilesAndFallsBackToUnchecked)
{
    // Declared before the bar, so it is destroyed after it and stays registered for the bar's
    // whole life.
    FakeMainWindow window;
    RZDToolBar bar;
    auto* open = bar.findChild<QToolButton*>("toolButton_OpenLogFiles");
    auto* settings = bar.findChild<QToolButton*>("toolButton_Settings");
    ASSERT_NE(open, nullptr);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(open->toolTip(), "Open Log Files...");
    EXPECT_EQ(open->text(), "Open");
    EXPECT_EQ(settings->toolTip(), "Settings");
    EXPECT_TRUE(open->isCheckable());
    EXPECT_TRUE(open->autoRaise());
    EXPECT_EQ(open->iconSize(), QSize(24, 24));
    EXPECT_FALSE(open->icon().isNull());
    EXPECT_FALSE(bar.acceptsDevice(nullptr));
    EXPECT_TRUE(bar.hidesFrameHeader());
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar, 30000));
    // A child hidden explicitly stays hidden when its parent is shown.
    EXPECT_FALSE(settings->isVisible());
    // Fitted to the one visible button, and fixed there.
    EXPECT_EQ(bar.minimumSize(), bar.size());
    EXPECT_EQ(bar.maximumSize(), bar.size());
    EXPECT_LE(bar.width(), 64);
    EXPECT_GE(bar.width(), open->width());

    QTest::mouseClick(open, Qt::LeftButton, Qt::NoModifier, open->rect().center());
    // The click checks the button and the slot unchecks it with signals blocked. An unblocked
    // reset would run the slot a second time and give 2 here.
    EXPECT_EQ(window.openRequests, 1);
    EXPECT_FALSE(open->isChecked());
    keepScreenshot(bar, "rzd-toolbar");
    QTest::mouseClick(open, Qt::LeftButton, Qt::NoModifier, open->rect().center());
    EXPECT_EQ(window.openRequests, 2);
    EXPECT_FALSE(open->isChecked());
}

TEST_F(RZDToolBarInAWindow, SettingsButtonOpensThePageAndUnchecksWhenItGoes)
{
    FakeMainWindow window;
    RZDToolBar bar;
    auto* settings = bar.findChild<QToolButton*>("toolButton_Settings");
    // click() needs an enabled button but not a visible one, so the hidden Settings button can be
    // driven without showing the bar.
    settings->click();
    ASSERT_FALSE(window.page.isNull());
    EXPECT_TRUE(settings->isChecked());
    EXPECT_EQ(window.hideRequests, 0);
    // Unchecking by hand hides every settings page.
    settings->click();
    EXPECT_FALSE(settings->isChecked());
    EXPECT_EQ(window.hideRequests, 1);
    // Checked again; the user closes the page.
    settings->click();
    ASSERT_TRUE(settings->isChecked());
    window.page->close();
    // WA_DeleteOnClose defers the deletion to the event loop, so the page is still there right
    // after close().
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.page.isNull(); }, 30000));
    EXPECT_FALSE(settings->isChecked());
    // Still 1 from the click by hand: unchecking on destruction happens with signals blocked and
    // sends no further request.
    EXPECT_EQ(window.hideRequests, 1);
}

TEST_F(RZDToolBarInAWindow, WithoutAMainWindowNothingStaysChecked)
{
    // No fake is registered, so mainWindowRequests() returns null. Open resets itself before
    // looking for a window; Settings gets no page and takes the early return that unchecks it.
    RZDToolBar bar;
    auto* open = bar.findChild<QToolButton*>("toolButton_OpenLogFiles");
    auto* settings = bar.findChild<QToolButton*>("toolButton_Settings");
    open->click();
    settings->click();
    EXPECT_FALSE(open->isChecked());
    EXPECT_FALSE(settings->isChecked());
}

// ---- Custom toolbar -------------------------------------------------------

class CustomToolBarInAWindow : public guitest::GuiWaitCheckedTest {};

// Checks that the overflow button's object name follows the orientation and that rules selecting
// by that name take effect after the change.
TEST_F(CustomToolBarInAWindow, ExtensionButtonIsRenamedByOrientationAndStyledAgain)
{
    QMainWindow window;
    auto* bar = new CustomToolBar(&window);
    window.addToolBar(bar);
    // Style sheets reach only polished widgets.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 30000));
    QWidget* extension = bar->extensionButton();
    ASSERT_NE(extension, nullptr);
    EXPECT_EQ(extension->objectName(), "qt_toolbar_ext_button_hor");
    auto* button = qobject_cast<QToolButton*>(extension);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QString::fromUtf8("»"));
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextOnly);
    EXPECT_TRUE(button->font().bold());
    EXPECT_EQ(button->font().pointSize(), 12);
    // A rule for the vertical name applies only once the sheet is set again.
    bar->setStyleSheet("QToolButton#qt_toolbar_ext_button_ver { qproperty-toolTip: \"more (vertical)\"; }");
    // The button is still named for the horizontal case, so the selector does not match yet.
    EXPECT_NE(button->toolTip(), "more (vertical)");
    bar->setOrientation(Qt::Vertical);
    EXPECT_EQ(extension->objectName(), "qt_toolbar_ext_button_ver");
    EXPECT_EQ(button->toolTip(), "more (vertical)");
    bar->setOrientation(Qt::Horizontal);
    EXPECT_EQ(extension->objectName(), "qt_toolbar_ext_button_hor");
}

// ---- File menu paths ------------------------------------------------------

class FileMenuInAWindow : public guitest::GuiWaitCheckedTest {};

TEST_F(FileMenuInAWindow, MenusAndActionsHangWhereTheirPathSays)
{
    // The stack menus below are declared after the bar and only hung into it: addMenu(QMenu*)
    // takes no ownership, so leaving the test does not delete them twice.
    FileMenu bar;
    EXPECT_EQ(bar.styleSheet(), "QMenuBar{background: transparent; border: none; color: white;}");
    EXPECT_EQ(bar.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    QMenu* projects = bar.addMenu("Projects");
    QMenu* tools = bar.addMenu("Tools");
    bar.addSeparator();

    // An existing top-level menu takes the new one.
    QMenu logging("Logging");
    bar.onAddMenu("Tools", &logging);
    EXPECT_EQ(texts(bar.actions()), (QStringList{"Projects", "Tools", ""}));
    EXPECT_EQ(tools->actions().value(0)->menu(), &logging);

    // A missing one comes last in the bar.
    QMenu capture("Capture");
    bar.onAddMenu("Media", &capture);
    EXPECT_EQ(texts(bar.actions()), (QStringList{"Projects", "Tools", "", "Media"}));
    EXPECT_EQ(bar.actions().last()->menu()->actions().value(0)->menu(), &capture);

    // Tools/Export is made once and then reused.
    QMenu first("First"), second("Second");
    // The first call finds Tools, finds no Export in it and adds one; the second finds both and
    // just appends Second.
    bar.onAddMenu("Tools/Export", &first);
    bar.onAddMenu("Tools/Export", &second);
    EXPECT_EQ(texts(tools->actions()), (QStringList{"Logging", "Export"}));
    QMenu* exportMenu = tools->actions().at(1)->menu();
    EXPECT_EQ(texts(exportMenu->actions()), (QStringList{"First", "Second"}));

    // Two menus on View/Grid: one View menu with one Grid submenu.
    QMenu two("2 x 2"), three("3 x 3");
    bar.onAddMenu("View/Grid", &two);
    bar.onAddMenu("View/Grid", &three);
    EXPECT_EQ(texts(bar.actions()), (QStringList{"Projects", "Tools", "", "Media", "View"}));
    QMenu* view = bar.actions().last()->menu();
    // Had the second call missed the existing Grid, View would hold two entries here.
    ASSERT_EQ(view->actions().size(), 1);
    EXPECT_EQ(texts(view->actions().at(0)->menu()->actions()), (QStringList{"2 x 2", "3 x 3"}));

    // A plain action named like a path part is not a menu to enter.
    QAction exitAction("Exit");
    // findMenu skips an action whose menu() is null, so the path gets a new Exit menu next to this
    // action.
    projects->addAction(&exitAction);
    QMenu recent("Recent");
    bar.onAddMenu("Projects/Exit", &recent);
    EXPECT_EQ(texts(projects->actions()), (QStringList{"Exit", "Exit"}));
    EXPECT_EQ(projects->actions().at(1)->menu()->actions().value(0)->menu(), &recent);
}

TEST_F(FileMenuInAWindow, AMenuHungByPathIsReachedWithTheMouse)
{
    QMainWindow window;
    auto* bar = new FileMenu;
    // The window takes ownership of the bar, hence the plain new without a parent.
    window.setMenuWidget(bar);
    QMenu layouts("Layouts");
    QAction grid("2 x 2");
    layouts.addAction(&grid);
    QSignalSpy triggered(&grid, &QAction::triggered);
    bar->onAddMenu("View", &layouts);
    window.resize(400, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 30000));
    QMenu* view = bar->actions().at(0)->menu();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(bar->actions().at(0)).center());
    ASSERT_TRUE(waitVisible(view));
    QMenu* gridMenu = view->actions().at(0)->menu();
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Right);
    ASSERT_TRUE(waitVisible(gridMenu));
    keepScreenshot(window, "file-menu-window");
    keepScreenshot(*gridMenu, "file-menu-view-grid");
    QTest::mouseClick(gridMenu, Qt::LeftButton, Qt::NoModifier, gridMenu->actionGeometry(&grid).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return triggered.count() == 1; }, 30000));
}

// ---- Recent projects ------------------------------------------------------

class ScriptedPrompts : public app::ProjectPrompts {
public:
    // Keeps a reference, so names queued after construction are still seen; the deque has to
    // outlive the prompts.
    explicit ScriptedPrompts(std::deque<QString>& names) : m_names(names) {}
    // Discarding lets a project with unsaved changes be replaced without stopping the test for an
    // answer.
    SaveAnswer askSaveChanges(const QString&) override { return SaveAnswer::discard; }
    QString askSaveFileName(const QString&) override
    {
        // With the queue empty the answer is an empty string, and front() is not called on an
        // empty deque.
        if (m_names.empty())
            return QString();
        QString name = m_names.front();
        m_names.pop_front();
        return name;
    }
    QString askOpenFileName(const QString&) override { return QString(); }
    void showLoadFailed(const QString& text) override { failures << text; }
    void notify(gui::ENotificationLevel, const QString&) override {}
    QStringList failures;

private:
    std::deque<QString>& m_names;
};

// The main window's part of a project: its settings only.
class SettingsOnlyWindow : public app::IAppSaveObject {
public:
    app::ProjectSettings settings;
    bool saveSettings(boost::property_tree::ptree& tree) override
    {
        settings.save(app::getProjectNode(tree));
        return true;
    }
    void saveBinary(std::ostream&) override {}
    void beforeSave() override {}
    bool loadSettings(const boost::property_tree::ptree& tree) override
    {
        // A tree without a project node leaves the settings untouched and reports failure.
        const auto* project = app::findProjectNode(tree);
        if (project)
            settings.load(*project);
        return project != nullptr;
    }
    void loadBinary(std::istream&) override {}
    void clearAll() override { settings.setDefaults(); }
    void setProjectName(const QString&) override {}
};

class RecentProjects : public guitest::GuiWaitCheckedTest {
protected:
    // Writes p1 to p6 with a separate instance each, then loads them in that order into the
    // instance under test, making p6 the newest.
    void SetUp() override
    {
        projects = makeProjects();
        for (int i = 1; i <= 6; ++i) {
            auto writer = makeProjects();
            // Queued before onSaveAs, because the scripted prompt takes its answer from the front
            // of this queue.
            names.push_back(path(i));
            writer->onSaveAs();
            app::diskwork::finish();   // on the disk, for the other instance
            ASSERT_TRUE(QFile::exists(path(i)));
        }
        for (int i = 1; i <= 6; ++i)
            projects->loadProject(path(i));
        app::diskwork::finish();   // the reads come back in the order asked
    }
    std::unique_ptr<app::AppProjects> makeProjects()
    {
        // Each instance gets its own prompts but shares the name queue, the folders and the save
        // object.
        auto made = std::make_unique<app::AppProjects>(docs.path() + "/Projects", nullptr,
                                                       std::make_unique<ScriptedPrompts>(names), appData.path());
        made->setSaveObject(&window);
        return made;
    }
    QString path(int i) const { return docs.path() + QString("/p%1.nrp").arg(i); }

    // Opens the menu as a user does: the "Projects" title, then its submenu.
    void openWithMouse(FileMenu& bar, RecentProjectsMenu& menu)
    {
        // Expects Projects as the first title and the recent-projects submenu as its first entry.
        // A failed ASSERT returns from this helper only; the calling test goes on.
        QMenu* projectsMenu = bar.actions().at(0)->menu();
        QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, bar.actionGeometry(bar.actions().at(0)).center());
        ASSERT_TRUE(waitVisible(projectsMenu));
        QAction* entry = projectsMenu->actions().at(0);
        ASSERT_EQ(entry->menu(), &menu);
        // Into the submenu by keyboard: a click on a submenu entry only starts
        // the menu's hover delay.
        QTest::keyClick(projectsMenu, Qt::Key_Down);
        // Right opens the highlighted entry's submenu, so the highlight is checked first.
        ASSERT_EQ(projectsMenu->activeAction(), entry);
        QTest::keyClick(projectsMenu, Qt::Key_Right);
        ASSERT_TRUE(waitVisible(&menu));
    }
    QStringList toolTips(const QMenu& menu) const
    {
        QStringList list;
        for (QAction* action : menu.actions())
            list << action->toolTip();
        return list;
    }

    // Members are destroyed in reverse order: projects goes first, while the window, the name
    // queue and the folders it was given still exist.
    apptest::SettingsSandbox sandbox;
    QTemporaryDir docs;
    QTemporaryDir appData;
    std::deque<QString> names;
    SettingsOnlyWindow window;
    std::unique_ptr<app::AppProjects> projects;
};

TEST_F(RecentProjects, MenuShowsTheFiveNewestAndLoadsTheChosenOne)
{
    QMainWindow mainWindow;
    auto* bar = new FileMenu;
    mainWindow.setMenuWidget(bar);
    auto* menu = new RecentProjectsMenu(projects->recentFiles(), &mainWindow);
    EXPECT_EQ(menu->title(), "Recent Projects");
    bar->onAddMenu("Projects", menu);
    // These two connections close the loop: a chosen path goes to the project manager, and its
    // reordered list comes back to the menu.
    QObject::connect(menu, &RecentProjectsMenu::loadProject, projects.get(), &app::AppProjects::onLoadProject);
    QObject::connect(projects.get(), &app::AppProjects::recentProjectsChanged, menu,
                     &RecentProjectsMenu::onUpdateProjects);
    QSignalSpy chosen(menu, &RecentProjectsMenu::loadProject);
    mainWindow.resize(400, 300);
    mainWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow, 30000));

    openWithMouse(*bar, *menu);
    // Six files were loaded, p6 last; the list is newest first and holds five, so p1 has dropped
    // out.
    EXPECT_EQ(texts(menu->actions()), (QStringList{"p6.nrp", "p5.nrp", "p4.nrp", "p3.nrp", "p2.nrp"}));
    EXPECT_EQ(toolTips(*menu), (QStringList{path(6), path(5), path(4), path(3), path(2)}));
    keepScreenshot(mainWindow, "recent-projects-window");
    keepScreenshot(*menu, "recent-projects-menu");
    // Valid until the next opening, when clear() deletes the entries the menu created.
    QAction* second = menu->actions().at(1);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(second).center());
    // The signal comes after the menu hides, through the mapper whose deletion was only scheduled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chosen.count() == 1; }, 30000));
    EXPECT_EQ(chosen.at(0).at(0).toString(), path(5));
    // Opened once the disk worker's read (and the unsaved-changes check's) is back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return projects->currentFile() == path(5); }, 30000));

    // The project manager's new order shows at the next opening.
    ASSERT_TRUE(waitVisible(menu, false));
    openWithMouse(*bar, *menu);
    // Loading p5 moves it to the front: 6, 5, 4, 3, 2 becomes 5, 6, 4, 3, 2.
    EXPECT_EQ(texts(menu->actions()), (QStringList{"p5.nrp", "p6.nrp", "p4.nrp", "p3.nrp", "p2.nrp"}));
    QTest::keyClick(menu, Qt::Key_Escape);
}

TEST_F(RecentProjects, ANewListWhileOpenWaitsForTheNextOpening)
{
    QMainWindow mainWindow;
    auto* bar = new FileMenu;
    mainWindow.setMenuWidget(bar);
    auto* menu = new RecentProjectsMenu(projects->recentFiles(), &mainWindow);
    bar->onAddMenu("Projects", menu);
    mainWindow.resize(400, 300);
    mainWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow, 30000));
    openWithMouse(*bar, *menu);
    const QStringList shown = texts(menu->actions());
    // Called directly, with no project manager connected. It replaces the stored list and leaves
    // the entries already built alone.
    menu->onUpdateProjects({path(1)});
    EXPECT_EQ(texts(menu->actions()), shown);
    menu->hide();
    ASSERT_TRUE(waitVisible(menu, false));
    // The Projects menu is closed too, so the next click on its title opens it rather than closing
    // it.
    bar->actions().at(0)->menu()->hide();
    openWithMouse(*bar, *menu);
    EXPECT_EQ(texts(menu->actions()), QStringList{"p1.nrp"});
    EXPECT_EQ(toolTips(*menu), QStringList{path(1)});
}

} // namespace
