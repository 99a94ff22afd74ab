#include "platform/blockbuf.h"

#include <mutex>
#include <utility>

namespace {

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
    delete[] data;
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
    return {new char[n], n};  // default-initialised: not cleared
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
