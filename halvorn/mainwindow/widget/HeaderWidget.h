#pragma once
// The bar along the top of the main overlay: the maker's logo, then areas the
// main window fills with its menu bar, the logger controls, the view controls,
// the device carousel and the "Devices" and "Settings" toolbars. Outside its
// child widgets the header lets the mouse through to the views beneath.

#include <QWidget>

class QAction;
class QFrame;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace mainwindow {

class HeaderWidget : public QWidget {
    Q_OBJECT
public:
    explicit HeaderWidget(QWidget* parent = nullptr);

    void addFileMenuWidget(QWidget* widget);
    void addLoggerWidget(QWidget* widget);
    void addToolButtonsWidget(QWidget* widget);
    void addCarouselWidget(QWidget* widget);
    void addDevicesWidget(QWidget* widget);
    void addSettingsWidget(QWidget* widget);

    // Actions of the form that no widget of the header shows.
    QAction* actionHelp() const { return m_actionHelp; }
    QAction* actionProject() const { return m_actionProject; }
    QAction* actionTools() const { return m_actionTools; }
    QAction* actionView() const { return m_actionView; }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateMask();
    QWidget* addArea(const char* name, const char* layoutName, QHBoxLayout* row, int leftMargin, Qt::Alignment alignment,
                     int stretch);

    QVBoxLayout* m_layout = nullptr;
    QWidget* m_fileMenu = nullptr;
    QWidget* m_logger = nullptr;
    QWidget* m_toolButtons = nullptr;
    QWidget* m_carousel = nullptr;
    QWidget* m_devices = nullptr;
    QWidget* m_settings = nullptr;
    QAction* m_actionHelp = nullptr;
    QAction* m_actionProject = nullptr;
    QAction* m_actionTools = nullptr;
    QAction* m_actionView = nullptr;
};

} // namespace mainwindow
