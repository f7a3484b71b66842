#pragma once
// A device model for the control tests: it answers property reads from a
// table, records every property it is sent, and reports changes as a model
// does, through the model's own signal.

#include "framework/base/DeviceBase.h"
#include "framework/base/DeviceCatalogue.h"

#include <QCoreApplication>
#include <QMap>
#include <QTest>

#include <utility>
#include <vector>

namespace widgets::testing {

class FakePropertyDevice : public gui::DeviceBase {
public:
    explicit FakePropertyDevice(int type, unsigned id = 1)
        : gui::DeviceBase(gui::DeviceCatalogue().findType(type)), m_type(type)
    {
        setDeviceID(id);
    }

    // Also the ids the catalogue does not list.
    int deviceType() const override { return m_type; }

    QVariant onGetProperty(gui::EPropertyType key) override { return properties.value(key); }
    void onSetProperty(gui::EPropertyType key, QVariant value) override { received.emplace_back(key, value); }

    // The device's own change: stored and announced.
    void report(int key, const QVariant& value)
    {
        properties[key] = value;
        emit propertyChanged(key, value);
    }

    QMap<int, QVariant> properties;
    std::vector<std::pair<int, QVariant>> received;

private:
    int m_type;
};

// Runs the event loop until the condition holds or a generous deadline passes.
template <typename Condition>
bool waitUntil(Condition condition, int timeoutMs = 10000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

} // namespace widgets::testing
