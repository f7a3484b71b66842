#pragma once
// A device for the control tests: it answers property reads from a table,
// records every property it is sent, and reports changes like a device model.

#include "widgets/PropertyDevice.h"

#include "views/ViewWidget.h"

#include <QCoreApplication>
#include <QMap>
#include <QTest>

#include <utility>
#include <vector>

namespace widgets::testing {

class FakePropertyDevice : public PropertyDevice, public views::ViewDevice {
public:
    explicit FakePropertyDevice(int type, unsigned id = 1) : m_type(type), m_id(id) {}

    int deviceType() const override { return m_type; }
    unsigned deviceId() const override { return m_id; }
    bool canControl() const override { return controllable; }
    QVariant getProperty(int key) override { return properties.value(key); }
    void onSetProperty(int key, QVariant value) override { received.emplace_back(key, value); }

    // The device's own change: stored and announced.
    void report(int key, const QVariant& value)
    {
        properties[key] = value;
        emit propertyChanged(key, value);
    }

    QMap<int, QVariant> properties;
    std::vector<std::pair<int, QVariant>> received;
    bool controllable = true;

private:
    int m_type;
    unsigned m_id;
};

// Runs the event loop until the condition holds or a generous deadline passes.
template <typename Condition>
bool waitUntil(Condition condition, int timeoutMs = 10000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

} // namespace widgets::testing
