// The sonar library's H.264 codec beside the ffmpeg tool with the same
// settings on the same speckle frames: encoding, and decoding of the stream.
// The codec leaves libx264 its own thread count (slice threads, one slice per
// thread), so the stream has as many slices per picture as the machine has
// cores and ffmpeg encodes with -threads 0 to match.
// ffmpeg's time is its own -benchmark figure (real time of its transcoding
// loop, codec opening included, process start-up excluded); the codec's runs
// open a new codec each too. Each run is repeated; the median and the
// minimum are printed. Run with --help for the arguments.

#include "codec/H264DecoderPool.h"
#include "codec/LmrH264Codec.h"

#include "support/Spread.h"

extern "C" {
#include <libavutil/log.h>
}

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr int Width = 512;
// Taken from the codec, so that the test pictures have the height it encodes. The picture buffers
// here are all Width * Rows bytes of luma.
constexpr int Rows = lmr::LmrH264Codec::EncodedHeight;
// The pool's shape; zero leaves the pool its own choice.
int PoolDecoders = 0;
int PoolThreads = 0;
// The codec's own settings, given to ffmpeg in its words.
const char* const EncoderSettings =
    "-c:v libx264 -preset slow -tune zerolatency -g 1 -bf 0 -b:v 5000000 -threads 0";
// keyint=1 makes each picture a keyframe. A unit then needs no earlier one, which lets several
// decoders work on different pictures at once.
const char* const X264Params = "keyint=1:crf=13";

// The thread count the codec's decoder takes: the machine's cores, at most 16.
int decoderThreads()
{
    // hardware_concurrency may return 0 when the count is unknown; the lower bound turns that into
    // one thread. A machine of 32 cores gives 16.
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
}

// Sonar speckle: Rayleigh-distributed echo amplitudes fading with range, a
// seabed band and a few bright targets, new speckle in every frame.
std::vector<Bytes> speckleFrames(int frames)
{
    // The fixed seed repeats the same frames from run to run, so checksums and timings of separate
    // runs can be compared.
    std::mt19937 random(34);
    // The lower bound stays above zero because the logarithm of the drawn value is taken below.
    std::uniform_real_distribution<double> uniform(1e-9, 1.0);
    std::vector<Bytes> images;
    for (int f = 0; f < frames; ++f) {
        Bytes image(static_cast<size_t>(Width) * Rows);
        for (int r = 0; r < Rows; ++r) {
            // A bell-shaped band 90 high centred on row 1400, moving three rows further in each
            // frame.
            const double seabed = 90 * std::exp(-std::pow((r - 1400 - 3 * f) / 120.0, 2));
            const double level = 18 + 40 * std::exp(-r / 900.0) + seabed;
            for (int c = 0; c < Width; ++c) {
                // A block of 11 rows by 7 columns around column 180, one row further down in each
                // frame.
                const bool target = std::abs(r - 600 - f) < 6 && std::abs(c - 180) < 4;
                const double sigma = target ? 160 : level;
                // Turns a uniform draw into a Rayleigh one. The mean of that distribution is about
                // 1.25 sigma, so the division makes sigma the mean brightness. In row 0 the level
                // is 58, and a draw of 0.5 gives 54.6, stored as 54.
                const double amplitude = sigma * std::sqrt(-2 * std::log(uniform(random))) / 1.25;
                // Limited before the cast, since converting a double too large for a byte is
                // undefined.
                image[static_cast<size_t>(r) * Width + c] = static_cast<uint8_t>(std::min(255.0, amplitude));
            }
        }
        images.push_back(std::move(image));
    }
    return images;
}

bool writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

// A file that cannot be opened yields an empty result and no error. The comparisons made with it
// then come out as "NO".
Bytes readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The frames as raw 4:2:0 pictures, grey chroma: what the codec hands x264.
Bytes rawPictures(const std::vector<Bytes>& images)
{
    Bytes raw;
    for (const auto& image : images) {
        raw.insert(raw.end(), image.begin(), image.end());
        // The two chroma planes have a quarter of the luma samples each, together half a picture,
        // and 128 is neutral grey.
        raw.insert(raw.end(), image.size() / 2, 128);
    }
    return raw;
}

// Runs an ffmpeg command and returns its -benchmark real time in seconds, or
// a negative value when it failed.
double ffmpegSeconds(const std::string& arguments, const std::string& log)
{
    // ffmpeg writes its log to stderr, hence the redirection, and the benchmark line appears at
    // the info level, so a quieter setting would lose the figure. -y lets repeated runs overwrite
    // their output without a question.
    const std::string command = "ffmpeg -hide_banner -nostats -loglevel info -benchmark -y " + arguments + " 2>" + log;
    if (std::system(command.c_str()) != 0)
        return -1;
    std::ifstream file(log);
    std::string line;
    while (std::getline(file, line)) {
        // The line sought looks like "bench: utime=1.200s stime=0.100s rtime=0.450s". Reading
        // starts six characters on, past "rtime=", and atof stops at the "s", giving 0.45. Another
        // benchmark line, on memory, has no rtime and is passed over.
        const auto at = line.find("rtime=");
        if (line.rfind("bench:", 0) == 0 && at != std::string::npos)
            return std::atof(line.c_str() + at + 6);
    }
    return -1;
}

// Slices in an Annex B access unit: its coded slice NAL units.
int slicesIn(const Bytes& unit)
{
    int slices = 0;
    // Looks for the start code 00 00 01, which also finds the four-byte form one byte later. The
    // bound is written as i + 3 so that a unit shorter than four bytes cannot make the unsigned
    // size wrap.
    for (size_t i = 0; i + 3 < unit.size(); ++i)
        if (unit[i] == 0 && unit[i + 1] == 0 && unit[i + 2] == 1) {
            // The low five bits are the NAL type: 1 is a slice of an ordinary picture, 5 one of an
            // IDR picture. A byte of 0x65 gives 5 and counts; parameter sets (7 and 8) do not.
            const int type = unit[i + 3] & 0x1F;
            slices += type == 1 || type == 5;
        }
    return slices;
}

// The frame count covers successes only, so callers compare it with the number they put in to
// detect failures.
struct CodecRun {
    double seconds = 0;
    int frames = 0;
    std::vector<Bytes> units;     // encoding: one access unit per frame
    std::vector<Bytes> pictures;  // decoding: the luma planes
};

CodecRun encodeWithCodec(const std::vector<Bytes>& images)
{
    CodecRun run;
    // 4 MiB for one coded picture, allocated before the clock starts and reused for each frame.
    Bytes unit(1 << 22);
    const auto start = Clock::now();
    lmr::LmrH264Codec codec;
    for (const auto& image : images) {
        // Holds the buffer's capacity on the way in and the coded length on the way out, so it has
        // to be set again for each frame.
        size_t length = unit.size();
        // Encoding ends at the first failure. The short frame count then makes main give up before
        // any decoding.
        if (!codec.Encode(image.data(), &length, unit.data(), Rows, Width))
            break;
        run.units.emplace_back(unit.begin(), unit.begin() + static_cast<long>(length));
        ++run.frames;
    }
    run.seconds = bench::secondsSince(start);
    return run;
}

CodecRun decodeWithCodec(const std::vector<Bytes>& units, bool keepPictures)
{
    CodecRun run;
    Bytes picture(static_cast<size_t>(Width) * Rows);
    std::vector<Bytes> copies = units;   // the codec may descramble in place; copies keep the runs alike
    const auto start = Clock::now();
    lmr::LmrH264Codec codec;
    for (auto& unit : copies) {
        // Decode gets the addresses of these three variables, so they are set afresh for each
        // unit.
        uint8_t* target = picture.data();
        int height = Rows, width = Width;
        // A unit that fails is left out of the count and the rest are still tried, unlike in
        // encoding.
        if (!codec.Decode(unit.data(), unit.size(), &target, &height, &width, false))
            continue;
        ++run.frames;
        // The timed runs pass false, as copying pictures would add to the measured time. The
        // identity check passes true.
        if (keepPictures)
            run.pictures.push_back(picture);
    }
    run.seconds = bench::secondsSince(start);
    return run;
}

// The pool: every unit queued at once, the pictures taken in order.
CodecRun decodeWithPool(const std::vector<Bytes>& units, bool keepPictures)
{
    CodecRun run;
    // Started before the pool is built, so the cost of opening its decoders is part of the result,
    // as it is for the single codec.
    const auto start = Clock::now();
    lmr::H264DecoderPool pool(Rows, Width, PoolDecoders, PoolThreads);
    for (const auto& unit : units)
        pool.submit(unit);
    lmr::H264DecoderPool::Picture picture;
    while (pool.next(picture)) {
        // A failed unit still comes back in its turn, marked as not decoded, and is not counted.
        if (!picture.decoded)
            continue;
        ++run.frames;
        if (keepPictures)
            run.pictures.push_back(std::move(picture.pixels));
    }
    run.seconds = bench::secondsSince(start);
    return run;
}

// 64-bit FNV-1a of each picture.
std::vector<uint64_t> checksums(const std::vector<Bytes>& pictures)
{
    std::vector<uint64_t> sums;
    for (const auto& picture : pictures) {
        uint64_t hash = 0xcbf29ce484222325ULL;
        for (const uint8_t byte : picture)
            hash = (hash ^ byte) * 0x100000001b3ULL;
        sums.push_back(hash);
    }
    return sums;
}

// Units handed over at the sonar's rate: the time from a unit's arrival to
// its picture, median and largest, in milliseconds.
struct Latency {
    // Measured from the scheduled arrival and not from the moment of submission, so a unit that is
    // handed over late shows the lateness as delay.
    double median = 0, largest = 0;
    int frames = 0;
};

Latency liveLatency(const std::vector<Bytes>& units, bool pooled, double period)
{
    std::vector<double> delays;
    // Taken before the codec or pool is opened, so the first delays include the opening.
    const auto begin = Clock::now();
    auto arrival = [&](size_t i) { return begin + std::chrono::duration_cast<Clock::duration>(
                                                      std::chrono::duration<double>(period * static_cast<double>(i))); };
    if (pooled) {
        // Woken by the pool's ready call, not by polling: the picture's time
        // is taken when it is handed back.
        std::mutex mutex;
        std::condition_variable readyOrDue;
        bool ready = false;
        // The mutex, condition and flag are declared before the pool and therefore destroyed after
        // it, so the ready call cannot reach them once they are gone.
        lmr::H264DecoderPool pool(Rows, Width, PoolDecoders, PoolThreads, [&] {
            {
                // Setting the flag under the lock keeps a wake-up from falling between the
                // waiter's test of the flag and its going to sleep.
                std::lock_guard lock(mutex);
                ready = true;
            }
            readyOrDue.notify_one();
        });
        size_t sent = 0;
        lmr::H264DecoderPool::Picture picture;
        // Each round submits the units that are due, takes the finished pictures, and then sleeps
        // until a ready call or the next arrival.
        while (delays.size() < units.size()) {
            while (sent < units.size() && Clock::now() >= arrival(sent))
                pool.submit(units[sent++]);
            // The sequence number is used as the index of the unit, which gives the arrival time
            // to subtract.
            while (pool.tryNext(picture))
                delays.push_back(std::chrono::duration<double>(Clock::now() - arrival(static_cast<size_t>(picture.sequence))).count());
            // After the last picture no further ready call need come, and the wait without a
            // deadline below could then last for ever.
            if (delays.size() == units.size())
                break;
            std::unique_lock lock(mutex);
            if (sent < units.size())
                readyOrDue.wait_until(lock, arrival(sent), [&] { return ready; });
            else
                readyOrDue.wait(lock, [&] { return ready; });
            // Cleared under the lock and before the next round takes pictures. A call that comes
            // while they are being taken sets it again, so the following wait returns at once.
            // Clearing it after the taking could lose that call.
            ready = false;
        }
    } else {
        lmr::LmrH264Codec codec;
        Bytes out(static_cast<size_t>(Width) * Rows);
        for (size_t i = 0; i < units.size(); ++i) {
            // Decoding runs on this same thread, so a slow codec builds up a backlog. At 60 ms per
            // picture and a 50 ms period, unit 10 is ready at 660 ms instead of 500 and shows a
            // delay of 160 ms.
            std::this_thread::sleep_until(arrival(i));
            // Decode takes a writable pointer and the units are shared with other measurements, so
            // it gets a copy.
            Bytes unit = units[i];
            uint8_t* target = out.data();
            int height = Rows, width = Width;
            codec.Decode(unit.data(), unit.size(), &target, &height, &width, false);
            delays.push_back(std::chrono::duration<double>(Clock::now() - arrival(i)).count());
        }
    }
    Latency latency;
    // Counts the units answered; neither branch looks at whether the decoding succeeded.
    latency.frames = static_cast<int>(delays.size());
    if (!delays.empty()) {
        std::sort(delays.begin(), delays.end());
        // With an even count this is the upper of the two middle values: for 30 delays, the
        // sixteenth smallest.
        latency.median = delays[delays.size() / 2] * 1e3;
        latency.largest = delays.back() * 1e3;
    }
    return latency;
}

void printLine(const char* name, const std::vector<double>& secondsPerRun, int frames)
{
    const bench::Spread s = bench::spreadOf(secondsPerRun);
    // The times are for whole runs: 0.6 s for 30 frames prints as 20 ms per frame and 50 frames
    // per second.
    std::printf("  %-42s %8.2f ms/frame median %8.2f minimum  (%6.1f frames/s median)\n", name,
                s.median / frames * 1e3, s.minimum / frames * 1e3, frames / s.median);
}

// ffmpeg's decoded luma planes of a stream, in order.
std::vector<Bytes> ffmpegPictures(const std::string& stream, const std::string& dir)
{
    const std::string out = dir + "/decoded.yuv";
    if (ffmpegSeconds("-threads 1 -f h264 -i " + stream + " -f rawvideo -pix_fmt yuv420p " + out, dir + "/log") < 0)
        return {};
    const Bytes raw = readFile(out);
    const size_t pictureBytes = static_cast<size_t>(Width) * Rows * 3 / 2;
    std::vector<Bytes> pictures;
    // Steps over luma and chroma together but keeps only the luma, which is what the codec
    // returns. An incomplete picture at the end is dropped.
    for (size_t at = 0; at + pictureBytes <= raw.size(); at += pictureBytes)
        pictures.emplace_back(raw.begin() + static_cast<long>(at),
                              raw.begin() + static_cast<long>(at + static_cast<size_t>(Width) * Rows));
    return pictures;
}

void raceDecoding(const char* title, const std::vector<Bytes>& units, const std::string& streamPath,
                  const std::string& dir, int runs)
{
    const int frames = static_cast<int>(units.size());
    const int threads = decoderThreads();
    std::vector<double> codec, pooled, ffmpegSliced, ffmpegDefault, ffmpegOne;
    bool allDecoded = true;
    // The contenders take turns within each round, so a change in the machine's load or clock
    // speed falls on all of them and not on one.
    for (int r = 0; r < runs; ++r) {
        const CodecRun run = decodeWithCodec(units, false);
        allDecoded &= run.frames == frames;
        codec.push_back(run.seconds);
        const CodecRun inPool = decodeWithPool(units, false);
        allDecoded &= inPool.frames == frames;
        pooled.push_back(inPool.seconds);
        const std::string input = " -f h264 -i " + streamPath + " -f null -";
        ffmpegSliced.push_back(ffmpegSeconds("-threads " + std::to_string(threads) + " -thread_type slice" + input,
                                             dir + "/log"));
        // The shared argument text begins with a space to follow an option; here nothing precedes
        // it and the space is cut off.
        ffmpegDefault.push_back(ffmpegSeconds(input.substr(1), dir + "/log"));
        ffmpegOne.push_back(ffmpegSeconds("-threads 1" + input, dir + "/log"));
    }
    // Pictures for the comparison are decoded again, outside the timed rounds, so keeping them
    // costs no measured time.
    const auto reference = checksums(ffmpegPictures(streamPath, dir));
    const auto mine = checksums(decodeWithCodec(units, true).pictures);
    const auto fromPool = checksums(decodeWithPool(units, true).pictures);
    // Without this test, a failed ffmpeg run and a failed codec run would give two empty lists,
    // which compare as equal.
    const bool referenceWhole = static_cast<int>(reference.size()) == frames;
    uint64_t combined = 0;
    for (const uint64_t sum : reference)
        combined = combined * 31 + sum;
    // Built only to ask how many decoders a pool of this shape has, since the setting may be zero.
    lmr::H264DecoderPool shape(Rows, Width, PoolDecoders, PoolThreads);
    std::printf("decode, %s (%d frames):\n", title, frames);
    const std::string sliced = "ffmpeg -threads " + std::to_string(threads) + " -thread_type slice";
    const std::string codecName = "codec (" + std::to_string(threads) + " slice threads)";
    const std::string poolName = "codec pool (" + std::to_string(shape.decoders()) + " decoders)";
    printLine(codecName.c_str(), codec, frames);
    printLine(poolName.c_str(), pooled, frames);
    printLine(sliced.c_str(), ffmpegSliced, frames);
    printLine("ffmpeg, its default threads", ffmpegDefault, frames);
    printLine("ffmpeg -threads 1", ffmpegOne, frames);
    std::printf("  codec / ffmpeg (same slice threads), median time: %.2f\n",
                bench::spreadOf(codec).median / bench::spreadOf(ffmpegSliced).median);
    // The second figure is the inverse of the first: a pool that needs half of ffmpeg's time
    // prints 0.50 and a speed ratio of 2.00.
    std::printf("  codec pool / ffmpeg default threads, median time: %.2f (speed ratio %.2f)\n",
                bench::spreadOf(pooled).median / bench::spreadOf(ffmpegDefault).median,
                bench::spreadOf(ffmpegDefault).median / bench::spreadOf(pooled).median);
    std::printf("  every frame decoded: %s;  reference (ffmpeg -threads 1) %zu pictures, checksum %016llx;  "
                "codec's pictures identical: %s;  pool's pictures identical: %s\n",
                allDecoded ? "yes" : "NO", reference.size(), static_cast<unsigned long long>(combined),
                referenceWhole && mine == reference ? "yes" : "NO",
                referenceWhole && fromPool == reference ? "yes" : "NO");
    // The two measurements run one after the other, so they do not compete for the cores. Thirty
    // units at this period take about 1.5 seconds each time.
    const Latency one = liveLatency(units, false, 0.05), many = liveLatency(units, true, 0.05);
    std::printf("  live, one unit each 50 ms, arrival to picture: codec median %.1f ms, largest %.1f (%d pictures); "
                "pool median %.1f ms, largest %.1f (%d pictures)\n",
                one.median, one.largest, one.frames, many.median, many.largest, many.frames);
}

void usage()
{
    std::printf("usage: lmr_h264_bench [frames] [runs] [pool decoders] [threads per pool decoder]\n"
                "Encodes [frames] (default 30) speckle sonar frames of %d x %d with the sonar library's H.264\n"
                "codec and with the ffmpeg tool given the codec's settings (%s -x264-params %s),\n"
                "then decodes the stream with the codec (slice threads, one picture per packet), with the codec's\n"
                "pool of decoders (whole pictures side by side, handed back in order) and with ffmpeg (the same\n"
                "slice threads, its default threads, and one thread). Each is run [runs] times (default 5); median and\n"
                "minimum time per frame are printed, ffmpeg's from its -benchmark real time (start-up excluded),\n"
                "and whether the outputs are byte-identical. The pool's shape is its own choice unless given.\n",
                Width, Rows, EncoderSettings, X264Params);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        usage();
        return 0;
    }
    // Set before any codec is opened.
    av_log_set_level(AV_LOG_ERROR);   // libx264's summaries would bury the figures
    const int frames = argc > 1 ? std::atoi(argv[1]) : 30;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    PoolDecoders = argc > 3 ? std::atoi(argv[3]) : 0;
    PoolThreads = argc > 4 ? std::atoi(argv[4]) : 0;
    // atoi turns text that is not a number into 0, so such a frame or run count is refused here.
    // For the two pool settings 0 is valid and means the pool's own choice.
    if (frames < 1 || frames > 1000 || runs < 1 || runs > 100 || PoolDecoders < 0 || PoolDecoders > 16 ||
        PoolThreads < 0 || PoolThreads > 16) {
        usage();
        return 2;
    }
    // A writable array, because mkdtemp replaces the X's in place with the name it has created.
    char dirTemplate[] = "/tmp/lmr_h264_bench.XXXXXX";
    if (!::mkdtemp(dirTemplate)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = dirTemplate;
    const std::string raw = dir + "/frames.yuv", ffmpegStream = dir + "/ffmpeg.h264", codecStream = dir + "/codec.h264",
                      log = dir + "/log";
    const auto images = speckleFrames(frames);
    if (!writeFile(raw, rawPictures(images))) {
        std::fprintf(stderr, "cannot write %s\n", raw.c_str());
        return 1;
    }
    // Raw video has no header, so ffmpeg must be told the pixel format, size and rate before the
    // input name.
    const std::string rawInput =
        "-f rawvideo -pix_fmt yuv420p -s " + std::to_string(Width) + "x" + std::to_string(Rows) + " -r 25 -i " + raw;
    std::printf("H.264, %d speckle frames of %d x %d, %d runs each, machine of %u cores\n", frames, Width, Rows, runs,
                std::thread::hardware_concurrency());

    std::vector<double> codecEncode, ffmpegEncode;
    // Overwritten in each run; the units of the last one are what the decoders get.
    CodecRun encoded;
    for (int r = 0; r < runs; ++r) {
        encoded = encodeWithCodec(images);
        codecEncode.push_back(encoded.seconds);
        ffmpegEncode.push_back(ffmpegSeconds(
            rawInput + " " + EncoderSettings + " -x264-params " + X264Params + " -f h264 " + ffmpegStream, log));
    }
    // Past this point there is one unit per frame, and with at least one frame, units.front()
    // below is valid.
    if (encoded.frames != frames) {
        std::fprintf(stderr, "the codec encoded %d of %d frames\n", encoded.frames, frames);
        return 1;
    }
    // The codec's units, as its host receives them one per packet.
    const std::vector<Bytes>& units = encoded.units;
    // The units joined end to end form the stream that is compared with ffmpeg's file and given to
    // ffmpeg for decoding.
    Bytes stream;
    for (const auto& unit : units)
        stream.insert(stream.end(), unit.begin(), unit.end());
    std::printf("encode (%d frames):\n", frames);
    printLine("codec", codecEncode, frames);
    printLine("ffmpeg, the same settings", ffmpegEncode, frames);
    std::printf("  codec / ffmpeg, median time: %.2f;  streams byte-identical: %s\n",
                bench::spreadOf(codecEncode).median / bench::spreadOf(ffmpegEncode).median,
                readFile(ffmpegStream) == stream ? "yes" : "NO");

    writeFile(codecStream, stream);
    const std::string title = "the codec's stream, " + std::to_string(slicesIn(units.front())) + " slices per picture";
    raceDecoding(title.c_str(), units, codecStream, dir, runs);

    // The files go first because rmdir removes only an empty directory. decoded.yuv is the one
    // written while the reference pictures were made.
    for (const auto& path : {raw, ffmpegStream, codecStream, log, dir + "/decoded.yuv"})
        std::remove(path.c_str());
    ::rmdir(dir.c_str());
    return 0;
}
