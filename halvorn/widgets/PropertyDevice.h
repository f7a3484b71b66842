#pragma once
// A device as the control panels see it: keyed properties that can be read,
// sent and followed. The views hand devices around as views::ViewDevice; a
// device that is also a PropertyDevice can be driven by the controls, one that
// is not is listed but neither read nor driven.

#include <QObject>
#include <QVariant>

#include <memory>

namespace views {
class ViewDevice;
}

namespace widgets {

class PropertyDevice : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // False while the device is replayed or driven by another station.
    virtual bool canControl() const = 0;
    // An invalid value when the device does not know the key.
    virtual QVariant getProperty(int key) = 0;

public slots:
    virtual void onSetProperty(int key, QVariant value) = 0;

signals:
    void propertyChanged(int key, QVariant value);
};

// The property side of a view's device; null when it has none.
PropertyDevice* propertiesOf(const std::shared_ptr<views::ViewDevice>& device);

} // namespace widgets
