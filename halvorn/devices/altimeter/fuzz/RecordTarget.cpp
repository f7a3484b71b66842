// Second-generation altimeter records from outside (a replayed log, a
// processing library not our own) fed to the model as the device controller
// and the node hand them over: the bytes fill the record, whatever its scan
// length says, and to the waterfall's intake. Neither holds more scan bytes
// than a record can carry.

#include "devices/altimeter/model/DeviceAltimeter.h"
#include "devices/altimeter/render/AltimeterPlotData.h"
#include "framework/base/DeviceCatalogue.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static gui::DeviceAltimeter* const altimeter = [] {
        static gui::DeviceAltimeter model(gui::DeviceCatalogue().findType(gui::DeviceAltimeter::kMk2TypeId));
        return &model;
    }();
    static gui::altimeter::AltimeterPlotIntake intake(true, [] { return QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC); });
    VQF::AltimeterDataRecordMk2 record;
    std::memcpy(&record, data, std::min(size, sizeof record));
    altimeter->processGenericData(&record);
    altimeter->onProcessAltimeterRecordMk2(record);
    intake.takeMk2(record);
    if (intake.mk2().count() > 0 && (intake.mk2().back(0).sampleCount > gui::altimeter::kMaxSamples ||
                                     intake.mk2().back(0).sampleCount < 0))
        std::abort();
    if (altimeter->scanData().size() > VQF::AltimeterScanCapacity ||
        altimeter->scanData().size() != record.scanBytes())
        std::abort();
    return 0;
}
