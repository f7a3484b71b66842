#pragma once
// The ".bp3" sound-velocity profile file: a text header "BP3", three tabs
// and the row count, a line of column titles, then one line per row in use,
// nine fields of which the first eight are left-justified to 20 characters.
// The reader takes the numbers of each whole data line in order; rows outside
// the table are refused with a message.

#include "Echowright/BathyConfigs.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class QIODevice;

namespace bathy {

// Writes the header and the rows in use; the number of data lines written.
int writeProfile(QIODevice& out, const BathyProfile& profile);

struct ProfileRead {
    std::uint32_t lastRow = 0;      // row index of the last data line read
    double loadedDepth = 0.0;       // depth of the last complete row stored
    bool depthStored = false;       // whether a row's depth was stored at all
    QStringList refused;            // one message per data line refused
    QString failure;                // set when the whole file is refused
};

// The longest line the reader takes, line end not counted: far beyond any
// line the writer makes (nine fields of about twenty characters).
constexpr int kMaxProfileLineLength = 64 * 1024;

// Reads the file into `profile` (which the caller starts zero-filled). A
// line longer than kMaxProfileLineLength refuses the file: `failure` says
// which, and the table must not be used.
ProfileRead readProfile(QIODevice& in, BathyProfile& profile);
// The same from text (line ends CR LF or LF).
ProfileRead readProfileText(const QByteArray& text, BathyProfile& profile);

} // namespace bathy
