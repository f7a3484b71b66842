// The toolbar's Settings button against a settings host of the test's own:
// which pages of which sonar become which tabs in each mode, the page's
// power-cycle request, and the button and the sonar pages following the
// page's life. The real window's host is tested in LumoraToolBarSettingsWindowTest.

#include "devices/lumora/panel/DeviceLumoraProps.h"
#include "devices/lumora/views/toolbar/LumoraSettingsHost.h"
#include "devices/lumora/views/toolbar/LumoraToolBar.h"

#include "framework/base/DeviceCatalogue.h"
#include "framework/base/tests/ScopedRunMode.h"
#include "devices/lumora/model/DeviceLumora.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace gui {
namespace {

using ModeFlag = devicestest::ScopedRunMode;

// A page with a tab widget, as the window's settings page is, and the
// power-cycle request the page sends.
class FakePage : public QWidget {
    Q_OBJECT
public:
    // A page added to the tab widget becomes a descendant of this page, so it is deleted together
    // with the page.
    FakePage() : tabs(new QTabWidget(this)) { (new QVBoxLayout(this))->addWidget(tabs); }
    QTabWidget* tabs;
signals:
    void powerCycleSonar();
};

struct AddedTab {
    QWidget* tab;
    QString title;
    int width;
};

class FakeHost : public LumoraSettingsHost {
public:
    FakeHost() { setLumoraSettingsHost(this); }
    // The host is unregistered before its pages go, so nothing reaches it through the global
    // pointer while they are deleted. A page the test has already deleted reads as null here, and
    // deleting null does nothing.
    ~FakeHost() override
    {
        setLumoraSettingsHost(nullptr);
        for (const QPointer<FakePage>& made : pages)
            delete made.data();
    }
    // The page has no parent, so the host must delete it. A second call moves the page pointer on
    // to the new page, while the list still holds the earlier one.
    QWidget* createSettingsWidget() override
    {
        page = new FakePage;
        pages.push_back(page);
        return page;
    }
    void addSettingsTab(QWidget* settingsPage, QWidget* tab, const QString& title, int width) override
    {
        EXPECT_EQ(settingsPage, page.data());
        page->tabs->addTab(tab, title);
        added.push_back({tab, title, width});
    }
    // The connection is tied to the context object, so the handler stops being called once that
    // object is destroyed.
    void onPowerCycleSonar(QWidget* settingsPage, QObject* context, std::function<void()> handler) override
    {
        EXPECT_EQ(settingsPage, page.data());
        ++powerCycleConnections;
        QObject::connect(page.data(), &FakePage::powerCycleSonar, context, std::move(handler));
    }
    // The call is only counted and the page stays alive, so a test decides for itself when a page
    // ends.
    void closeSettings() override { ++closed; }

    QPointer<FakePage> page;   // the last one made
    std::vector<QPointer<FakePage>> pages;
    int closed = 0;
    int powerCycleConnections = 0;
    std::vector<AddedTab> added;
};

// The count takes in hidden panels too, since Qt lists top-level widgets whether or not they are
// shown. Each match adds one.
int openSonarPanels()
{
    int panels = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        panels += qobject_cast<DeviceLumoraProps*>(w) != nullptr;
    return panels;
}

struct SettingsBar {
    SettingsBar()
    {
        toolbar->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(toolbar.get()));
        button = toolbar->findChild<QToolButton*>(QStringLiteral("toolButton_Settings"));
    }
    std::shared_ptr<DeviceLumora> bind(int type)
    {
        auto sonar = std::make_shared<DeviceLumora>(DeviceCatalogue().findType(type));
        // The ID is taken before the sonar joins the list, so the first sonar gets 1 and the
        // second gets 2.
        sonar->setDeviceID(unsigned(sonars.size() + 1));
        sonar->getStatus().onSetAlive(true);
        sonars.push_back(sonar);
        toolbar->addDevice(sonar);
        return sonar;
    }
    // The sonars are declared before the toolbar, so the toolbar is destroyed first, while the
    // sonars bound to it still exist.
    std::vector<std::shared_ptr<DeviceLumora>> sonars;
    std::unique_ptr<LumoraToolBar> toolbar = std::make_unique<LumoraToolBar>();
    QToolButton* button = nullptr;
};

struct ModeCase {
    const char* name;
    bool surface;
    QStringList titles;   // per bound sonar
    const char* firstPage;
};

// GoogleTest finds this by its name and prints the mode's name in place of the raw bytes of the
// struct.
void PrintTo(const ModeCase& c, std::ostream* out)
{
    *out << c.name;
}

class SettingsButtonPages : public ::testing::TestWithParam<ModeCase> {};

TEST_P(SettingsButtonPages, EveryBoundSonarLendsItsPagesUntilThePageCloses)
{
    const ModeCase& c = GetParam();
    ModeFlag surface(app::RunMode::surface, c.surface);
    // The host is declared before the bar and so outlives the toolbar that may still call it.
    FakeHost host;
    SettingsBar b;
    auto first = b.bind(41);
    auto second = b.bind(41);
    ASSERT_NE(b.button, nullptr);
    EXPECT_EQ(b.button->isVisible(), c.surface) << "the button shows in the minified surface mode only";
    // Later counts are compared with this one, so panels left open elsewhere do not matter.
    const int panelsBefore = openSonarPanels();

    // A programmatic click also works on a hidden button, which the standard case needs.
    b.button->click();
    ASSERT_EQ(host.pages.size(), 1u);
    EXPECT_TRUE(b.button->isChecked());
    ASSERT_EQ(host.added.size(), 2u * c.titles.size());
    for (size_t i = 0; i < host.added.size(); ++i) {
        const AddedTab& tab = host.added[i];
        // The tabs arrive sonar by sonar. In surface mode indexes 0 to 3 give Sonar, Diagnostics,
        // Sonar, Diagnostics; in standard mode both are IO.
        EXPECT_EQ(tab.title, c.titles.at(int(i % c.titles.size()))) << i;
        EXPECT_EQ(tab.width, 440) << i;
        ASSERT_NE(tab.tab, nullptr) << i;
        EXPECT_TRUE(host.page->isAncestorOf(tab.tab)) << "the page owns it";
    }
    EXPECT_EQ(host.added.front().tab->objectName(), QLatin1String(c.firstPage));
    // The index equal to the number of titles is the second sonar's first page: 2 in surface mode,
    // 1 in standard mode.
    EXPECT_NE(host.added.front().tab, host.added[c.titles.size()].tab) << "each sonar lends its own pages";
    EXPECT_EQ(openSonarPanels(), panelsBefore + 2);

    // One request reboots each bound sonar once, however many sonars lent pages.
    first->getStatus().onSetAlive(true);
    second->getStatus().onSetAlive(true);
    QSignalSpy firstReboots(first.get(), &DeviceLumora::rebootSonar);
    QSignalSpy secondReboots(second.get(), &DeviceLumora::rebootSonar);
    // In standard mode no handler was connected, so the signal reaches nobody and both counts stay
    // at 0.
    emit host.page->powerCycleSonar();
    EXPECT_EQ(firstReboots.count(), c.surface ? 1 : 0);
    EXPECT_EQ(secondReboots.count(), c.surface ? 1 : 0);
    EXPECT_EQ(host.powerCycleConnections, c.surface ? 1 : 0);

    // Unchecked: the window is asked to close its pages.
    b.button->click();
    EXPECT_EQ(host.closed, 1);
    // The page's end releases the button and takes the sonar pages with it at once.
    b.button->setChecked(true);
    ASSERT_EQ(host.pages.size(), 2u);
    // Two sonars lent panels to the first page, which the host left open, and two more to the
    // second.
    EXPECT_EQ(openSonarPanels(), panelsBefore + 4);
    // No event loop runs between this delete and the checks, so the button and the panels must
    // follow at once, not by a deferred delete.
    delete host.page.data();
    EXPECT_FALSE(b.button->isChecked());
    EXPECT_EQ(openSonarPanels(), panelsBefore + 2) << "the first page still holds its sonar pages";
}

INSTANTIATE_TEST_SUITE_P(Modes, SettingsButtonPages,
                         ::testing::Values(ModeCase {"surface", true, {"Sonar", "Diagnostics"}, "tabSonar"},
                                           ModeCase {"standard", false, {"IO"}, "tabSerialPorts"}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST(SettingsButton, WithoutAWindowToOpenAPageTheButtonIsReleased)
{
    ModeFlag surface(app::RunMode::surface, true);
    SettingsBar b;
    b.bind(41);
    ASSERT_NE(b.button, nullptr);
    // This test makes no host, and a host from an earlier test has cleared the pointer in its
    // destructor.
    ASSERT_EQ(lumoraSettingsHost(), nullptr);
    QTest::mouseClick(b.button, Qt::LeftButton);
    EXPECT_FALSE(b.button->isChecked());
}

} // namespace
} // namespace gui

#include "LumoraToolBarSettingsTest.moc"
