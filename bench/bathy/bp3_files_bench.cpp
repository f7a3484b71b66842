// A full .bp3 profile (6400 rows) saved and loaded by the toolbar's writer
// and reader, beside awk parsing the same file (every field of every data
// line summed); and the strip chart fed 50 readings a second through a full
// wrap of its ring, each build's vertices beside a memcpy of the same bytes
// (what the upload to the vertex buffer moves).
#include "devices/bathy/render/BathyStripChart.h"
#include "devices/bathy/views/BathyProfileFile.h"

#include "support/Spread.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each round adds one sample to each of the three lists, so the save, load and awk medians rest on
// 21 timings taken in turn.
constexpr int kRounds = 21;

// Fills every cell with a nonzero value that grows with row and column, so no field is blank: row
// 8, column 2 holds 1.0 + 1.0 + 0.002 = 2.002.
std::unique_ptr<BathyProfile> fullProfile()
{
    auto profile = std::make_unique<BathyProfile>();
    for (int r = 0; r < BathyProfile::kRows; ++r)
        for (int c = 0; c < BathyProfile::kColumns; ++c)
            profile->at(c, r) = 1.0 + r * 0.125 + c * 1e-3;
    return profile;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Removed with its contents when main returns, also on the early return after a failed awk.
    QTemporaryDir folder;
    const QString path = folder.filePath("profile.bp3");
    const auto profile = fullProfile();
    std::vector<double> saves;
    std::vector<double> loads;
    std::vector<double> awks;
    // Takes in results of the timed loads and copies and is printed at the end, so the compiler
    // cannot drop that work as unused.
    double checksum = 0.0;
    // NR > 2 skips the first two lines of the file; printing the sum makes awk convert every field
    // to a number.
    const std::string awk = "awk 'NR > 2 { for (i = 1; i <= NF; ++i) s += $i } END { printf \"%f\", s }' '" +
                            path.toStdString() + "' > /dev/null";
    for (int round = 0; round < kRounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        {
            // The inner block destroys the file before the clock is read, so flushing and closing
            // count as part of the save.
            QFile out(path);
            out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
            bathy::writeProfile(out, *profile);
        }
        saves.push_back(bench::secondsSince(start));
        start = std::chrono::steady_clock::now();
        {
            // Allocating and freeing the table falls inside the load time.
            auto table = std::make_unique<BathyProfile>();
            QFile in(path);
            in.open(QIODevice::ReadOnly | QIODevice::Text);
            checksum += bathy::readProfile(in, *table).loadedDepth;
        }
        loads.push_back(bench::secondsSince(start));
        // This time includes starting the shell and the awk process, not only the parsing.
        start = std::chrono::steady_clock::now();
        if (std::system(awk.c_str()) != 0)
            return 1;
        awks.push_back(bench::secondsSince(start));
    }
    const bench::Spread save = bench::spreadOf(saves);
    const bench::Spread load = bench::spreadOf(loads);
    const bench::Spread reference = bench::spreadOf(awks);
    std::printf("bp3 6400 rows: save %.2f ms, load %.2f ms, awk parse %.2f ms (medians)\n", save.median * 1e3,
                load.median * 1e3, reference.median * 1e3);
    std::printf("ratio awk / load %.2f, awk / save %.2f (goal >= 1)\n", reference.median / load.median,
                reference.median / save.median);

    // 50 Hz readings: a repaint every 100 ms builds five readings' vertices.
    QDateTime now(QDate(2026, 12, 28), QTime(10, 0), Qt::UTC);
    // The clock captures now by reference, so the chart sees each 20 ms step made in the loop
    // below.
    bathy::BathyStripChart chart([&] { return now; });
    VQF::DuskfinBathyRec r;
    r.depthValid = 1;
    r.altitudeValid = 1;
    std::vector<double> builds;
    std::vector<double> copies;
    std::vector<bathy::BathyStripChart::Vertex> upload(bathy::BathyStripChart::kVertices);
    for (int i = 0; i < 3 * int(bathy::BathyStripChart::kCapacity); ++i) {
        now = now.addMSecs(20);
        r.timeOfDayMs = 36000000u + 20u * static_cast<unsigned>(i);
        // A sawtooth: depth climbs from 10.0 to 59.9 over 500 readings (10 s), then drops back to
        // 10.0.
        r.depthM = 10.0 + (i % 500) * 0.1;
        r.altitudeM = 5.0;
        auto start = std::chrono::steady_clock::now();
        const bool repaint = chart.take(r, {});
        if (repaint)
            chart.buildVertices();
        // Kept only when a repaint was due, so a sample holds that one reading's intake plus the
        // build, not the intake of the readings before it.
        const double took = bench::secondsSince(start);
        if (!repaint)
            continue;
        builds.push_back(took);
        start = std::chrono::steady_clock::now();
        // Source and target use the same offset, so only the block built last is copied, to its
        // own place.
        std::memcpy(upload.data() + chart.lastBlockStart(), chart.vertices().data() + chart.lastBlockStart(),
                    chart.lastBlockLength() * sizeof(bathy::BathyStripChart::Vertex));
        copies.push_back(bench::secondsSince(start));
        checksum += upload[chart.lastBlockStart()].y1;
    }
    const bench::Spread build = bench::spreadOf(builds);
    const bench::Spread copy = bench::spreadOf(copies);
    std::printf("strip chart at 50 Hz through %zu readings: intake and vertex build %.2f us a repaint, "
                "memcpy of the uploaded bytes %.3f us (ratio %.1f), against a 16.7 ms frame budget\n",
                3 * bathy::BathyStripChart::kCapacity, build.median * 1e6, copy.median * 1e6,
                copy.median > 0 ? build.median / copy.median : 0.0);
    std::printf("checksum %.1f\n", checksum);
    return 0;
}
