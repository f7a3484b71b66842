#pragma once
// The common base of the interactive view tools: whether a tool is in use in
// its view (enabled) and whether it is the one being operated (active).
// GUI thread only.

#include <QObject>

namespace gui {

class ToolBase : public QObject {
    Q_OBJECT
public:
    explicit ToolBase(QObject* parent = nullptr);

    bool isToolEnabled() const { return m_enabled; }
    bool isToolActive() const { return m_active; }

public slots:
    void onEnableTool(bool enable = true);
    // Activating a disabled tool enables it first; deactivating does not disable.
    void onActivateTool(bool active = true);

signals:
    void toolEnabled(bool enabled);
    void toolActivated(bool active);

protected:
    virtual void setToolEnabled(bool enabled) = 0;
    virtual void setToolActive(bool active) = 0;

    bool m_enabled = false;
    bool m_active = false;
};

} // namespace gui
