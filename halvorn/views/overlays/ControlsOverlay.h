#pragma once
// The common part of the small control overlays over a sonar view: the
// devices they drive through keyed properties (every control change goes to
// every bound device, every device change comes back to the controls), the
// palette chooser they all carry, and the frame that holds them, which they
// keep at their minimum size over a narrow view and at their maximum size over
// a wide or tall one.

#include "views/ViewWidget.h"

#include <QHash>
#include <QPointer>
#include <QVariant>

#include <utility>

class QGridLayout;

namespace widgets {
class PaletteWidget;
}

namespace views {

class ControlsOverlay : public ViewWidget {
    Q_OBJECT
public:
    explicit ControlsOverlay(QWidget* parent = nullptr);
    ~ControlsOverlay() override;

    bool acceptsDevice(const ViewDevicePtr& device) override;
    void addDevice(const ViewDevicePtr& device) override;
    void removeDevice(const ViewDevicePtr& device) override;
    bool isDeviceView() const override { return false; }
    bool isStandaloneView() const override { return false; }

    widgets::PaletteWidget* paletteWidget() const { return m_palette; }
    ViewFrame* watchedFrame() const;

public slots:
    void onControlsChanged(int key, QVariant value) { emit propertyChanged(key, value); }
    void onPropertyChanged(int key, QVariant value) override = 0;

protected:
    virtual bool acceptsType(int type) const = 0;
    virtual void deviceBound(const ViewDevicePtr&) {}
    // After a device was bound or unbound.
    virtual void devicesChanged() {}
    // The width added to the minimum size in the minified diver mode.
    virtual int minifiedExtraWidth(int borderWidth) const { return borderWidth; }
    // The form both overlays share: its name, sizes and a grid layout holding
    // the palette chooser in its first cell, whose changes go to the devices.
    QGridLayout* buildPaletteForm(const char* name, QSize size, QSize minimum, QSize maximum);
    // "palette" then the devices; subclasses write their own keys first.
    void savePaletteAndDevices(boost::property_tree::ptree& node) const;
    // Binds the saved devices, or every accepted listed one when none was saved.
    void loadDevicesOrAll(const boost::property_tree::ptree& node, const ViewDeviceList& devices);
    void loadPalette(const boost::property_tree::ptree& node);

    bool eventFilter(QObject* watched, QEvent* event) override;

    widgets::PaletteWidget* m_palette = nullptr;

private:
    void fitFrame();
    void followFrames();
    void stopWatching(QPointer<QObject>& frame);

    // Per bound device: its changes to us and our changes to it.
    QHash<ViewDevice*, std::pair<QMetaObject::Connection, QMetaObject::Connection>> m_links;
    // Kept as plain objects: a frame may be half destroyed when we let go of it.
    QPointer<QObject> m_watchedFrame;   // holds the overlay
    QPointer<QObject> m_outerFrame;     // the view area that frame floats in
};

// What a frame adds around its view: its frame line, its margins and its header.
QSize frameBorderSize(const ViewFrame* frame);

} // namespace views
