/*
 * Runs ogrinfo on a cell and reads its text report line by line into a feature count per layer.
 */
#include "charts/s57/testsupport/OgrinfoSummary.h"

#include "support/ChildProgram.h"
#include "support/ProgramOnPath.h"

#include <chrono>
#include <cstdlib>
#include <sstream>

namespace chartstest {

std::optional<OgrinfoSummary> summariseWithOgrinfo(const std::string& cellPath)
{
    const std::string ogrinfo = testsupport::programOnPath("ogrinfo");
    if (ogrinfo.empty())
        return std::nullopt;
    OgrinfoSummary summary;
    testsupport::ChildProgram child(ogrinfo, {"-ro", "-so", "-al", cellPath});
    // A missing status is treated like a non-zero exit.
    const auto status = child.finish(std::chrono::seconds(60));
    if (!status || *status != 0) {
        summary.error = "ogrinfo failed: " + child.err();
        return summary;
    }
    std::istringstream lines(child.out());
    std::string line, layer;
    const std::string named = "Layer name: ", counted = "Feature Count: ";
    while (std::getline(lines, line)) {
        // A count belongs to the last layer named: "Layer name: DEPARE" followed by "Feature
        // Count: 12" stores 12 under DEPARE. Counts before any name are skipped.
        if (line.rfind(named, 0) == 0)
            layer = line.substr(named.size());
        else if (!layer.empty() && line.rfind(counted, 0) == 0)
            summary.featureCounts[layer] = std::strtoul(line.c_str() + counted.size(), nullptr, 10);
    }
    if (summary.featureCounts.empty())
        summary.error = "ogrinfo listed no layer: " + child.out();
    return summary;
}

} // namespace chartstest
