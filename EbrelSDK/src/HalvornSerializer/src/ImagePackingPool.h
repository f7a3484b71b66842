#pragma once
// Packs the zlib pixel blocks of queued target images on several cores while
// they wait for the writer thread. The writer thread takes the images in
// logging order as before and waits only for the one it is about to write;
// an image no worker has started yet is packed by the waiting thread itself.
// The file bytes are those of packing on the writer thread.
//
// One lock guards the jobs and the set of images being packed; it is never
// held while packing and nothing is called out under it.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace VQF {

class GLogTargetImage;

class ImagePackingPool {
public:
    // Half the cores, at least one and at most four.
    static unsigned defaultWorkers();
    // With no workers every image is packed by the thread that waits for it.
    explicit ImagePackingPool(unsigned workers = defaultWorkers());
    ~ImagePackingPool();
    ImagePackingPool(const ImagePackingPool&) = delete;
    ImagePackingPool& operator=(const ImagePackingPool&) = delete;

    // Whether the image holds a block the writer would pack.
    static bool needsPacking(const GLogTargetImage& image);
    // Starts packing. The image must not be touched by the caller until
    // waitPacked has returned for it.
    void submit(GLogTargetImage* image);
    // Returns once the image is packed (at once when it was never submitted).
    void waitPacked(GLogTargetImage* image);
    unsigned workerCount() const { return static_cast<unsigned>(m_workers.size()); }

private:
    static void pack(GLogTargetImage& image);
    void work();

    std::mutex m_lock;
    std::condition_variable m_jobReady;
    std::condition_variable m_packed;
    std::deque<GLogTargetImage*> m_jobs;    // submitted, not yet started
    std::set<GLogTargetImage*> m_running;   // started, not yet packed
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};

} // namespace VQF
