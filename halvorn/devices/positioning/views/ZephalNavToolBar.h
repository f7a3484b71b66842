/*
 * Puts two labelled combo boxes and three tool buttons in one row and ties them to a single
 * DeviceZephalNav. Slots of the on_object_signal form take the operator's side, the onSet,
 * onDevice and onProcess slots take reports coming in, and the four signals carry a choice out.
 * The transmitting and status flags are the state kept between those calls.
 */
#pragma once
// The positioning system's one-line toolbar ("zephalnav_toolbar"): Online,
// range, ping rate and North Up. It keeps no settings: it shows the device's,
// sends the operator's choices to the device, and offers Online only while
// the system is connected and transmitting. GUI thread only.

#include "views/ViewWidget.h"

#include "devices/positioning/records/NavRecords.h"

#include <memory>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QToolButton;

namespace gui {
class DeviceZephalNav;
}

namespace views {

class ZephalNavToolBar : public ViewWidget {
    Q_OBJECT
public:
    static constexpr const char* kLayoutType = "zephalnav_toolbar";

    explicit ZephalNavToolBar(QWidget* parent = nullptr);

    bool acceptsDevice(const ViewDevicePtr& device) override;
    void addDevice(const ViewDevicePtr& device) override;
    void removeDevice(const ViewDevicePtr& device) override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices) override;
    bool hidesFrameHeader() const override { return true; }
    void onAttachedToView(ViewWidget* host) override;
    ViewDevicePtr getDevice() const override;

    QToolButton* onlineButton() const { return m_online; }
    QToolButton* northUpButton() const { return m_northUp; }
    QToolButton* displayModeButton() const { return m_displayMode; }
    QComboBox* rangeCombo() const { return m_range; }
    QComboBox* rateCombo() const { return m_rate; }
    bool transmitting() const { return m_transmitting; }

signals:
    void setIsOnline(bool online);
    void setIsNorthUp(bool enabled);
    void setRange(float range);
    void setPingRate(float rate);

public slots:
    // Qt's connectSlotsByName matches names of this shape to a child's objectName and signal, so
    // renaming a slot or a widget can break the link without any compile error.
    void on_toolButton_Online_toggled(bool checked);
    void on_comboBox_Range_currentIndexChanged(int index);
    void on_comboBox_Rate_currentIndexChanged(int index);
    void on_toolButton_NorthUp_toggled(bool checked);
    void onUnitSystemChanged();
    void onSetIsOnline(bool online);
    void onSetAutoRange(bool on);
    void onSetRange(float range);
    void onDeviceStatus(int status);
    void onSetTransmitting(bool isTransmitting);
    void onProcessNavStatusRec(positioning::USBLStatusRec statusRec);
    void onSetWorldDisplayOn(bool displayOn);

private:
    void buildForm();
    void populateCombos();
    void updateOnlineToolTip();
    void refitSize();
    void sendRange();
    void connectRange();
    void updateOnlineEnabled();

    QHBoxLayout* m_layout = nullptr;
    QToolButton* m_online = nullptr;
    QWidget* m_rangeWidget = nullptr;
    QLabel* m_rangeLabel = nullptr;
    QComboBox* m_range = nullptr;
    QWidget* m_rateWidget = nullptr;
    QLabel* m_rateLabel = nullptr;
    QComboBox* m_rate = nullptr;
    QToolButton* m_northUp = nullptr;
    QToolButton* m_displayMode = nullptr;
    // Shared ownership: the device object stays alive at least as long as the toolbar holds it.
    std::shared_ptr<gui::DeviceZephalNav> m_device;
    // Starts false, as m_statusOk does, so neither condition counts as met before a report
    // arrives.
    bool m_transmitting = false;
    bool m_statusOk = false;
    // Keeping the handle lets this one connection be cut and made again without touching other
    // connections between the same objects.
    QMetaObject::Connection m_rangeConnection;
};

void registerZephalNavToolBar();

} // namespace views
