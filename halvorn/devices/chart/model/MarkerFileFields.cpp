#include "devices/chart/model/MarkerFileFields.h"

#include <QTextStream>

namespace gui {

namespace {

const QChar kQuote = QLatin1Char('"');
const QChar kComma = QLatin1Char(',');

// A quote inside plain text is read as it is; only one that opens the field
// would be taken for quoting.
bool needsQuotes(const QString& field)
{
    if (field.startsWith(kQuote))
        return true;
    for (const QChar c : field)
        if (c == kComma || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return true;
    return false;
}

// A record's fields taken line by line; a quoted field may run over lines.
class RecordSplitter {
public:
    // False while a quoted field is still open at the end of the line.
    bool add(const QString& line)
    {
        int i = 0;
        const int n = line.size();
        if (m_inQuotes) {
            m_field += QLatin1Char('\n');
            i = quoted(line, 0);
            if (m_inQuotes)
                return false;
            if (i < n && line[i] != kComma) {
                m_unquoted = true;
                return true;
            }
        }
        while (true) {
            if (m_atFieldStart && i < n && line[i] == kQuote) {
                m_inQuotes = true;
                i = quoted(line, i + 1);
                if (m_inQuotes)
                    return false;
                // Quoted fields are written whole: a closing quote with more
                // of the field after it was never one ("Big" rock).
                if (i < n && line[i] != kComma) {
                    m_unquoted = true;
                    return true;
                }
            }
            // Plain text, or what follows a closing quote before the next comma.
            while (i < n && line[i] != kComma)
                m_field += line[i++];
            m_fields << m_field;
            m_field.clear();
            m_atFieldStart = true;
            if (i >= n)
                return true;
            ++i;   // the comma
        }
    }

    QStringList fields() const { return m_fields; }
    // A quote that opened a field was plain text after all.
    bool unquoted() const { return m_unquoted; }

private:
    // Reads quoted text from i; the index after the closing quote, or n.
    int quoted(const QString& line, int i)
    {
        m_atFieldStart = false;
        const int n = line.size();
        while (i < n) {
            if (line[i] != kQuote) {
                m_field += line[i++];
            } else if (i + 1 < n && line[i + 1] == kQuote) {
                m_field += kQuote;
                i += 2;
            } else {
                m_inQuotes = false;
                return i + 1;
            }
        }
        return n;
    }

    QStringList m_fields;
    QString m_field;
    bool m_inQuotes = false;
    bool m_atFieldStart = true;
    bool m_unquoted = false;
};

// A comment of more lines than this is taken for an unclosed quote, which
// also bounds the reading ahead.
constexpr std::size_t kMostRecordLines = 1000;

} // namespace

QString joinMarkerFields(const QStringList& fields)
{
    QStringList written;
    written.reserve(fields.size());
    for (const QString& field : fields) {
        if (!needsQuotes(field)) {
            written << field;
            continue;
        }
        QString quoted = field;
        quoted.replace(kQuote, QStringLiteral("\"\""));
        written << kQuote + quoted + kQuote;
    }
    return written.join(kComma);
}

bool MarkerRecordReader::nextLine(QString& line)
{
    if (!m_pending.empty()) {
        line = m_pending.front();
        m_pending.pop_front();
        return true;
    }
    if (m_in.atEnd())
        return false;
    line = m_in.readLine();
    return true;
}

bool MarkerRecordReader::next(QStringList& fields)
{
    QString first;
    do {
        if (!nextLine(first))
            return false;
    } while (first.isEmpty());
    RecordSplitter splitter;
    std::deque<QString> taken;
    bool complete = splitter.add(first);
    while (!complete) {
        QString more;
        if (taken.size() == kMostRecordLines || !nextLine(more)) {
            // Never closed: the first line is plain text and the lines after
            // it are records of their own.
            m_pending.insert(m_pending.begin(), taken.begin(), taken.end());
            fields = first.split(kComma);
            return true;
        }
        taken.push_back(more);
        complete = splitter.add(more);
    }
    if (splitter.unquoted()) {
        // Plain text from before quoting: the first line is the record and
        // the lines read after it are records of their own.
        m_pending.insert(m_pending.begin(), taken.begin(), taken.end());
        fields = first.split(kComma);
        return true;
    }
    fields = splitter.fields();
    return true;
}

} // namespace gui
