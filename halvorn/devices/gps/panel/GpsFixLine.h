#pragma once
// The panel's one line on the GPS fix. A receiver's sentences come as
// separate records (a GGA's position, an RMC's course and speed, an HDT's
// heading, a GSV's satellites), each valid only in the fields its flags name;
// the line keeps the latest valid value of every field, so that a heading or
// satellite record does not show the position as 0, 0 while the receiver has
// one.

#include "vqf/SensorDataRecords.h"

#include <QString>

namespace gpspanel {

class GpsFixLine {
public:
    // Takes the record's valid fields and returns the line with them.
    QString take(const VQF::GpsDataRecord& record);

private:
    VQF::GpsDataRecord m_shown;
};

} // namespace gpspanel
