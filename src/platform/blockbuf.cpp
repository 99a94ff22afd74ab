#include "platform/blockbuf.h"

#include <sys/mman.h>

#include <cstdint>
#include <mutex>
#include <new>
#include <utility>

namespace {

// Blocks of 2 MB and more are mapped on their own, starting on a 2 MB
// boundary, and asked to be backed by huge pages. Mapping in a 4 MB block
// page by page took 1.8 ms and giving it back 0.2 ms, against 0.25 ms and
// 0.015 ms in huge pages: a run maps some 20 MB of such blocks, so that was
// ~10 ms of every run however small. The last part of a block that does not
// fill a whole huge page stays in ordinary pages (the mapping ends there).
// Sanitizer builds keep every block on the heap, where overruns are caught.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool MAP_LARGE = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool MAP_LARGE = false;
#else
constexpr bool MAP_LARGE = true;
#endif
#else
constexpr bool MAP_LARGE = true;
#endif
constexpr size_t HUGE_PAGE = 2 << 20;
constexpr size_t PAGE = 4096;

bool mapped(size_t capacity) { return MAP_LARGE && capacity >= HUGE_PAGE; }

// A block of at least n bytes; n becomes its capacity.
char* allocate(size_t& n) {
    if (!mapped(n)) return new char[n];  // default-initialised: not cleared
    n = (n + PAGE - 1) / PAGE * PAGE;
    // Mapped one huge page longer, then cut to start on a huge page.
    const size_t reach = n + HUGE_PAGE;
    void* got = mmap(nullptr, reach, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (got == MAP_FAILED) throw std::bad_alloc();
    char* base = static_cast<char*>(got);
    const uintptr_t at =
        (reinterpret_cast<uintptr_t>(base) + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
    char* block = base + (at - reinterpret_cast<uintptr_t>(base));
    if (block > base) munmap(base, size_t(block - base));
    if (char* end = block + n; end < base + reach) munmap(end, size_t(base + reach - end));
    madvise(block, n, MADV_HUGEPAGE);  // a hint: without huge pages the block works the same
    return block;
}

void release(char* data, size_t capacity) {
    if (mapped(capacity)) munmap(data, capacity);
    else delete[] data;
}

// Buffers given up, for reuse. A run has a handful of tables open at once,
// each with at most two buffers, so a few are enough to serve all of them.
constexpr int KEPT_MAX = 8;

struct Kept {
    char* data;
    size_t capacity;
};

std::mutex g_lock;
Kept g_kept[KEPT_MAX];
int g_kept_n = 0;

void give_up(char* data, size_t capacity) {
    if (!data) return;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        if (g_kept_n < KEPT_MAX) {
            g_kept[g_kept_n++] = {data, capacity};
            return;
        }
    }
    release(data, capacity);
}

// A kept buffer of at least n bytes (the smallest such), or a new one.
Kept take(size_t n) {
    {
        std::lock_guard<std::mutex> hold(g_lock);
        int best = -1;
        for (int i = 0; i < g_kept_n; ++i)
            if (g_kept[i].capacity >= n && (best < 0 || g_kept[i].capacity < g_kept[best].capacity))
                best = i;
        if (best >= 0) {
            Kept k = g_kept[best];
            g_kept[best] = g_kept[--g_kept_n];
            return k;
        }
    }
    char* data = allocate(n);
    return {data, n};
}

}  // namespace

BlockBuffer::BlockBuffer(BlockBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

BlockBuffer& BlockBuffer::operator=(BlockBuffer&& other) noexcept {
    if (this != &other) {
        give_up(data_, capacity_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

BlockBuffer::~BlockBuffer() { give_up(data_, capacity_); }

void BlockBuffer::resize(size_t n) {
    if (n > capacity_) {
        give_up(data_, capacity_);
        Kept k = take(n);
        data_ = k.data;
        capacity_ = k.capacity;
    }
    size_ = n;
}
