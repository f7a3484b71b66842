// Trackers on a 512-beam x 1500-line frame with a few bright blobs, each
// beside the OpenCV call at its core on the same frame; then target
// sightings written through the target database one statement each, beside
// the same rows in multi-row INSERTs: on an SQLite file and on a MariaDB
// server of the bench's own on loopback (run the bench through
// tests/support/in-netns.sh to keep that server in a private namespace).

#include "BenchTiming.h"
#include "TrainedModelBench.h"

#include "MariaDbServer.h"

#include "tracking/database/TargetTrackingDatabase.h"
#include "tracking/trackers/AutoTargetTracking.h"
#include "tracking/trackers/KorrantTargetTracking.h"
#include "tracking/trackers/ObjectTracking.h"
#include "tracking/trackers/TemplateSearch.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <random>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr int kRows = 1500;
constexpr int kBeams = 512;

// A frame of `rows` range lines (150 m over 1500) with five bright blobs
// moved `shift` lines down.
CTgtImg frameAt(int shift, double time, int rows = kRows)
{
    CTgtImg f;
    f.m_header.m_sampleRate = 7500;
    f.m_header.m_pingTime = time;
    f.m_header.setBearingCount(kBeams);
    for (int i = 0; i < kBeams; ++i)
        f.m_header.m_bearings[std::size_t(i)] = (60.0 - i * 120.0 / (kBeams - 1)) * 0.017453292519943295;
    f.m_rangeCount = rows;
    f.m_beamCount = kBeams;
    f.m_lastRange = rows;
    f.m_lastBeam = kBeams;
    f.m_pixels.assign(std::size_t(rows) * kBeams, 10);
    for (int blob = 0; blob < 5; ++blob)
        for (int r = 200 + blob * 250 + shift; r < 208 + blob * 250 + shift; ++r)
            for (int b = 100 + blob * 60; b < 108 + blob * 60; ++b)
                f.m_pixels[std::size_t(r) * kBeams + std::size_t(b)] = 240;
    return f;
}

bench::Spread time(int runs, const std::function<void(int)>& step) { return bench::timeRuns(runs, step); }

void line(const char* what, const bench::Spread& s) { bench::printLine(what, s); }

void pair(const char* what, const bench::Spread& ours, const char* reference, const bench::Spread& theirs)
{
    bench::printPair(what, ours, reference, theirs);
}

// The automatic tracker's search alone beside OpenCV's full match with the
// same peak rules, on one frame, all 36 templates; and whether both take the
// same peaks.
void searchBeside(const char* what, const CTgtImg& frame, const std::vector<cv::Mat>& turned, double threshold,
                  std::vector<std::vector<cv::Point>> plainPeaks)
{
    const cv::Mat m(kRows, kBeams, CV_8UC1, const_cast<std::uint8_t*>(frame.m_pixels.data()));
    const int runs = 5;
    cv::Mat result;
    const auto plain = time(runs, [&](int) {
        plainPeaks.assign(turned.size(), {});
        for (std::size_t k = 0; k < turned.size(); ++k)
            plainPeaks[k] = tracking::matchPeaks(m, turned[k], threshold, tracking::AutoTargetTracking::kMaxPeaksPerMatch,
                                                 result);
    });
    tracking::TemplateSearch search;
    std::vector<std::vector<cv::Point>> ours(turned.size());
    const auto serial = time(runs, [&](int) {
        search.setImage(m);
        for (std::size_t k = 0; k < turned.size(); ++k)
            ours[k] = search.peaks(turned[k], threshold, tracking::AutoTargetTracking::kMaxPeaksPerMatch);
    });
    std::size_t peaks = 0;
    for (const auto& p : plainPeaks)
        peaks += p.size();
    // Equal targets on a flat background give equal coefficients, taken in the order rounding gives them.
    const auto sorted = [](std::vector<std::vector<cv::Point>> all) {
        for (auto& p : all)
            std::sort(p.begin(), p.end(), [](const cv::Point& a, const cv::Point& b) {
                return a.y != b.y ? a.y < b.y : a.x < b.x;
            });
        return all;
    };
    std::printf("  %s: %zu peaks, %s\n", what, peaks,
                ours == plainPeaks                   ? "the same peaks in the same order"
                    : sorted(ours) == sorted(plainPeaks) ? "the same peaks, equal ones in another order"
                                                         : "PEAKS DIFFER");
    pair("template search, 36 templates, one thread", serial, "OpenCV matchTemplate x 36 + the same peak search", plain);
}

// The frame with sonar-like speckle over its background.
CTgtImg speckled(CTgtImg f)
{
    std::mt19937 random(7);
    std::exponential_distribution<double> speckle(1.0 / 12.0);
    for (auto& p : f.m_pixels)
        if (p < 100)
            p = static_cast<std::uint8_t>(std::min(90.0, speckle(random)));
    return f;
}

// One grey KCF update a frame for each of the first `objects` blobs, as the
// trackers start and update theirs, over the same frames.
bench::Spread kcfUpdates(std::vector<CTgtImg>& frames, const cv::Mat& first, int objects)
{
    std::vector<cv::Ptr<cv::legacy::Tracker>> plain;
    for (int blob = 0; blob < objects; ++blob) {
        plain.push_back(tracking::BasicTargetTracking::createTracker(2, 0.1));
        plain.back()->init(first, cv::Rect2d(98 + blob * 60, 198 + blob * 250, 12, 12));
    }
    return time(static_cast<int>(frames.size()), [&](int i) {
        const cv::Mat m(kRows, kBeams, CV_8UC1, frames[std::size_t(i)].m_pixels.data());
        cv::Rect2d box;
        for (auto& t : plain) {
            try {
                t->update(m, box);
            } catch (const cv::Exception&) {
            }
        }
    });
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
    const int followed = static_cast<int>(follow.trackedObjectCount());
    const auto kcf = kcfUpdates(frames, first, std::min(followed, 5));
    std::printf("  (%d objects followed, %d in the reference)\n", followed, std::min(followed, 5));
    pair("click-and-track frame step (KCF)", step, "OpenCV KCF updates alone, as many objects", kcf);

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
    // Once acquired, a frame costs the followed object's tracker update.
    // The pipe's guide size is what the search finds on the first frame, so that it is acquired.
    tracking::TargetTracking::TargetTrackingStatus probe;
    pipe.detectByTemplate(frames[0], probe);
    tracking::ObjectTracking::Parameters fp = op;
    if (!probe.targets.empty())
        fp.guideSize = {probe.targets[0].width, probe.targets[0].height, 0.0};
    tracking::ObjectTracking following([](const auto&) {}, true);
    following.setParameters(fp);
    following.setTemplateImage(templ);
    following.setTrackingMode(2);
    following.post(frames[0], 1);
    const auto followStep = time(runs - 1, [&](int i) { following.post(frames[std::size_t(i + 1)], 1); });
    const int pipeFollowed = static_cast<int>(following.trackedObjectCount());
    // The pipe follows the blob its template was cut from.
    const auto pipeKcf = kcfUpdates(frames, first, std::min(pipeFollowed, 5));
    std::printf("  (%d object followed, %d in the reference)\n", pipeFollowed, std::min(pipeFollowed, 5));
    pair("pipe-lay frame step, following (KCF)", followStep, "OpenCV KCF updates alone, as many objects", pipeKcf);

    // The automatic tracker's 36 matches (3 scales x 12 angles) must fit one
    // frame period at 20 frames/s, off the GUI thread.
    testsupport::TempDir folder;
    const std::string templateFile = folder.file("template.png");
    cv::imwrite(templateFile, first(cv::Rect(96, 196, 16, 16)));
    tracking::AutoTargetTracking automatic([](const auto&) {}, true);
    tracking::AutoTargetTracking::Parameters ap;
    ap.templateFile = templateFile;
    automatic.setParameters(ap);
    automatic.setTrackingMode(4);
    tracking::TargetTracking::TargetTrackingStatus found;
    automatic.detectInImage(frames[0], found);
    const auto autoDetect = time(runs / 4, [&](int i) {
        tracking::TargetTracking::TargetTrackingStatus s;
        automatic.detectInImage(frames[std::size_t(i)], s);
    });
    const cv::Mat autoTemplate = cv::imread(templateFile, cv::IMREAD_GRAYSCALE);
    const std::vector<cv::Mat> turned = tracking::AutoTargetTracking::searchedTemplates(autoTemplate);
    const double threshold = tracking::AutoTargetTracking::matchThreshold(ap.sensitivity);
    std::vector<std::vector<cv::Point>> plainPeaks(turned.size());
    cv::Mat result;
    const auto plainMatches = time(runs / 4, [&](int i) {
        const cv::Mat m(kRows, kBeams, CV_8UC1, frames[std::size_t(i)].m_pixels.data());
        for (std::size_t k = 0; k < turned.size(); ++k)
            plainPeaks[k] = tracking::matchPeaks(m, turned[k], threshold, tracking::AutoTargetTracking::kMaxPeaksPerMatch,
                                                 result);
    });
    std::printf("  (%zu targets found on the first frame)\n", found.targets.size());
    pair("automatic tracker detection (36 matches)", autoDetect, "OpenCV matchTemplate x 36 + the same peak search",
         plainMatches);
    searchBeside("dark frame, five blobs", frames[std::size_t(runs / 4 - 1)], turned, threshold, plainPeaks);
    searchBeside("speckled frame, five blobs", speckled(frames[0]), turned, threshold, {});
    const auto autoStep = time(runs / 4, [&](int i) { automatic.post(frames[std::size_t(i)], 1); });
    line("automatic tracker frame step (sonar frame)", autoStep);
    std::printf("  one frame period at 20 frames/s: 50 ms; %s\n", autoStep.median < 50.0 ? "fits" : "does not fit");

    // What the sonar view hands it: its 310-pixel rendering, the template spanning 0.2 m.
    tracking::TargetTracking::ViewImageFrame view;
    view.image = cv::Mat(310, 310, CV_8UC1, cv::Scalar(10));
    first(cv::Rect(96, 196, 16, 16)).copyTo(view.image(cv::Rect(150, 150, 16, 16)));
    view.originColumn = 155;
    view.pixelsPerMetre = 80.0;   // 16 pixels = 0.2 m
    tracking::AutoTargetTracking onView([](const auto&) {}, true);
    onView.setParameters(ap);
    onView.setTrackingMode(4);
    const auto viewStep = time(runs / 4, [&](int) { onView.post(view); });
    const auto viewMatches = time(runs / 4, [&](int) {
        cv::Mat result;
        for (int k = 0; k < 36; ++k)
            cv::matchTemplate(view.image, autoTemplate, result, cv::TM_CCOEFF_NORMED);
    });
    pair("automatic tracker frame step (310-pixel view)", viewStep, "OpenCV matchTemplate x 36 on the view", viewMatches);
    std::printf("  one frame period at 20 frames/s: 50 ms; %s\n", viewStep.median < 50.0 ? "fits" : "does not fit");
}

// The automatic tracker's frame step over `frames`, timed frame by frame.
std::vector<double> automaticSteps(tracking::AutoTargetTracking& tracker, const std::vector<CTgtImg>& frames)
{
    std::vector<double> out;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const auto start = std::chrono::steady_clock::now();
        tracker.post(frames[i], 1);
        out.push_back(bench::secondsSince(start) * 1000.0);
    }
    return out;
}

double largest(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); }

// The automatic tracker's frame on sonar frames of `rows` range lines: one
// sonar, then two at once (a tracker each, fed from a thread each, as the
// program runs one per sonar), beside the OpenCV calls at its core on the
// same frames: the same tracker's updates of as many objects, and the 36
// template matches with the same peak search.
// With `speckle`, the background carries sonar-like speckle: no window of
// the frame is flat, and none is passed over for that.
void automaticFrames(int rows, int count, bool speckle)
{
    std::vector<CTgtImg> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back(speckle ? speckled(frameAt(i, 1.0e9 + 0.05 * i, rows)) : frameAt(i, 1.0e9 + 0.05 * i, rows));
    const cv::Mat first(rows, kBeams, CV_8UC1, frames[0].m_pixels.data());
    testsupport::TempDir folder;
    const std::string templateFile = folder.file("template.png");
    cv::imwrite(templateFile, first(cv::Rect(96, 196, 16, 16)));
    tracking::AutoTargetTracking::Parameters ap;
    ap.templateFile = templateFile;
    const auto makeTracker = [&]() {
        auto t = std::make_unique<tracking::AutoTargetTracking>([](const auto&) {}, true);
        t->setParameters(ap);
        t->setTrackingMode(4);
        return t;
    };
    std::printf("automatic tracker, %d beams x %d range lines, %s, %d frames, %u hardware threads:\n", kBeams, rows,
                speckle ? "speckled background" : "flat background", count, std::thread::hardware_concurrency());

    auto one = makeTracker();
    const double cpuBefore = std::clock();
    const std::vector<double> alone = automaticSteps(*one, frames);
    const double cpuPerFrame = (std::clock() - cpuBefore) * 1000.0 / CLOCKS_PER_SEC / count;
    const std::size_t objects = one->trackedObjectCount();
    const auto a = bench::spreadOf(alone);
    std::printf("  one sonar:  %8.2f ms median %8.2f minimum %8.2f largest  (%zu objects followed at the end; "
                "%.1f CPU-ms a frame)\n",
                a.median, a.minimum, largest(alone), objects, cpuPerFrame);

    auto left = makeTracker();
    auto right = makeTracker();
    std::vector<double> leftSteps;
    std::vector<double> rightSteps;
    std::mutex gate;
    std::condition_variable opened;
    bool go = false;
    const auto feed = [&](tracking::AutoTargetTracking& t, std::vector<double>& out) {
        {
            std::unique_lock<std::mutex> lock(gate);
            opened.wait(lock, [&] { return go; });
        }
        out = automaticSteps(t, frames);
    };
    std::thread l(feed, std::ref(*left), std::ref(leftSteps));
    std::thread r(feed, std::ref(*right), std::ref(rightSteps));
    {
        std::lock_guard<std::mutex> lock(gate);
        go = true;
    }
    opened.notify_all();
    l.join();
    r.join();
    std::vector<double> both = leftSteps;
    both.insert(both.end(), rightSteps.begin(), rightSteps.end());
    const auto b = bench::spreadOf(both);
    std::printf("  two sonars: %8.2f ms median %8.2f minimum %8.2f largest  (%zu and %zu objects)\n", b.median,
                b.minimum, largest(both), left->trackedObjectCount(), right->trackedObjectCount());
    std::printf("  frame period at 20 pings/s: 50 ms; one sonar %s, two sonars %s\n",
                a.median < 50.0 ? "fits" : "DOES NOT FIT", b.median < 50.0 ? "fit" : "DO NOT FIT");

    // The OpenCV tracker updates of as many objects, boxes on the blobs in turn.
    std::vector<cv::Ptr<cv::legacy::Tracker>> plain;
    for (std::size_t k = 0; k < objects; ++k) {
        const int blob = int(k % 5);
        plain.push_back(tracking::BasicTargetTracking::createTracker(4, 0.1));
        plain.back()->init(first, cv::Rect2d(96 + blob * 60, 196 + blob * 250, 16, 16));
    }
    const auto updates = time(count, [&](int i) {
        const cv::Mat m(rows, kBeams, CV_8UC1, frames[std::size_t(i)].m_pixels.data());
        cv::Rect2d box;
        for (auto& t : plain) {
            try {
                t->update(m, box);
            } catch (const cv::Exception&) {
            }
        }
    });
    std::printf("  OpenCV median-flow updates alone, %zu objects  %8.2f ms median %8.2f minimum\n", objects,
                updates.median, updates.minimum);
    const cv::Mat autoTemplate = cv::imread(templateFile, cv::IMREAD_GRAYSCALE);
    const std::vector<cv::Mat> turned = tracking::AutoTargetTracking::searchedTemplates(autoTemplate);
    const double threshold = tracking::AutoTargetTracking::matchThreshold(ap.sensitivity);
    cv::Mat result;
    const auto matches = time(3, [&](int i) {
        const cv::Mat m(rows, kBeams, CV_8UC1, frames[std::size_t(i)].m_pixels.data());
        for (const cv::Mat& t : turned)
            tracking::matchPeaks(m, t, threshold, tracking::AutoTargetTracking::kMaxPeaksPerMatch, result);
    });
    std::printf("  OpenCV matchTemplate x 36 + the same peaks     %8.2f ms median %8.2f minimum\n", matches.median,
                matches.minimum);
    std::printf("  ratio one sonar / (updates + matches), medians: %.3f\n",
                a.median / (updates.median + matches.median));
}

// Sightings per second through the target database on one engine, beside
// the same rows in 100-row INSERTs.
void insertRates(const char* engine, const tracking::odbc::OdbcSettings& s)
{
    tracking::TargetTrackingDatabase db;
    std::string error;
    if (!db.open(s, false, error)) {
        std::printf("%s: %s\n", engine, error.c_str());
        return;
    }
    const int rows = 2000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rows; ++i)
        db.insertTargetDetail({"fish" + std::to_string(i % 10), i * 0.1, i * 0.2, 0.5, 0.4, 1.5e9 + i * 0.05, 80});
    const double one = bench::secondsSince(start);
    std::string bulk = "INSERT INTO TargetDetails(TargetID,X,Y,Width,Height,DetectTime,Probability) VALUES";
    tracking::odbc::SqlParameters values;
    const int batch = 100;   // markers per statement stay under the drivers' limits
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
    std::printf("%s through ODBC, %d sightings:\n", engine, rows);
    std::printf("  one INSERT per sighting      %10.0f sightings/s\n", rows / one);
    std::printf("  100-row INSERTs (bulk)       %10.0f sightings/s\n", rows / many);
    std::printf("  ratio bulk / per sighting: %.2f\n", one / many);
    db.dropDatabase();   // the bench's rows only; it also disconnects
}

void database()
{
    testsupport::TempDir dir;
    std::mt19937 random(std::random_device {}());
    std::string password = "bench-";
    for (int i = 0; i < 12; ++i)
        password.push_back("abcdefghijkmnpqrstuvwxyz23456789"[random() % 32]);
    std::unique_ptr<trackingtest::MariaDbServer> server;
    try {
        server = std::make_unique<trackingtest::MariaDbServer>("bench", password);
    } catch (const std::exception& e) {
        std::printf("MariaDB: no server of the bench's own (%s)\n", e.what());
    }
    std::ofstream(dir.file("odbcinst.ini")) << "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n"
                                            << "[MariaDB Unicode]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so\n";
    std::ofstream(dir.file("odbc.ini")) << "[Bench]\nDriver=SQLite3\n[BenchMariaDb]\nDriver=MariaDB Unicode\n"
                                        << "Server=127.0.0.1\nPort=" << (server ? server->port() : 0) << "\n";
    testsupport::ScopedEnv sysIni("ODBCSYSINI", dir.path());
    testsupport::ScopedEnv userIni("ODBCINI", dir.file("odbc.ini"));
    tracking::odbc::OdbcSettings sqlite;
    sqlite.dsnName = "Bench";
    sqlite.databaseName = dir.file("targets.db");
    insertRates("SQLite", sqlite);
    if (server) {
        tracking::odbc::OdbcSettings maria;
        maria.dsnName = "BenchMariaDb";
        maria.databaseName = "bench targets";
        maria.userName = "bench";
        maria.password = password;
        insertRates("MariaDB", maria);
    }
}

} // namespace

// Arguments: "trackers", "automatic", "trained" or "database" runs only that part;
// "automatic flat|speckled [1500|2500|3617]" one background of the automatic part, at one size.
// 2,500 lines is the most the back end hands a client (its ping buffer's
// slots); a head of 3,617 lines is cut to them before any view or tracker.
int main(int argc, char** argv)
{
    const std::string only = argc > 1 ? argv[1] : "";
    std::printf("== tracking\n");
    std::fflush(stdout);
    std::system("uptime");
    if (only.empty() || only == "trackers")
        trackers();
    if (only.empty() || only == "automatic") {
        // "automatic flat|speckled [lines]" runs that background (and size) alone.
        const std::string background = only.empty() || argc <= 2 ? "" : argv[2];
        const int lines = argc > 3 ? std::atoi(argv[3]) : 0;
        for (const bool speckle : {false, true}) {
            if (!background.empty() && background != (speckle ? "speckled" : "flat"))
                continue;
            for (const int rows : {kRows, 2500, 3617})
                if (lines <= 0 || lines == rows)
                    automaticFrames(rows, 40, speckle);
        }
    }
    if (only.empty() || only == "trained") {
        testsupport::TempDir folder;
        trainedModelBench(folder.path(), DARK_CPU_PATH);
    }
    if (only.empty() || only == "database")
        database();
    std::system("uptime");
    return 0;
}
