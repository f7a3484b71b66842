// Trackers on a 512-beam x 1500-line frame with a few bright blobs, each
// beside the OpenCV call at its core on the same frame; then target
// sightings written through the target database (SQLite ODBC driver) one
// statement each, beside the same rows in one multi-row INSERT.

#include "support/Spread.h"

#include "tracking/database/TargetTrackingDatabase.h"
#include "tracking/trackers/KorrantTargetTracking.h"
#include "tracking/trackers/ObjectTracking.h"

#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

constexpr int kRows = 1500;
constexpr int kBeams = 512;

CTgtImg frameAt(int shift, double time)
{
    CTgtImg f;
    f.m_header.m_sampleRate = 7500;   // 150 m over 1500 lines
    f.m_header.m_pingTime = time;
    f.m_header.setBearingCount(kBeams);
    for (int i = 0; i < kBeams; ++i)
        f.m_header.m_bearings[std::size_t(i)] = (60.0 - i * 120.0 / (kBeams - 1)) * 0.017453292519943295;
    f.m_rangeCount = kRows;
    f.m_beamCount = kBeams;
    f.m_lastRange = kRows;
    f.m_lastBeam = kBeams;
    f.m_pixels.assign(std::size_t(kRows) * kBeams, 10);
    for (int blob = 0; blob < 5; ++blob)
        for (int r = 200 + blob * 250 + shift; r < 208 + blob * 250 + shift; ++r)
            for (int b = 100 + blob * 60; b < 108 + blob * 60; ++b)
                f.m_pixels[std::size_t(r) * kBeams + std::size_t(b)] = 240;
    return f;
}

bench::Spread time(int runs, const std::function<void(int)>& step)
{
    std::vector<double> samples;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        step(i);
        samples.push_back(bench::secondsSince(start) * 1000.0);
    }
    return bench::spreadOf(samples);
}

void line(const char* what, const bench::Spread& s)
{
    std::printf("  %-44s %8.3f ms median %8.3f minimum\n", what, s.median, s.minimum);
}

void pair(const char* what, const bench::Spread& ours, const char* reference, const bench::Spread& theirs)
{
    line(what, ours);
    line(reference, theirs);
    std::printf("  ratio, medians: %.2f\n", theirs.median > 0 ? ours.median / theirs.median : 0.0);
}

void trackers()
{
    const int runs = 40;
    std::vector<CTgtImg> frames;
    for (int i = 0; i < runs; ++i)
        frames.push_back(frameAt(i, 1.0e9 + 0.05 * i));
    const cv::Mat first(kRows, kBeams, CV_8UC1, frames[0].m_pixels.data());
    std::printf("%d beams x %d range lines, %d frames:\n", kBeams, kRows, runs);

    tracking::BasicTargetTracking basic([](const auto&) {}, true);
    tracking::BasicTargetTracking::Parameters bp;
    basic.setParameters(bp);
    tracking::TargetTracking::TargetTrackingStatus detections;
    const auto detect = time(runs, [&](int i) {
        detections.targets.clear();
        basic.detectInImage(frames[std::size_t(i)], detections);
    });
    const auto canny = time(runs, [&](int) {
        cv::Mat work = first.clone();
        cv::GaussianBlur(work, work, cv::Size(5, 5), 0);
        cv::Canny(work, work, 150, 255, 3, false);
        std::vector<std::vector<cv::Point>> contours;
        cv::findContours(work, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    });
    pair("click-and-track candidates (edges)", detect, "OpenCV blur + Canny + contours", canny);

    // Five followed blobs with KCF, beside one KCF update per blob.
    tracking::BasicTargetTracking follow([](const auto&) {}, true);
    tracking::BasicTargetTracking::Parameters blobs;
    blobs.detectionMethod = 2;   // the blobs' own boxes: KCF cannot start on a thin edge box
    follow.setParameters(blobs);
    tracking::TargetTracking::TargetTrackingStatus seen;
    follow.detectInImage(frames[0], seen);
    for (const auto& t : seen.targets)
        follow.selectTarget(frames[0], t.position);
    const auto step = time(runs, [&](int i) { follow.post(frames[std::size_t(i)], 1); });
    std::vector<cv::Ptr<cv::legacy::Tracker>> plain;
    for (int blob = 0; blob < 5; ++blob) {
        plain.push_back(tracking::BasicTargetTracking::createTracker(2, 0.1));   // grey KCF, as the trackers start it
        plain.back()->init(first, cv::Rect2d(98 + blob * 60, 198 + blob * 250, 12, 12));
    }
    const auto kcf = time(runs, [&](int i) {
        const cv::Mat m(kRows, kBeams, CV_8UC1, frames[std::size_t(i)].m_pixels.data());
        cv::Rect2d box;
        for (auto& t : plain) {
            try {
                t->update(m, box);
            } catch (const cv::Exception&) {
            }
        }
    });
    std::printf("  (%zu objects followed)\n", follow.trackedObjectCount());
    pair("click-and-track frame step (KCF)", step, "OpenCV KCF updates alone", kcf);

    tracking::KorrantTargetTracking korrant([](const auto&) {}, true);
    korrant.setParameters(tracking::KorrantTargetTracking::Parameters());
    const auto korrantStep = time(runs, [&](int i) { korrant.post(frames[std::size_t(i)], 1); });
    const auto laplacian = time(runs, [&](int) {
        cv::Mat f;
        first.convertTo(f, CV_32F);
        cv::GaussianBlur(f, f, cv::Size(7, 7), 0);
        cv::Laplacian(first, f, CV_32F, 7);
    });
    std::printf("  (%zu objects followed)\n", korrant.trackedObjectCount());
    pair("Korrant frame step", korrantStep, "OpenCV float blur + Laplacian", laplacian);

    tracking::ObjectTracking pipe([](const auto&) {}, true);
    tracking::ObjectTracking::Parameters op;
    op.detectionMethod = 1;
    op.guideSize = {0.5, 0.5, 0.0};
    pipe.setParameters(op);
    const cv::Mat templ = first(cv::Rect(98, 198, 12, 12)).clone();
    pipe.setTemplateImage(templ);
    const auto pipeDetect = time(runs / 4, [&](int i) {
        tracking::TargetTracking::TargetTrackingStatus s;
        pipe.detectByTemplate(frames[std::size_t(i)], s);
    });
    const auto match = time(runs / 4, [&](int) {
        cv::Mat result;
        cv::matchTemplate(first, templ, result, cv::TM_CCOEFF);
    });
    pair("pipe-lay template search (11 scales)", pipeDetect, "OpenCV matchTemplate, one scale", match);
}

void database()
{
    const std::string dir = std::filesystem::temp_directory_path() / ("tracking-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/odbcinst.ini") << "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n";
    std::ofstream(dir + "/odbc.ini") << "[Bench]\nDriver=SQLite3\n";
    setenv("ODBCSYSINI", dir.c_str(), 1);
    setenv("ODBCINI", (dir + "/odbc.ini").c_str(), 1);
    tracking::odbc::OdbcSettings s;
    s.dsnName = "Bench";
    s.databaseName = dir + "/targets.db";
    tracking::TargetTrackingDatabase db;
    std::string error;
    if (!db.open(s, false, error)) {
        std::printf("database: %s\n", error.c_str());
        return;
    }
    const int rows = 2000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rows; ++i)
        db.insertTargetDetail({"fish" + std::to_string(i % 10), i * 0.1, i * 0.2, 0.5, 0.4, 1.5e9 + i * 0.05, 80});
    const double one = bench::secondsSince(start);
    std::string bulk = "INSERT INTO TargetDetails(TargetID,X,Y,Width,Height,DetectTime,Probability) VALUES";
    tracking::odbc::SqlParameters values;
    const int batch = 100;   // markers per statement stay under the driver's limit
    for (int i = 0; i < batch; ++i) {
        bulk += std::string(i ? "," : "") + "(?,?,?,?,?,?,?)";
    }
    const auto bulkStart = std::chrono::steady_clock::now();
    for (int b = 0; b < rows / batch; ++b) {
        values.clear();
        for (int i = b * batch; i < (b + 1) * batch; ++i) {
            values.push_back(tracking::odbc::SqlParameter::fromText("fish" + std::to_string(i % 10)));
            for (double v : {i * 0.1, i * 0.2, 0.5, 0.4, 1.5e9 + i * 0.05})
                values.push_back(tracking::odbc::SqlParameter::fromReal(v));
            values.push_back(tracking::odbc::SqlParameter::fromInteger(80));
        }
        db.execute(bulk, values);
    }
    const double many = bench::secondsSince(bulkStart);
    std::printf("SQLite through ODBC, %d sightings:\n", rows);
    std::printf("  one INSERT per sighting      %10.0f sightings/s\n", rows / one);
    std::printf("  100-row INSERTs (bulk)       %10.0f sightings/s\n", rows / many);
    std::printf("  ratio bulk / per sighting: %.2f\n", one / many);
    db.disconnect();
    std::filesystem::remove_all(dir);
}

} // namespace

int main()
{
    std::printf("== tracking\n");
    std::fflush(stdout);
    std::system("uptime");
    trackers();
    database();
    std::system("uptime");
    return 0;
}
