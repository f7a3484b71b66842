#pragma once
// The comma-separated records of the marker files. A field that holds a
// comma or a line break, or starts with a double quote, is written in double
// quotes with its quotes doubled, so identifiers, comments and paths come
// back whole; every other field is written as it is, so files without such
// text are the same as ever. Reading takes both forms; a quote that is never
// closed, or is closed with more of its field after it, is read as plain
// text, as files from before quoting hold it.

#include <QString>
#include <QStringList>

#include <deque>

class QTextStream;

namespace gui {

QString joinMarkerFields(const QStringList& fields);

class MarkerRecordReader {
public:
    explicit MarkerRecordReader(QTextStream& in) : m_in(in) {}

    // The fields of the next record, skipping empty lines; false at the end.
    bool next(QStringList& fields);

private:
    bool nextLine(QString& line);

    QTextStream& m_in;
    std::deque<QString> m_pending;   // lines read ahead for an unclosed quote
};

} // namespace gui
