// PDFPageCompressor: compresses finished pages' content streams on worker threads while the
// writer goes on with the next pages. The workers see byte buffers only, never an object of the
// engine, which stays single-threaded; a buffer's result is the same whichever thread made it,
// so the file's bytes do not depend on the number of workers. Without workers a buffer is
// compressed at once on the calling thread; while the workers are behind, the caller waits.
#pragma once


#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ql::pdf {

class PDFPageCompressor {
public:
    // The bytes to store: the Flate compression when it is shorter than the bytes given,
    // otherwise those bytes.
    struct Result {
        std::string bytes;
        bool compressed = false;
    };

    // workers threads; 0 compresses every buffer when it is given.
    explicit PDFPageCompressor(unsigned workers);
    // Finishes the buffers given, then stops the workers.
    ~PDFPageCompressor();
    PDFPageCompressor(const PDFPageCompressor&) = delete;
    PDFPageCompressor& operator=(const PDFPageCompressor&) = delete;

    // The number of workers a writer uses: QUILLORA_COMPRESSION_THREADS when set to a number
    // (0 for none; at most 4), otherwise one less than the processors, at most 2.
    static unsigned defaultWorkerCount();

    // The future result; get() rethrows what the compression threw.
    std::future<Result> compress(std::string bytes);

private:
    void work();

    std::mutex _mutex;
    std::condition_variable _jobsWaiting;
    std::condition_variable _roomInQueue;
    std::deque<std::packaged_task<Result()>> _queue;
    bool _stopping = false;
    std::vector<std::thread> _workers;
};

} // namespace ql::pdf
