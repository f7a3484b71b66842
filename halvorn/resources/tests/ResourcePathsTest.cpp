// Every resource path the program's sources name is carried by the program, and
// every picture among them loads as a picture with something drawn in it.
#include "resources/ResourceImages.h"

#include "mainwindow/startup/StartupImages.h"
#include "devices/chart/model/ChartResources.h"
#include "devices/positioning/resources/PositioningResources.h"
#include "devices/chart/views/ChartResources.h"
#include "mainwindow/widget/WidgetResources.h"
#include "opengl/resources/GlResources.h"

#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QMovie>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

// Resources are registered in the global namespace.
static void registerEveryResource()
{
    Q_INIT_RESOURCE(view_icons);
    Q_INIT_RESOURCE(halvorn_languages);
    opengl::ensureResources();
    resources::ensureImages();
    mainwindow::ensureWidgetResources();
    startup::ensureStartupImages();
    // The device families that carry resources of their own.
    gui::ensureChartResources();
    views::ensureChartPictures();
    positioning::ensureResources();
}

namespace {

const std::vector<const char*>& namedPaths()
{
    static const std::vector<const char*> paths = {
#include "NamedResourcePaths.inc"
    };
    return paths;
}

bool isPicture(const QString& path)
{
    return path.endsWith(QLatin1String(".png")) || path.endsWith(QLatin1String(".svg"));
}

bool hasInk(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(argb.pixel(x, y)) > 128)
                return true;
    return false;
}

TEST(ResourcePaths, TheSourcesNameTheDevicePicturesTheAlertsAndTheFrameButtons)
{
    // Guards the generated list itself: a scan that found nothing would pass every check below.
    std::vector<QString> paths;
    for (const char* p : namedPaths())
        paths.push_back(QString::fromUtf8(p));
    for (const char* expected : {":/icons/appbar.close.png", ":/icons/plus.png", ":/icons/arrow-up-bold.png",
                                 ":/icons/alerts/warning.png", ":/images/devices/tidewell.png",
                                 ":/images/loading.gif"})
        EXPECT_NE(std::find(paths.begin(), paths.end(), QString::fromLatin1(expected)), paths.end()) << expected;
}

TEST(ResourcePaths, EveryNamedPathResolves)
{
    registerEveryResource();
    for (const char* raw : namedPaths()) {
        const QString path = QString::fromUtf8(raw);
        if (path.contains(QLatin1Char('%')))   // a pattern filled in at run time (the language files)
            continue;
        EXPECT_TRUE(QFileInfo::exists(path)) << raw;
    }
}

TEST(ResourcePaths, EveryNamedPictureLoadsWithInk)
{
    registerEveryResource();
    for (const char* raw : namedPaths()) {
        // A numbered series (animation frames) is checked at its first picture.
        const QString path = QString::fromUtf8(raw).replace(QLatin1String("%1"), QLatin1String("0"));
        if (!isPicture(path))
            continue;
        const QImage image(path);
        ASSERT_FALSE(image.isNull()) << raw;
        EXPECT_GE(image.width(), 16) << raw;
        EXPECT_TRUE(hasInk(image)) << raw << " is blank";
        EXPECT_FALSE(QIcon(path).availableSizes().isEmpty() && QIcon(path).pixmap(32).isNull()) << raw;
    }
}

} // namespace
