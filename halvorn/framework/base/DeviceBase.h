#pragma once
// The base of every device model the GUI holds: identity (type record,
// device ID, label), the operations every family overrides or inherits, the
// common project settings, and the file operations of the chart and vehicle
// devices. A model is also the view grid's device: a DeviceBasePtr converts
// to a views::ViewDevicePtr sharing its ownership, and a view's device casts
// back with modelOf. GUI thread only.

#include "framework/base/DeviceStatus.h"
#include "framework/base/DeviceType.h"

#include "framework/base/ViewDevice.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector3D>

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>

class QCryptographicHash;

namespace gui {

class DeviceBase;
using DeviceBasePtr = std::shared_ptr<DeviceBase>;
using EPropertyType = int;

class DeviceBase : public QObject, public views::ViewDevice {
    Q_OBJECT
public:
    explicit DeviceBase(const DeviceType& type, QObject* parent = nullptr);
    ~DeviceBase() override;

    virtual std::uint32_t allocateDeviceID(int typeId);
    QString displayName(bool withID) const override;
    virtual void setLabel(const QString& label);
    virtual QString labelSuffix(const QString& name) const;
    virtual QString labelPrefix(const QString& name) const;
    virtual QString familyName(const QString& name) const;
    virtual void setIcon(const QString& path);
    virtual std::uint32_t getDeviceID() const { return m_deviceID; }
    virtual void setDeviceID(std::uint32_t id);
    virtual bool isDeviceIDFree(std::uint32_t id) const;
    virtual bool hasSiblings() const;
    virtual const DeviceType& getDeviceType() const { return m_type; }
    virtual DeviceStatus& getStatus() { return *m_status; }
    virtual bool hasStatus() const { return true; }
    virtual bool isHidden() const;
    // The serial port the device has asked to open, by the name its port
    // list gives it; empty for a device without one.
    virtual QString serialPort() const { return {}; }
    virtual void addGroupMember(const DeviceBasePtr&) {}
    virtual void removeGroupMember(const DeviceBasePtr&) {}
    bool canControl() const override { return !m_passive; }
    virtual void emitDeviceRemoved() { emit deviceRemoved(); }
    virtual void saveSettings(boost::property_tree::ptree& node) const;
    virtual void loadSettings(const boost::property_tree::ptree& node);
    virtual void saveBinary(std::ostream&) const {}
    virtual void loadBinary(std::istream&) {}
    virtual void prepareSave() {}
    virtual void collectAuxiliaryFiles(std::map<std::string, std::string>&, const std::string&) const {}
    virtual void applyConfiguration() {}
    virtual void setReplayMode(bool replay);

    int typeId() const { return m_type.id(); }
    int deviceType() const override { return typeId(); }
    unsigned deviceId() const override { return getDeviceID(); }
    const QString& label() const { return m_label; }
    bool isPassive() const { return m_passive; }
    // Copies the catalogue entry of `typeId` (the default record when unlisted); the ID stays.
    void setDeviceType(int typeId);

    // How many listed devices have a type id; installed by the device list.
    static void setSiblingCounter(std::function<int(int typeId)> counter);
    // How many listed devices have a type id; 0 without a device list.
    static int listedCountOfType(int typeId);

    // File operations of the framework; no device state.
    static QString fileHash(const QString& path, int algorithm);
    static QString dataFilePath(const QString& path, const QString& folderName);
    static QString uniqueFileName(const QString& target, const QString& source);
    static QString importFile(const QString& source, const QString& folderName);

public slots:
    void onSetProperty(gui::EPropertyType, QVariant) override {}
    virtual QVariant onGetProperty(gui::EPropertyType) { return QVariant(); }
    virtual void onPortsUpdated(QStringList) {}
    virtual void onSetTargetsInView(bool, bool) {}
    virtual void onSetCursorCoordinateOutput(QVector3D, QVector3D, QVector3D) {}
    virtual void onEthPortsUpdated(QStringList) {}

signals:
    void updated();
    void deviceRemoved();
    void deviceIDChanged(uint deviceID);
    void deviceLabelChanged(QString label, QString oldLabel);
    void deviceTypeChanged();
    // By reference: some devices send a property with every reading, and a
    // by-value argument copied its value (two locked reference counts) at
    // every emission, receivers or none.
    void propertyChanged(int key, const QVariant& value);

private:
    std::uint32_t m_deviceID = 0;
    QString m_label;
    DeviceType m_type;
    std::unique_ptr<DeviceStatus> m_status;
    bool m_passive = false;
};

// The model behind a view's device; empty when the device is no model.
inline DeviceBasePtr modelOf(const views::ViewDevicePtr& device)
{
    return std::dynamic_pointer_cast<DeviceBase>(device);
}

} // namespace gui

Q_DECLARE_METATYPE(gui::DeviceBasePtr)
