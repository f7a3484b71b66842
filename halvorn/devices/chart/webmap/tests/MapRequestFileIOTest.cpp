// The web map's tile-file thread on its own: load and save items handed in
// before a drain are all done in that drain, in the order given, and come
// back as signals with their results; an item without its function gives
// none.
#include "devices/chart/webmap/MapRequestFileIO.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTest>

#include <memory>
#include <utility>
#include <vector>

namespace gui {
namespace {

constexpr int kLoaded = 100;
constexpr int kNotLoaded = 101;

std::shared_ptr<QImage> readBack(const QString& path)
{
    if (path.endsWith(QLatin1String("missing")))
        return nullptr;
    return std::make_shared<QImage>(2, 1, QImage::Format_ARGB32);
}

bool written(const QString&, const std::shared_ptr<QImage>&) { return true; }
bool notWritten(const QString&, const std::shared_ptr<QImage>&) { return false; }

TEST(MapRequestFileIO, ItemsComeBackInTheirOrderWithTheirResultsAndOnesWithoutAFunctionGiveNone)
{
    int argc = 1;
    char name[] = "map-request-file-io";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    MapRequestFileIO fileIO;
    QObject receiver;
    std::vector<std::pair<QString, int>> results;
    QObject::connect(&fileIO, &MapRequestFileIO::loadComplete, &receiver,
                     [&](QString path, std::shared_ptr<QImage> image) {
                         results.emplace_back(path, image ? kLoaded : kNotLoaded);
                     });
    QObject::connect(&fileIO, &MapRequestFileIO::saveComplete, &receiver,
                     [&](QString path, QFile::FileError result) { results.emplace_back(path, int(result)); });
    const auto image = std::make_shared<QImage>(1, 1, QImage::Format_ARGB32);
    // All queued before the thread runs, so its first drain takes them together.
    fileIO.saveItem(QStringLiteral("saved"), image, &written);
    fileIO.loadItem(QStringLiteral("no-load-function"), nullptr);
    fileIO.saveItem(QStringLiteral("refused"), image, &notWritten);
    fileIO.loadItem(QStringLiteral("read"), &readBack);
    fileIO.saveItem(QStringLiteral("no-save-function"), image, nullptr);
    fileIO.loadItem(QStringLiteral("missing"), &readBack);
    fileIO.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return results.size() >= 4; }, 30000));
    // An item without function would have come back before the one after it.
    const std::vector<std::pair<QString, int>> expected = {{QStringLiteral("saved"), int(QFile::NoError)},
                                                           {QStringLiteral("refused"), int(QFile::WriteError)},
                                                           {QStringLiteral("read"), kLoaded},
                                                           {QStringLiteral("missing"), kNotLoaded}};
    EXPECT_EQ(results, expected);
    EXPECT_EQ(int(QFile::WriteError), 2);
    fileIO.quit();
    fileIO.wait();
}

} // namespace
} // namespace gui
