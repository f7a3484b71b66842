/*
 * Stores a tool's enabled and active flags and passes each actual change to the subclass hook,
 * then to the signal; a repeated value does nothing.
 */
#include "opengl/tools/ToolBase.h"

namespace gui {

ToolBase::ToolBase(QObject* parent) : QObject(parent) {}

void ToolBase::onEnableTool(bool enable)
{
    if (enable == m_enabled)
        return;
    m_enabled = enable;
    setToolEnabled(enable);
    emit toolEnabled(enable);
}

void ToolBase::onActivateTool(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (active && !m_enabled) {
        m_enabled = true;
        setToolEnabled(true);
        emit toolEnabled(true);
    }
    setToolActive(active);
    emit toolActivated(active);
}

} // namespace gui
