#pragma once
// The profiler view's small toolbar: on line, grid and labels, screen lock,
// resolution and one or both channels. It follows the bound profilers'
// state and sends the user's choices to them, by property or by their slots.
// GUI thread only.

#include "views/ViewWidget.h"

#include <cstdint>
#include <vector>

class QAction;
class QActionGroup;
class QComboBox;
class QToolButton;

namespace gui {

// The head's two channel frequencies (kHz) from the codes in its version
// reply's byte 8, low nibble first; a code above 12 repeats the entry before it.
std::vector<int> profilerFrequenciesKHz(std::uint8_t codes);

class SubBottomProfilerToolBar : public views::ViewWidget {
    Q_OBJECT
public:
    static constexpr const char* kLayoutType = "sub_bottom_profiler_toolbar";

    explicit SubBottomProfilerToolBar(QWidget* parent = nullptr);
    ~SubBottomProfilerToolBar() override;

    bool acceptsDevice(const views::ViewDevicePtr& device) override;
    void addDevice(const views::ViewDevicePtr& device) override;
    void removeDevice(const views::ViewDevicePtr& device) override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices) override;
    bool hidesFrameHeader() const override { return true; }
    void onPropertyChanged(int key, QVariant value) override;

    QToolButton* onlineButton() const { return m_online; }
    QToolButton* gridButton() const { return m_grid; }
    QToolButton* screenLockButton() const { return m_screenLock; }
    QToolButton* frequencyButton() const { return m_both; }
    QComboBox* resolution() const { return m_resolution; }
    QComboBox* frequency() const { return m_frequency; }
    QAction* gridAction(bool grid, bool labels) const;

public slots:
    void on_toolButton_Online_toggled(bool checked);
    void on_toolButton_ScreenLock_toggled(bool checked);
    void on_comboBox_Resolution_currentIndexChanged(int index);
    void on_comboBox_Frequency_currentIndexChanged(int index);
    void on_toolButton_Frequency_toggled(bool both);

private:
    void refreshState();
    void selectGridAction(QAction* action);
    void chooseGrid(bool grid, bool labels);
    void fit();
    template <typename Call>
    void eachProfiler(Call call);

    QToolButton* m_online = nullptr;
    QToolButton* m_grid = nullptr;
    QToolButton* m_screenLock = nullptr;
    QComboBox* m_resolution = nullptr;
    QComboBox* m_frequency = nullptr;
    QToolButton* m_both = nullptr;
    QActionGroup* m_gridGroup = nullptr;
    QAction* m_gridActions[4] = {};   // on+on, on+off, off+on, off+off
    std::vector<int> m_frequencies;
};

} // namespace gui
