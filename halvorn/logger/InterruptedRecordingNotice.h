#pragma once
// Tells the user, once, of the recordings the previous run was writing when
// it ended without closing (a crash, a kill, a power cut): a message beside
// the window naming the folders that hold them, and the same in the log. It
// deletes and changes nothing; the files stay as the recorder left them.

#include <QStringList>

class QWidget;

namespace gui {

// The folders of the journal's entries (files, or folders ending with "/"),
// each once, in the order first named.
QStringList foldersOf(const QStringList& files);

// The message's rich text, with a link to each folder.
QString interruptedRecordingText(const QStringList& files);

// Shows the message (not modal) over `window` once the window is shown; does
// nothing for no files. GUI thread.
void tellOfInterruptedRecordings(QWidget& window, const QStringList& files);

} // namespace gui
