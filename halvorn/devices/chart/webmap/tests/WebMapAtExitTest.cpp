// The web map's tile-file thread and the end of the application: a web map
// still held when the application is destroyed (its owner let go by a
// deleteLater that no event loop ran, as a chart view's renderer is) has its
// thread ended and joined by the application's destructor, and the web map
// itself goes afterwards without a fault. A web map let go while the
// application lives is no longer reached by that end. Two applications one
// after the other, as a test program makes them: the second's web maps are
// ended by the second's destructor too.

#include "devices/chart/webmap/GoogleMaps.h"

#include "application/settings/GoogleMapsAppSettings.h"
#include "application/threading/DiskWork.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <memory>
#include <vector>

namespace gui {
namespace {

TEST(WebMapAtExit, TheTileFileThreadsOfWebMapsHeldPastTheApplicationAreEndedByItsDestructor)
{
    const testsupport::TempDir folder;
    const testsupport::ScopedEnv config("XDG_CONFIG_HOME", folder.file("config"));
    app::GoogleMapsAppSettings settings;
    settings.cacheFolder.clear();   // no tile files: the thread only drains
    auto webMap = [&settings] { return std::make_unique<GoogleMaps>(nullptr, &settings, GoogleMaps::Options()); };
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(testing::Message() << "application " << round);
        int argc = 1;
        char name[] = "webmap-at-exit";
        char* argv[] = {name, nullptr};
        auto application = std::make_unique<QCoreApplication>(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("halvorn-test"));
        QCoreApplication::setApplicationName(QStringLiteral("webmap-at-exit"));

        std::unique_ptr<GoogleMaps> letGo = webMap();
        std::vector<std::unique_ptr<GoogleMaps>> heldPast;
        heldPast.push_back(webMap());
        heldPast.push_back(webMap());
        letGo.reset();
        for (const auto& map : heldPast)
            ASSERT_TRUE(map->fileThread().isRunning());

        // The daily quota's start goes to the store on the disk worker.
        app::diskwork::finish();
        application.reset();
        for (const auto& map : heldPast)
            EXPECT_TRUE(map->fileThread().isFinished());
        heldPast.clear();
    }
}

} // namespace
} // namespace gui
