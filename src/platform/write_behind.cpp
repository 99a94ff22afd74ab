#include "platform/write_behind.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/blockbuf.h"
#include "platform/table_io.h"
#include "platform/worker.h"

namespace {
// Each block handed over wakes the worker once (costly on a virtual
// machine): a run's text lines go in fifty blocks per 100 MB.
constexpr size_t BLOCK = 2 << 20;
}  // namespace

struct WriteBehind {
    std::string path;
    int fd = -1;
    BlockBuffer filling;  // the block the program's thread fills
    size_t used = 0;
    int64_t offset = 0;  // of the filling block in the file

    // The block handed to the worker, and what became of its write (set
    // and read while the worker is idle).
    Worker worker;
    BlockBuffer handed;
    size_t handed_size = 0;
    int64_t handed_offset = 0;
    int err = 0;  // errno of a failed write, not yet reported
};

namespace {

void write_handed(WriteBehind* w) {
    int err = tio_try_write_at(w->fd, w->handed.data(), w->handed_size, w->handed_offset);
    // The lines become the user's file: to disk as they come.
    if (err == 0) {
        tio_start_writeback(w->fd, w->handed_offset, int64_t(w->handed_size));
        tio_drop_written(w->fd, w->handed_offset, int64_t(w->handed_size));
    }
    if (err != 0 && w->err == 0) w->err = err;
}

// Waits until the worker is idle; its failure, if any, is taken over.
int wait_idle(WriteBehind* w) {
    worker_wait(w->worker);
    return std::exchange(w->err, 0);
}

void end(WriteBehind* w) {
    worker_stop(w->worker);
    tio_close(w->fd);
    w->fd = -1;
}

// The failure goes to the error routine; the writer stays its owner's (to be
// abandoned) unless `drop`.
[[noreturn]] void fail(WriteBehind* w, int err, bool drop) {
    const std::string path = w->path;
    end(w);
    if (drop) delete w;
    tio_fail_write(path, err);
}

// Hands the filled block to the worker once it has written the last one.
void hand_over(WriteBehind* w, bool closing) {
    if (int err = wait_idle(w)) fail(w, err, closing);
    if (w->used == 0) return;
    std::swap(w->filling, w->handed);
    w->handed_size = w->used;
    w->handed_offset = w->offset;
    worker_hand(w->worker);
    w->offset += int64_t(w->used);
    w->used = 0;
    w->filling.resize(BLOCK);
}

}  // namespace

WriteBehind* wb_create(const std::string& path) {
    auto* w = new WriteBehind;
    w->path = path;
    w->fd = tio_create(path);
    w->filling.resize(BLOCK);
    worker_start(w->worker, [w] { write_handed(w); });
    return w;
}

char* wb_room(WriteBehind* w, size_t n) {
    if (w->used + n > BLOCK) hand_over(w, false);
    char* at = w->filling.data() + w->used;
    w->used += n;
    return at;
}

void wb_close(WriteBehind* w, std::string_view last) {
    if (w->used + last.size() > BLOCK) hand_over(w, true);
    if (!last.empty()) std::memcpy(w->filling.data() + w->used, last.data(), last.size());
    w->used += last.size();
    hand_over(w, true);
    if (int err = wait_idle(w)) fail(w, err, true);
    end(w);
    delete w;
}

void wb_abandon(WriteBehind* w) {
    wait_idle(w);
    end(w);
    delete w;
}
