// Any bytes as a marker file: the first byte picks the full ".mrk" reader
// (even) or the shortened one (odd), which reads a contact list when the
// file starts with its heading. No record makes more than one marker, and
// every marker's time, however it was written, can be shown.

#include "devices/chart/model/MarkerFiles.h"
#include "charts/records/ChartMarker.h"

#include <QByteArray>
#include <QString>
#include <QTextStream>

#include <cstdlib>

namespace {

gui::MarkerList readBack(const QByteArray& text, bool full)
{
    gui::MarkerList markers;
    QTextStream in(text);
    in.setCodec("UTF-8");
    if (full)
        gui::readFullMarkers(in, markers);
    else
        gui::readShortMarkers(in, markers, QStringLiteral("/nonexistent-marker-folder"));
    for (const auto& marker : markers)
        if (!marker)
            std::abort();
    return markers;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool full = (data[0] & 1) == 0;
    const QByteArray file(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
    const gui::MarkerList markers = readBack(file, full);
    if (static_cast<size_t>(markers.size()) > size)
        std::abort();
    for (const auto& marker : markers)
        (void)gui::markerTimeText(marker->getCreationTime());
    return 0;
}
