#pragma once
// Asks the user for a password the secret store cannot give (none runs, or
// it lost the item): a password box over the window, on the window's thread only.

class QWidget;

namespace mainwindow {

void installPasswordPrompt(QWidget& window);
void removePasswordPrompt();

} // namespace mainwindow
