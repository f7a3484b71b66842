/*
 * Lets the status monitor run in tests without a device or a network. The monitor asks its
 * questions through the const getters, which return whatever the test stored in the public fields,
 * and reports back through the other overrides, which append to a vector or bump a counter. Three
 * of those also write the new value into the field the matching getter reads, so the next record
 * meets a host that has already changed. A second fake supplies the list of network adapters.
 */
#pragma once
// A model stand-in for the status sequence: plain values the test sets and
// a record of every announcement.

#include "devices/lumora/status/HostAdapters.h"
#include "devices/lumora/status/LumoraStatusHost.h"

#include <map>
#include <vector>

namespace lumoratest {

struct FakeStatusHost : gui::lumora::LumoraStatusHost {
    // The defaults pair with the standard record in StatusSequenceTest.cpp: it carries device id 3
    // and sonar code 33, which maps to type 16. Changing either one makes that record look like
    // another sonar's or like a change of type.
    int id = 3;
    int type = 16;
    std::vector<int> typeChanges;
    std::vector<gui::lumora::GainDefaults> gains;
    std::vector<gui::lumora::LumoraFirmwareInfo> firmware;
    bool updateAvailable = false;
    bool slave = false;
    bool txOverride = false;
    bool oowOverride = false;
    std::vector<bool> overrideAnnouncements;
    int resumes = 0;
    bool serial = false;
    bool linkState = false;
    gui::lumora::LumoraSerialLink link;
    std::map<int, QString> comPorts;
    std::vector<QString> portChanges;
    int statusChanges = 0;
    bool passive = false;
    int replayIndex = 0;
    std::vector<bool> passiveChanges;
    std::vector<bool> pingBroadcasts;
    struct AddressChange {
        std::uint32_t address, mask;
        bool connectOnly;
    };
    std::vector<AddressChange> addressChanges;
    std::vector<QString> hostChanges;
    QStringList adapters;
    int subnetMessages = 0;
    std::vector<QString> invalidAddresses;
    gui::lumora::WaterSite site;
    std::vector<gui::lumora::LumoraPressureReading> readings;

    int deviceId() const override { return id; }
    int deviceTypeId() const override { return type; }
    void changeDeviceType(int t) override
    {
        // Written back so that deviceTypeId() answers with the new type; a second record of the
        // same model then leaves typeChanges at one entry.
        type = t;
        typeChanges.push_back(t);
    }
    void applyGainDefaults(const gui::lumora::GainDefaults& g) override { gains.push_back(g); }
    void updateFirmwareVersions(const gui::lumora::LumoraFirmwareInfo& info) override { firmware.push_back(info); }
    bool firmwareUpdateAvailable() const override { return updateAvailable; }
    bool isSectorSlave() const override { return slave; }
    bool transmitOverride() const override { return txOverride; }
    bool outOfWaterOverride() const override { return oowOverride; }
    // Records the announcement but leaves oowOverride alone, so outOfWaterOverride() keeps
    // answering what the test set, even after false was announced.
    void outOfWaterOverrideEnabled(bool on) override { overrideAnnouncements.push_back(on); }
    void resumeAfterWater() override { ++resumes; }
    bool hasSerialLink() const override { return serial; }
    bool hasLinkState() const override { return linkState; }
    gui::lumora::LumoraSerialLink serialLink() const override { return link; }
    std::optional<QString> comPortName(int number) const override
    {
        const auto it = comPorts.find(number);
        // Both branches need a common type; std::nullopt and a bare QString have none, hence the
        // explicit optional.
        return it == comPorts.end() ? std::nullopt : std::optional<QString>(it->second);
    }
    void changeSerialPort(const QString& name) override
    {
        // serialLink() returns this name on the next record, which is how a port counts as already
        // chosen.
        link.comPortName = name;
        portChanges.push_back(name);
    }
    void lumoraStatusChanged() override { ++statusChanges; }
    bool isPassive() const override { return passive; }
    int replayFrameIndex() const override { return replayIndex; }
    void changePassive(bool p) override
    {
        passive = p;
        passiveChanges.push_back(p);
    }
    void announcePingBroadcast(bool shown) override { pingBroadcasts.push_back(shown); }
    void sonarIpAddressChanged(std::uint32_t a, std::uint32_t m, bool c) override { addressChanges.push_back({a, m, c}); }
    void hostIpAddressChanged(const QString& adapter) override { hostChanges.push_back(adapter); }
    QStringList ethernetAdapters() const override { return adapters; }
    void showInvalidSubnetMessage() override { ++subnetMessages; }
    void showInvalidAddressMessage(const QString& dotted) override { invalidAddresses.push_back(dotted); }
    gui::lumora::WaterSite waterSite() const override { return site; }
    void applyPressureReading(const gui::lumora::LumoraPressureReading& r) override { readings.push_back(r); }
};

struct FakeAdapters : gui::lumora::HostAdapters {
    std::vector<gui::lumora::HostAdapterAddress> list;
    int asked = 0;
    // Returns a copy of the current list, so a test can clear or replace it between two records.
    std::vector<gui::lumora::HostAdapterAddress> addresses() override
    {
        ++asked;
        return list;
    }
};

} // namespace lumoratest
