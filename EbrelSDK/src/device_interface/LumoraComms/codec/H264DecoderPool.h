#pragma once
// Decodes a stream of H.264 access units on several decoders at once and
// hands the pictures back in the order the units were given.
//
// A unit that starts afresh (its parameter sets and an IDR picture, no slice
// of another kind) goes
// to the decoder expected to finish it first (from its backlog and its recent
// time for a picture); any other unit follows the previous one onto its
// decoder, so a picture that refers to earlier ones is decoded where they
// were. An intra-only stream thus keeps every decoder busy when units come
// faster than one decoder takes them, and a stream of long groups of
// pictures decodes much as on one decoder.
//
// Each picture is handed back as soon as it and every earlier one are
// decoded: nothing is held back for later units, so the pool adds no frames
// of delay. A unit that keeps pace with the stream decodes on all cores as
// on one decoder; only units of a backlog take the few-threaded decoders'
// longer time for a picture.
//
// A unit whose picture needs no other picture starts afresh too when it
// brings no parameter sets but the stream carried them before: the pool
// keeps the last ones and gives them to the decoder the unit goes to.
//
// The pool owns and joins its threads. One lock guards the queues, the
// finished pictures and the kept parameter sets; no decoding runs under it,
// and the ready call is made without it.

#include "codec/H264ParameterSets.h"
#include "codec/LmrH264Codec.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace lmr {

class H264DecoderPool {
public:
    struct Picture {
        int64_t sequence = 0;   // the unit's place in the stream, from 0
        bool decoded = false;
        int height = 0;
        int width = 0;
        std::vector<uint8_t> pixels;   // height rows of width bytes
    };

    // Pictures larger than maxRows x maxWidth are cut to it. The first
    // decoder has a slice thread per core (at most 16), unless it is the only
    // one and threadsPerDecoder is given; the others have threadsPerDecoder
    // each. Zero decoders or threads: chosen from the machine's cores.
    // onReady, when given, is called on a decoder's thread each time the
    // next picture in order becomes ready (tryNext then gives it, and any
    // ready after it); it must not destroy the pool.
    H264DecoderPool(int maxRows, int maxWidth, int decoders = 0, int threadsPerDecoder = 0,
                    std::function<void()> onReady = {});
    ~H264DecoderPool();
    H264DecoderPool(const H264DecoderPool&) = delete;
    H264DecoderPool& operator=(const H264DecoderPool&) = delete;

    // Queues one access unit; returns its sequence number.
    int64_t submit(std::vector<uint8_t> unit);
    // Waits for the next picture in order; false when none is outstanding.
    bool next(Picture& picture);
    // The next picture in order if it is ready, without waiting.
    bool tryNext(Picture& picture);

    int decoders() const { return static_cast<int>(m_workers.size()); }

    // Whether the unit holds sequence and picture parameter sets, an IDR
    // slice and no slice of another kind: any decoder can take it.
    static bool startsAfresh(const uint8_t* data, size_t length);

private:
    struct Job {
        int64_t sequence;
        std::vector<uint8_t> unit;
    };
    struct Worker {
        std::unique_ptr<LmrH264Codec> codec;
        std::deque<Job> jobs;
        int outstanding = 0;   // queued or being decoded
        int threads = 1;
        double secondsPerPicture = 0;   // recent average, 0 until one is decoded
        std::condition_variable wake;
        std::thread thread;
    };

    void run(Worker& worker);
    bool takeReady(Picture& picture);
    double expectedFinish(const Worker& worker) const;

    const int m_maxRows;
    const int m_maxWidth;
    const std::function<void()> m_onReady;
    H264ParameterSets m_parameterSets;
    std::vector<std::unique_ptr<Worker>> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_finished;
    std::map<int64_t, Picture> m_done;
    int64_t m_submitted = 0;
    int64_t m_handedBack = 0;
    size_t m_lastWorker = 0;
    bool m_stopping = false;
};

} // namespace lmr
