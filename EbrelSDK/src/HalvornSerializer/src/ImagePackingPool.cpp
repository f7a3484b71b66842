/*
 * Moves each submitted image from the job queue to the running set and out again once its pixels
 * have been through packing. waitPacked tells by that membership whether to take the job back,
 * sleep or return at once. The pool keeps plain pointers, so an image must outlive its wait or, if
 * nobody waits for it, the pool itself.
 */
#include "ImagePackingPool.h"

#include "HalvornSerializer/VqfLoggerLumoraSerialize.h"
#include "common/UsableProcessors.h"

#include <algorithm>
#include <exception>

namespace VQF {

unsigned ImagePackingPool::defaultWorkers()
{
    const unsigned cores = rdx::usableProcessors();
    // 1 core gives 1 worker, 6 give 3 and 16 give 4.
    return std::min(4u, std::max(1u, cores / 2));
}

ImagePackingPool::ImagePackingPool(unsigned workers)
{
    m_workers.reserve(workers);
    for (unsigned i = 0; i < workers; ++i)
        m_workers.emplace_back([this] { work(); });
}

ImagePackingPool::~ImagePackingPool()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stopping = true;
    }
    m_jobReady.notify_all();
    for (auto& worker : m_workers)
        worker.join();
    // Jobs no worker started are packed here: their buffers are still written.
    for (GLogTargetImage* image : m_jobs)
        pack(*image);
}

bool ImagePackingPool::needsPacking(const GLogTargetImage& image)
{
    const bool main = image.mainImage.compression == 0 && !image.mainImage.storedPixels();
    const bool zoom = image.zoomImage.zoomEnabled && image.zoomImage.compression == 0 && !image.zoomImage.storedPixels();
    return main || zoom;
}

void ImagePackingPool::pack(GLogTargetImage& image)
{
    // A block that cannot be packed stays as it is; the writer's own packing
    // then fails the same way and reports the record as not written.
    try {
        image.mainImage.packPixels();
        if (image.zoomImage.zoomEnabled)
            image.zoomImage.packPixels();
    } catch (const std::exception&) {
    }
}

void ImagePackingPool::submit(GLogTargetImage* image)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_jobs.push_back(image);
    }
    m_jobReady.notify_one();
}

void ImagePackingPool::waitPacked(GLogTargetImage* image)
{
    std::unique_lock<std::mutex> lock(m_lock);
    const auto queued = std::find(m_jobs.begin(), m_jobs.end(), image);
    if (queued != m_jobs.end()) {
        // Taken out under the lock, so no worker can start the same image.
        m_jobs.erase(queued);
        lock.unlock();
        pack(*image);
        return;
    }
    m_packed.wait(lock, [&] { return m_running.count(image) == 0; });
}

void ImagePackingPool::work()
{
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        m_jobReady.wait(lock, [&] { return m_stopping || !m_jobs.empty(); });
        // Stopping comes before queued jobs; the destructor packs those after the join.
        if (m_stopping)
            return;
        GLogTargetImage* image = m_jobs.front();
        m_jobs.pop_front();
        m_running.insert(image);
        lock.unlock();
        pack(*image);
        lock.lock();
        m_running.erase(image);
        // All waiters are woken because each waits for its own image on the same condition.
        m_packed.notify_all();
    }
}

} // namespace VQF
