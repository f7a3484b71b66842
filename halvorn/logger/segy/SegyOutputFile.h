#pragma once
// The file a SEG-Y export writes, so that a failed export leaves no half
// written file behind. With nothing at the chosen path the export creates the
// file there, and removes it when it fails. A plain file already there (after
// its symbolic links) is replaced only once the export is whole: the new file
// is written beside it, in the same folder, with its owner and mode, and
// renamed over it at the end; a failed export removes the new file and leaves
// the old one as it was. A file that cannot be replaced so (not a plain file,
// one with a second name, one the user may not write, one in a folder that
// takes no new file) is written in place, as it always was, and emptied when
// the export fails: what it held is gone by then. Replacing needs room for
// both files until the end: the export can write the file in place instead
// when only the old file's room lets it fit (fitsInPlace).

#include <QString>

#include <cstdint>
#include <string>

namespace segy {

class SegyOutputFile {
public:
    explicit SegyOutputFile(const QString& chosen);
    // Discards what is not committed.
    ~SegyOutputFile();
    SegyOutputFile(const SegyOutputFile&) = delete;
    SegyOutputFile& operator=(const SegyOutputFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    bool writesBeside() const { return m_mode == Mode::Beside; }
    int handle() const { return m_fd; }
    // Opens for reading and writing a file of the export's own: the chosen
    // one, made here, or the one beside a plain file already there. Never
    // touches a file already at the path. False when neither can be made.
    bool openNew();
    // Opens the file at the chosen path for writing, emptied (made when it is
    // not there). For a file openNew cannot replace.
    bool openInPlace();
    // Closes the file and, for one written beside the chosen file, puts it in
    // that file's place. False, with the file discarded, when either fails.
    bool commit();
    // Removes the file the export made, or empties the one written in place, and closes it.
    void discard();
    // Once a file written beside the chosen one is discarded: whether a file
    // of `bytes` would fit in place of the chosen one, in the room its file
    // system has left and the room that file takes.
    bool fitsInPlace(std::uint64_t bytes) const;

private:
    enum class Mode { Closed, Created, Beside, InPlace };
    bool openBeside();
    void closeFile();

    const std::string m_chosen;
    std::string m_written;   // the file the descriptor names
    std::string m_replaced;  // with Beside: the file it replaces, its links followed
    Mode m_mode = Mode::Closed;
    int m_fd = -1;
};

} // namespace segy
