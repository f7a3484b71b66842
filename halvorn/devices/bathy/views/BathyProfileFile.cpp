#include "devices/bathy/views/BathyProfileFile.h"

#include <QBuffer>
#include <QIODevice>
#include <QRegExp>
#include <QTextStream>

namespace bathy {

namespace {

constexpr int kFieldWidth = 20;
constexpr int kMaxLineLength = 4096;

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

ProfileRead readProfile(QIODevice& in, BathyProfile& profile)
{
    ProfileRead read;
    std::uint32_t count = 0;
    const QRegExp number(QStringLiteral("[+-]?\\d*\\.?\\d+"));
    while (!in.atEnd()) {
        QString line = QString::fromLatin1(in.readLine(kMaxLineLength));
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QLatin1String("BP3"))) {
            for (const QString& part : line.split(QLatin1Char('\t'))) {
                if (!part.isEmpty() && part.front().isDigit()) {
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
        if (line.startsWith(QLatin1String("BP3")) || line.startsWith(QLatin1Char('#')))
            continue;
        int at = 0;
        int index = 0;
        std::uint32_t row = 0;
        bool refusedLine = false;
        while ((at = number.indexIn(line, at)) != -1) {
            const QString text = number.cap(0);
            at += number.matchedLength();
            if (index == 0) {
                bool ok = false;
                row = text.toUInt(&ok);
                if (!ok)
                    row = 0;
            } else if (index <= 8) {
                if (row >= static_cast<std::uint32_t>(BathyProfile::kRows)) {
                    if (!refusedLine)
                        read.refused << QStringLiteral("Profile row %1 is outside the table of %2 rows")
                                            .arg(row)
                                            .arg(BathyProfile::kRows);
                    refusedLine = true;
                } else if (row < count) {
                    const double value = text.toDouble();
                    profile.at(kColumnOfField[index - 1], static_cast<int>(row)) = value;
                    if (index == 8)
                        read.loadedDepth = value;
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
