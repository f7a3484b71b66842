#pragma once
// When the program may stop or restart a computer on the sonar's account.

namespace gui::lumora {

constexpr int kShutdownAfterArchivingMode = 26;

// The subsea computer is shut down after archiving only when the archive
// was written: a failed archive keeps the computer, and the data, up.
bool shutdownAfterArchiving(int diverOperationMode, bool archivingSucceeded);

// A sonar that does not come back after its reboot: the program does not
// restart the host; it tells the operator, who decides.
void onRebootTimeout();

} // namespace gui::lumora
