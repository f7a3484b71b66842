// The header's areas and its mask, and the background following the
// application palette, on real windows.
#include "mainwindow/widget/HeaderWidget.h"
#include "mainwindow/widget/MainBackground.h"

#include "WidgetArtefacts.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace mainwindow {
namespace {

// Puts HeaderWidget and MainBackground on screen and checks what they make of the widgets and
// palettes handed to them. The header tests add widgets through its area methods, then compare
// parents, positions and the window mask once the layout has run. The background test changes the
// application-wide palette twice and reads the result from the background's own palette and from
// the gradient of its inner widget. Events are processed between a change and its check wherever
// the effect may arrive through the event loop.
TEST(HeaderWidget, EachAreaTakesWhatTheMainWindowPutsThere)
{
    HeaderWidget header;
    struct Case {
        const char* area;
        std::function<void(QWidget*)> add;
    };
    // The order of the rows matters: the second loop below expects each area to lie further right
    // than the one before it.
    const Case cases[] = {
        {"widget_FileMenu", [&](QWidget* w) { header.addFileMenuWidget(w); }},
        {"widget_Logger", [&](QWidget* w) { header.addLoggerWidget(w); }},
        {"widget_ToolButtons", [&](QWidget* w) { header.addToolButtonsWidget(w); }},
        {"widget_Carousel", [&](QWidget* w) { header.addCarouselWidget(w); }},
        {"widget_Devices", [&](QWidget* w) { header.addDevicesWidget(w); }},
        {"widget_Settings", [&](QWidget* w) { header.addSettingsWidget(w); }},
    };
    for (const Case& c : cases) {
        auto* w = new QPushButton(QString::fromLatin1(c.area));
        c.add(w);
        EXPECT_EQ(w->parentWidget(), header.findChild<QWidget*>(c.area)) << c.area;
    }
    header.resize(1000, 58);
    header.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&header));
    // Left to right in the order of the form.
    int x = -1;
    for (const Case& c : cases) {
        const QWidget* area = header.findChild<QWidget*>(c.area);
        EXPECT_GT(area->x(), x) << c.area;
        x = area->x();
    }
    EXPECT_EQ(header.findChild<QLabel*>("label_VellmoraLogo")->size(), QSize(111, 32));
    EXPECT_FALSE(header.findChild<QLabel*>("label_VellmoraLogo")->pixmap(Qt::ReturnByValue).isNull());
    test::saveScreenshot(&header, "header");
}

TEST(HeaderWidget, TheMaskFollowsTheChildrenAWidgetAddedToAnAreaTakesItsPlace)
{
    HeaderWidget header;
    header.resize(900, 58);
    header.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&header));
    auto* records = new QLabel("Record");
    header.addLoggerWidget(records);
    QApplication::processEvents();
    // Runs a layout that is still pending, so that the mask is compared with the final places of
    // the children.
    header.layout()->activate();
    QApplication::processEvents();
    EXPECT_EQ(header.mask(), header.childrenRegion());
    EXPECT_TRUE(header.mask().contains(records->mapTo(&header, records->rect().center())));
    EXPECT_EQ(header.actionProject()->text(), "Project");
    EXPECT_TRUE(header.actionProject()->isIconVisibleInMenu());
}

TEST(MainBackground, ATranslucentThemeIsMadeOpaqueWhenTheApplicationPaletteChanges)
{
    // The palette belongs to the whole application, so it is kept here and put back on the last
    // line for tests that run later in the same process.
    const QPalette saved = QApplication::palette();
    MainBackground background;
    background.resize(400, 200);
    background.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&background));

    QPalette translucent = saved;
    translucent.setColor(QPalette::Window, QColor(20, 60, 120, 128));
    QApplication::setPalette(translucent);
    QApplication::processEvents();
    EXPECT_EQ(background.palette().color(QPalette::Window), QColor(20, 60, 120, 255));
    const QBrush gradient = background.gradientWidget()->palette().brush(QPalette::Window);
    ASSERT_NE(gradient.gradient(), nullptr);
    // rgb() leaves the alpha out, so only red, green and blue of the second stop are compared.
    EXPECT_EQ(gradient.gradient()->stops().at(1).second.rgb(), QColor(20, 60, 120).rgb());
    test::saveScreenshot(&background, "background-translucent-theme");

    QPalette opaque = saved;
    // A colour that a widget sets in its own palette hides the application's, so a second theme is
    // needed to show that the background still follows after adjusting the first.
    opaque.setColor(QPalette::Window, QColor(90, 30, 30));
    QApplication::setPalette(opaque);
    QApplication::processEvents();
    EXPECT_EQ(background.palette().color(QPalette::Window), QColor(90, 30, 30)) << "the next theme is followed";
    EXPECT_EQ(background.gradientWidget()->palette().brush(QPalette::Window).gradient()->stops().at(1).second.rgb(),
              QColor(90, 30, 30).rgb());
    QApplication::setPalette(saved);
}

} // namespace
} // namespace mainwindow
