#pragma once
// When the program may stop or restart a computer on the sonar's account.

namespace gui::lumora {

constexpr int kShutdownAfterArchivingMode = 26;

// The subsea computer is shut down after archiving only when the archive
// was written: a failed archive keeps the computer, and the data, up.
bool shutdownAfterArchiving(int diverOperationMode, bool archivingSucceeded);

} // namespace gui::lumora
