#pragma once
// The boxes that end the start-up before any service runs.

#include <QString>

namespace startup {

// "Halvorn Already Running": modal, stays on top; returns when closed.
void showAlreadyRunning();

// The text of the "System Requirement Error" box for the found and the
// required OpenGL version, ending with the support contact (rich text).
QString openGLRequirementText(const QString& found, const QString& required);
// Shows that box (modal); returns when closed.
void showOpenGLRequirementError(const QString& found, const QString& required);

} // namespace startup
