// The second thread of the collated list's bulk load, which keys the texts
// while the file is still being read. Private to this folder, shared by the
// list and its load.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "collation/CollatedList.h"
#include "collation/TextStore.h"

namespace vadrel {

// The second thread of a load: keys the full blocks handed to it, in
// order, and checks that each text stands at or after the one before. It
// reads only texts stored before their block was handed over.
struct CollatedList::Keying {
    explicit Keying(const CollatedList& t) : list(t) { thread = std::thread([this] { Run(); }); }
    ~Keying() { Finish(); }
    Keying(const Keying&) = delete;
    Keying& operator=(const Keying&) = delete;

    // Hands over blocks [from, to) of seq, and wakes the thread once for
    // all of them.
    void Hand(TextSequence& seq, std::size_t from, std::size_t to) {
        {
            const std::lock_guard<std::mutex> lock(m);
            for (std::size_t k = from; k < to; ++k) ready.push_back({seq.BlockData(k), seq.BlockSize(k)});
        }
        cv.notify_one();
        handed = to;
    }
    // Waits until every block handed over is keyed.
    void Finish() {
        {
            const std::lock_guard<std::mutex> lock(m);
            done = true;
        }
        cv.notify_one();
        if (thread.joinable()) thread.join();
    }
    void Run() {
        std::size_t taken = 0;
        // On the stack: the thread allocates nothing.
        std::array<std::pair<TextSlot*, std::size_t>, 64> batch;
        for (;;) {
            std::size_t got = 0;
            {
                std::unique_lock<std::mutex> lock(m);
                cv.wait(lock, [&] { return done || ready.size() > taken; });
                if (ready.size() == taken) return;  // done, and nothing left
                got = std::min(batch.size(), ready.size() - taken);
                std::copy_n(ready.begin() + static_cast<std::ptrdiff_t>(taken), got, batch.begin());
                taken += got;
            }
            for (std::size_t b = 0; b < got; ++b)
                for (std::size_t i = 0; i < batch[b].second; ++i) list.KeySlot(batch[b].first[i], last, lastKey, inOrder);
        }
    }

    const CollatedList& list;
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::pair<TextSlot*, std::size_t>> ready;
    bool done = false;
    std::size_t handed = 0;  // blocks handed over, the loading thread's own
    // The thread's own, read after Finish.
    std::string_view last;
    uint64_t lastKey = 0;
    bool inOrder = true;
    std::thread thread;  // last: starts once the rest is set up
};

}  // namespace vadrel
