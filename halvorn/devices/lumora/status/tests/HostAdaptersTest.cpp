/*
 * Checks address arithmetic against hand-made adapter lists, then the system's own adapter list
 * and the lookup of the template image folder. Adapters are written as address, netmask and
 * loopback flag, and the hex words match what word() builds, so 0xC0A80205 is 192.168.2.5. The
 * last two tests touch the real machine: one needs a loopback adapter, the other a writable
 * temporary directory.
 */
#include "StatusRecordBytes.h"

#include "devices/lumora/status/HostAdapters.h"

#include <gtest/gtest.h>

using namespace gui::lumora;
using lumoratest::word;

TEST(HostAdapters, RequestedSonarAddressClashingWithTheHost)
{
    const std::vector<HostAdapterAddress> host {{0xC0A80205, 0xFFFFFF00, false}, {0x0A00010A, 0xFFFF0000, false}};
    EXPECT_TRUE(sonarAddressInUseByHost(word(192, 168, 2, 5), word(255, 255, 255, 0), host));
    EXPECT_TRUE(sonarAddressInUseByHost(word(10, 0, 2, 10), word(255, 255, 0, 0), host));
    EXPECT_FALSE(sonarAddressInUseByHost(word(10, 0, 2, 11), word(255, 255, 0, 0), host));
    // A zero netmask gives no clash, even for the host's exact address.
    EXPECT_FALSE(sonarAddressInUseByHost(word(192, 168, 2, 5), 0, host));
    EXPECT_FALSE(sonarAddressInUseByHost(word(192, 168, 3, 5), word(255, 255, 255, 0), host));
}

TEST(HostAdapters, LocalAddressIsAnAdaptersOwnOrALoopbackOne)
{
    const std::vector<HostAdapterAddress> host {{0x7F000001, 0xFF000000, true}, {0x0A00010A, 0xFFFF0000, false}};
    const std::vector<HostAdapterAddress> loopbackOnly {{0x7F000001, 0xFF000000, true}};
    const std::vector<HostAdapterAddress> none;
    struct Case {
        std::uint32_t address;
        // A reference, so the lists above must outlive the table.
        const std::vector<HostAdapterAddress>& adapters;
        bool local;
    };
    for (const Case& c : {Case{word(10, 0, 1, 10), host, true}, Case{word(10, 0, 1, 11), host, false},
                          // A sonar on this computer (a simulator) reports to a loopback address.
                          Case{word(127, 0, 0, 1), host, true}, Case{word(127, 0, 0, 1), loopbackOnly, true},
                          Case{word(127, 1, 2, 3), none, true},
                          // The loopback adapter's netmask makes no other address local.
                          Case{word(128, 0, 0, 1), loopbackOnly, false}})
        EXPECT_EQ(isLocalHostAddress(c.address, c.adapters), c.local) << std::hex << c.address;
}

TEST(HostAdapters, SystemListIsCachedForAWhile)
{
    // The clock is injected and captured by reference, so moving now ahead ages the list without
    // sleeping: to 5 s after the first call, then to 15 s.
    auto now = std::chrono::steady_clock::time_point {};
    SystemHostAdapters adapters([&now] { return now; });
    const auto first = adapters.addresses();
    // Every host lists at least its loopback address.
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](const HostAdapterAddress& a) { return a.loopback; }));
    now += std::chrono::seconds(5);
    EXPECT_EQ(adapters.addresses().size(), first.size());
    now += std::chrono::seconds(10);
    EXPECT_FALSE(adapters.addresses().empty());
}

#include "devices/lumora/status/LumoraTemplateFolder.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

TEST(TemplateFolder, FoundInTheProgramsDataFolder)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Set before the first lookup, because the path found there has to begin with this directory.
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    QString folder;
    EXPECT_FALSE(findTemplateImagesFolder(folder));
    EXPECT_TRUE(folder.startsWith(home.path()));
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/template_images")));
    // The failed lookup still filled in the path, and creating exactly that path makes the second
    // lookup succeed.
    ASSERT_TRUE(QDir().mkpath(folder));
    QString again;
    EXPECT_TRUE(findTemplateImagesFolder(again));
    EXPECT_EQ(again, folder);
}
