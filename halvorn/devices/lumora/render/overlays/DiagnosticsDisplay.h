#pragma once
// The subsea computer's two temperatures in a small box over the fan view,
// shown and hidden by the diver menu's diagnostics item. The sonar model's
// displayDiagnostics and lumoraStatusChanged signals are connected to the
// slots of the same names.

#include <QWidget>

#include <memory>

class QLineEdit;

namespace gui {

class LumoraStatusOverlayModel;

class DiagnosticsDisplay : public QWidget {
    Q_OBJECT
public:
    explicit DiagnosticsDisplay(std::shared_ptr<LumoraStatusOverlayModel> model, QWidget* parent = nullptr);

    // Top left of the parent, 45 pixels down; the screen's centre without one.
    void place();

    QLineEdit* internalTemperature() const { return m_internal; }
    QLineEdit* cpuTemperature() const { return m_cpu; }

public slots:
    void onDisplayDiagnostics(bool enabled);
    void onLumoraStatusChanged();

private:
    std::shared_ptr<LumoraStatusOverlayModel> m_model;
    QLineEdit* m_internal;
    QLineEdit* m_cpu;
};

} // namespace gui
