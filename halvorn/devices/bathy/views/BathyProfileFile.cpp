#include "devices/bathy/views/BathyProfileFile.h"

#include <QBuffer>
#include <QIODevice>
#include <charconv>
#include <QTextStream>

namespace bathy {

namespace {

constexpr int kFieldWidth = 20;

QString field(const QString& text) { return text.leftJustified(kFieldWidth, QLatin1Char(' '), false); }

// File columns 2-9 hold table columns 0, 1, 3, 2, 4, 5, 6, 7.
const int kColumnOfField[8] = {BathyProfile::LocalDensity, BathyProfile::MeanDensity, BathyProfile::Temperature,
                               BathyProfile::PressurePsi,  BathyProfile::Salinity,    BathyProfile::LocalSos,
                               BathyProfile::MeanSos,      BathyProfile::Depth};
const int kDecimals[8] = {6, 6, 3, 6, 3, 3, 3, 3};

} // namespace

int writeProfile(QIODevice& out, const BathyProfile& profile)
{
    const int rows = profile.rowsInUse();
    QTextStream stream(&out);
    stream << "BP3\t\t\t" << rows << '\n';
    stream << field(QStringLiteral("# Psi Idx")) << field(QStringLiteral("Local Density"))
           << field(QStringLiteral("Mean Density")) << field(QStringLiteral("Temperature (deg.C)"))
           << field(QStringLiteral("Pressure(psi)")) << field(QStringLiteral("Salinity(ppt) "))
           << field(QStringLiteral("Local VOS(m/s)")) << field(QStringLiteral("Mean VOS (m/s)"))
           << "Depth(m @ 1000mBar StdG)" << '\n';
    for (int r = 0; r < rows; ++r) {
        stream << field(QString::number(r));
        for (int f = 0; f < 8; ++f) {
            const QString number = QString::number(profile.at(kColumnOfField[f], r), 'f', kDecimals[f]);
            stream << (f < 7 ? field(number) : number);
        }
        stream << '\n';
    }
    stream.flush();
    return rows;
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The next number of the form [+-]?\d*\.?\d+ at or after `at`: its start and end.
bool nextNumber(const char* s, int n, int at, int& begin, int& end)
{
    for (int i = at; i < n; ++i) {
        int j = i;
        if (s[j] == '+' || s[j] == '-')
            ++j;
        int k = j;
        while (k < n && isDigit(s[k]))
            ++k;
        if (k + 1 < n && s[k] == '.' && isDigit(s[k + 1])) {
            k += 1;
            while (k < n && isDigit(s[k]))
                ++k;
        } else if (k == j) {
            continue;
        }
        begin = i;
        end = k;
        return true;
    }
    return false;
}

double valueOf(const char* s, int begin, int end)
{
    if (s[begin] == '+')
        ++begin;
    double value = 0.0;
    const auto result = std::from_chars(s + begin, s + end, value);
    return result.ec == std::errc() ? value : 0.0;
}

// An unsigned decimal integer; anything else (a sign, a fraction, too large) gives 0.
std::uint32_t rowOf(const char* s, int begin, int end)
{
    if (s[begin] == '+')
        ++begin;
    std::uint64_t row = 0;
    for (int i = begin; i < end; ++i) {
        if (!isDigit(s[i]))
            return 0;
        row = row * 10 + static_cast<std::uint64_t>(s[i] - '0');
        if (row > 0xFFFFFFFFull)
            return 0;
    }
    return static_cast<std::uint32_t>(row);
}

// A line too long to keep: read whole (its end reached) or not.
enum class LineRead { Line, TooLongWhole, TooLongCut, End };

// The next whole line without its line end. A longer line than the limit is
// read not much further than that: `line` then holds its start.
LineRead readWholeLine(QIODevice& in, QByteArray& line)
{
    line.clear();
    char chunk[4096];
    bool ended = false;
    while (!ended && !in.atEnd() && line.size() <= kMaxProfileLineLength + 1) {
        const qint64 n = in.readLine(chunk, sizeof chunk);
        if (n <= 0)
            break;
        line.append(chunk, static_cast<int>(n));
        ended = line.endsWith('\n');
    }
    if (!ended && line.isEmpty())
        return LineRead::End;
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.size() <= kMaxProfileLineLength)
        return LineRead::Line;
    return ended || in.atEnd() ? LineRead::TooLongWhole : LineRead::TooLongCut;
}

// Reads past the rest of a line that was too long to keep.
void skipRestOfLine(QIODevice& in)
{
    char chunk[4096];
    while (!in.atEnd()) {
        const qint64 n = in.readLine(chunk, sizeof chunk);
        if (n <= 0 || chunk[n - 1] == '\n')
            return;
    }
}

} // namespace

ProfileRead readProfile(QIODevice& in, BathyProfile& profile)
{
    ProfileRead read;
    std::uint32_t count = 0;
    QByteArray line;
    int lineNumber = 0;
    for (;;) {
        const LineRead got = readWholeLine(in, line);
        if (got == LineRead::End)
            break;
        ++lineNumber;
        if (got != LineRead::Line) {
            // Before a header nothing is read, and a comment is skipped
            // whatever its length; any other line would be read in part.
            if (count == 0 && !line.startsWith("BP3"))
                break;
            if (line.startsWith('#')) {
                if (got == LineRead::TooLongCut)
                    skipRestOfLine(in);
                continue;
            }
            read.failure = QStringLiteral("Line %1 of the profile is longer than %2 bytes")
                               .arg(lineNumber)
                               .arg(kMaxProfileLineLength);
            break;
        }
        const bool header = line.startsWith("BP3");
        if (header) {
            for (const QByteArray& part : line.split('\t')) {
                if (!part.isEmpty() && isDigit(part.front())) {
                    bool ok = false;
                    count = part.toUInt(&ok);
                    if (!ok)
                        count = 0;
                    break;
                }
            }
        }
        if (count == 0)
            break;
        if (header || line.startsWith('#'))
            continue;
        const char* s = line.constData();
        const int n = line.size();
        int at = 0;
        int index = 0;
        std::uint32_t row = 0;
        bool refusedLine = false;
        int begin = 0;
        int end = 0;
        while (nextNumber(s, n, at, begin, end)) {
            at = end;
            if (index == 0) {
                row = rowOf(s, begin, end);
            } else if (index <= 8) {
                if (row >= static_cast<std::uint32_t>(BathyProfile::kRows)) {
                    if (!refusedLine)
                        read.refused << QStringLiteral("Profile row %1 is outside the table of %2 rows")
                                            .arg(row)
                                            .arg(BathyProfile::kRows);
                    refusedLine = true;
                } else if (row < count) {
                    const double value = valueOf(s, begin, end);
                    profile.at(kColumnOfField[index - 1], static_cast<int>(row)) = value;
                    if (index == 8) {
                        read.loadedDepth = value;
                        read.depthStored = true;
                    }
                }
            }
            read.lastRow = row;
            ++index;
        }
    }
    return read;
}

ProfileRead readProfileText(const QByteArray& text, BathyProfile& profile)
{
    QByteArray copy = text;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return readProfile(buffer, profile);
}

} // namespace bathy
