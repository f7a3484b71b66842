#pragma once
// The base of everything the view grid puts into a frame: device views that
// fill a cell and overlays that float over a view. It keeps the devices the
// widget shows and writes them as "device" entries of its layout node.

#include "framework/base/ViewDevice.h"

#include "opengl/sonar/TargetTracking.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <QList>
#include <QVariant>
#include <QWidget>

namespace views {

class ViewFrame;

class ViewWidget : public QWidget {
    Q_OBJECT
public:
    explicit ViewWidget(QWidget* parent = nullptr);

    virtual bool acceptsDevice(const ViewDevicePtr& device) = 0;
    virtual void addDevice(const ViewDevicePtr& device) = 0;
    // A newly listed device this view accepts joins it instead of getting a view of its own.
    virtual bool adoptsDevice(const ViewDevicePtr& device) const { return false; }
    virtual void removeDevice(const ViewDevicePtr& device);
    // The grid adds the overlays of this newly listed device to this view's frame.
    virtual bool hostsOverlaysOf(const ViewDevicePtr& device) const { return false; }
    virtual void saveSettings(boost::property_tree::ptree& node) = 0;
    virtual void loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices) = 0;
    virtual bool hidesFrameHeader() const { return false; }
    virtual bool isDeviceView() const { return true; }
    virtual bool isStandaloneView() const { return true; }
    virtual bool supportsZoomActions() const { return false; }
    // Asked only when zoom actions are supported.
    virtual bool supportsMeasurement() const { return true; }
    virtual bool canMove() const { return true; }
    // As an overlay, the widget takes a whole strip along its anchored edge.
    virtual bool reservesEdgeStrip() const { return false; }
    // The widget became an overlay: of the host's frame, or (host == this)
    // its own frame was turned into one.
    virtual void onAttachedToView(ViewWidget* host) {}
    // An overlay was added to this view's frame.
    virtual void onOverlayAttached(ViewWidget* overlay) {}
    // The grid has connected the widget's signals; it may announce its state now.
    virtual void onConnectedToController() {}
    virtual ViewDevicePtr getDevice() const;

    const QList<ViewDevicePtr>& devices() const { return m_devices; }

    // The nearest ancestor frame of the object (not the object itself).
    static ViewFrame* getViewFrame(QObject* object);

public slots:
    virtual void onDeviceAdded(const views::ViewDevicePtr& device);
    virtual void onDeviceRemoved(const views::ViewDevicePtr& device) { removeDevice(device); }
    // A property change from the view controls or another view.
    virtual void onPropertyChanged(int key, QVariant value) {}
    virtual void onSetTargetTrackingSettings(tracking::TargetTrackingSettings settings) {}

signals:
    void propertyChanged(int key, QVariant value);
    void sizeChanged(QSize size);
    void visibilityChanged(bool isVisible);
    // Whether tracked targets are in view, and whether one is tracked.
    void setTargetsInView(bool inView, bool tracked);

protected:
    void saveDevices(boost::property_tree::ptree& node) const;
    static void saveDevice(boost::property_tree::ptree& node, const ViewDevicePtr& device);
    void loadDevices(const boost::property_tree::ptree& node, const ViewDeviceList& devices);

    QList<ViewDevicePtr> m_devices;
};

// The first view in the widget's subtree, depth first in child order.
ViewWidget* findChildViewWidget(QWidget* widget);
// An overlay frame of a frame enclosing `start` whose view is of the named
// class; the nearest enclosing frame that has one wins.
ViewFrame* findEnclosingOverlayFrame(QObject* start, const char* className);

} // namespace views
