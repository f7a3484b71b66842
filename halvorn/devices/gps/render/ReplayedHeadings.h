#pragma once
// The positioning system's headings that a replay brings back, handed to every
// GPS on the chart. The program connects its recorder to the one relay; each
// GPS renderer listens to it. GUI thread.

#include "vqf/SensorDataRecords.h"

#include <QObject>

namespace gpsrender {

class ReplayedHeadings : public QObject {
    Q_OBJECT
public:
    static ReplayedHeadings& instance();

public slots:
    void onHeading(VQF::CompassDataRecord record) { emit heading(record); }

signals:
    void heading(VQF::CompassDataRecord record);
};

} // namespace gpsrender
