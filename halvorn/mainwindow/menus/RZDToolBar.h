#pragma once
// The two-button bar of the minified surface mode, shown while no view is
// open: open log files for replay, and the application settings page. Its
// buttons are checkable but fall back to unchecked: the Open button at once,
// the Settings button when the page it opened is destroyed.

#include "views/ViewWidget.h"

class QToolButton;

class RZDToolBar : public views::ViewWidget {
    Q_OBJECT
public:
    explicit RZDToolBar(QWidget* parent = nullptr);

    // It shows no device.
    bool acceptsDevice(const views::ViewDevicePtr& device) override;
    void addDevice(const views::ViewDevicePtr& device) override;
    void removeDevice(const views::ViewDevicePtr& device) override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices) override;
    bool hidesFrameHeader() const override { return true; }

private slots:
    void on_toolButton_OpenLogFiles_toggled(bool checked);
    void on_toolButton_Settings_toggled(bool checked);
    void onAppSettingsDestroyed();

private:
    void buildForm();
    void retranslateUi();

    QToolButton* m_openLogFiles = nullptr;
    QToolButton* m_settings = nullptr;
};
