#include "engine/pdf/writer/PDFPageCompressor.h"

#include "engine/pdf/writer/NSData+PDFEncoding.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace ql::pdf {

namespace {

// Buffers waiting per worker before the writer waits for room.
constexpr std::size_t queuedPerWorker = 2;
constexpr unsigned maximumWorkers = 4;
// Two workers keep up with the writer, whose drawing of a page takes about as long as its
// compression; each more costs a compressor's tables (650 KB) and a thread for little gain.
constexpr unsigned standardWorkers = 2;

// Takes the bytes out of the task, whose state lives on with the result until the page is written.
PDFPageCompressor::Result compressed(std::string& taskBytes)
{
    std::string bytes = std::move(taskBytes);
    std::string flate = flateCompressedBytes(bytes);
    if (flate.size() < bytes.size())
        return {std::move(flate), true};
    return {std::move(bytes), false};
}

} // namespace

PDFPageCompressor::PDFPageCompressor(unsigned workers)
{
    _workers.reserve(workers);
    try {
        for (unsigned index = 0; index < workers; ++index)
            _workers.emplace_back(&PDFPageCompressor::work, this);
    } catch (const std::system_error&) {
        // No more threads: the ones started do the work.
    }
}

PDFPageCompressor::~PDFPageCompressor()
{
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _jobsWaiting.notify_all();
    for (std::thread& worker : _workers)
        worker.join();
}

unsigned PDFPageCompressor::defaultWorkerCount()
{
    if (const char* setting = std::getenv("QUILLORA_COMPRESSION_THREADS")) {
        char* end = nullptr;
        unsigned long count = std::strtoul(setting, &end, 10);
        if (end != setting && *end == '\0')
            return static_cast<unsigned>(std::min<unsigned long>(count, maximumWorkers));
    }
    unsigned processors = std::thread::hardware_concurrency();
    return std::min(processors > 1 ? processors - 1 : 0, standardWorkers);
}

std::future<PDFPageCompressor::Result> PDFPageCompressor::compress(std::string bytes)
{
    std::packaged_task<Result()> task([bytes = std::move(bytes)]() mutable { return compressed(bytes); });
    std::future<Result> result = task.get_future();
    if (_workers.empty()) {
        task();
        return result;
    }
    {
        // The writer waits for room rather than compress the buffer itself: it then needs no
        // compressor of its own (650 KB), and the raw pages held stay few.
        std::unique_lock lock(_mutex);
        _roomInQueue.wait(lock, [this] { return _queue.size() < queuedPerWorker * _workers.size(); });
        _queue.push_back(std::move(task));
    }
    _jobsWaiting.notify_one();
    return result;
}

void PDFPageCompressor::work()
{
    for (;;) {
        std::packaged_task<Result()> task;
        {
            std::unique_lock lock(_mutex);
            _jobsWaiting.wait(lock, [this] { return _stopping || !_queue.empty(); });
            if (_queue.empty())
                return;
            task = std::move(_queue.front());
            _queue.pop_front();
        }
        _roomInQueue.notify_one();
        task();
    }
}

} // namespace ql::pdf
