// Each theme applied to a real window on a private X server; the screenshots
// are kept under the build folder's test-artefacts.

#include "application/theme/AppThemes.h"
#include "mainwindow/tests/support/GuiWaitCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// mkpath also succeeds when the folder exists, so each call can ask for it again.
QString artefactFolder()
{
    const QString folder = QStringLiteral(HALVORN_TEST_ARTEFACTS "/themes");
    QDir().mkpath(folder);
    return folder;
}

// Shows a small window in the theme and returns its screenshot.
QImage shoot(const QString& theme)
{
    app::AppThemes themes;
    app::AppThemes::apply(themes.palette(theme));
    QWidget window;
    window.setObjectName("MainWindow");
    window.setWindowTitle(theme);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel("Halvorn " + theme));
    layout->addWidget(new QLineEdit("1475.0 m/s"));
    auto* disabled = new QPushButton("Disabled");
    disabled->setEnabled(false);
    layout->addWidget(disabled);
    layout->addWidget(new QCheckBox("Log on start-up"));
    layout->addStretch();
    window.resize(320, 240);
    window.show();
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
    // function returns an image.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, 30000));
    // The pixels come from the screen, so the window must be exposed first; grabbed earlier, it
    // could lack its painted content.
    const QImage image = window.screen()->grabWindow(window.winId()).toImage();
    image.save(artefactFolder() + "/" + theme + ".png");
    // Puts the default back, so the theme does not stay on the application after the screenshot.
    app::AppThemes::apply(app::AppThemes::defaultPalette());
    return image;
}

class ThemeWindow : public guitest::GuiWaitCheckedTest {};

TEST_F(ThemeWindow, NightIsDarkGreyAndOceanDeepBlue)
{
    // Set before the first shoot, which ends by applying this default palette.
    app::AppThemes::setDefaultPalette(QApplication::style()->standardPalette());
    const QImage night = shoot("Night");
    const QImage ocean = shoot("Ocean");
    ASSERT_FALSE(night.isNull());
    ASSERT_FALSE(ocean.isNull());
    // A point of bare window background, below the widgets.
    const QPoint background(night.width() - 5, night.height() - 5);
    const QColor n = night.pixelColor(background);
    const QColor o = ocean.pixelColor(background);
    // Grey means nearly equal channels: 43, 43, 43 gives a sum of 0, and the limit of 6 leaves
    // room for small shifts.
    EXPECT_LT(std::abs(n.red() - n.green()) + std::abs(n.green() - n.blue()), 6) << n.name().toStdString();
    EXPECT_LT(n.red(), 70) << n.name().toStdString();
    // Ocean's 0, 40, 85 meets the blue checks: 85 is above 40, 40 is above 0, and 85 is below 110.
    EXPECT_GT(o.blue(), o.green()) << o.name().toStdString();
    EXPECT_GT(o.green(), o.red()) << o.name().toStdString();
    EXPECT_LT(o.blue(), 110) << o.name().toStdString();
    EXPECT_TRUE(QFile::exists(artefactFolder() + "/Night.png"));
}

} // namespace
