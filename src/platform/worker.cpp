/*
 * Runs one stored job on a second thread, steered by two flags under one lock: worker_hand sets
 * busy, the loop clears it for worker_wait, and stop ends the loop once busy is false.
 */
#include "platform/worker.h"

#include "platform/quiet_thread.h"

namespace {

void work(Worker* w) {
    std::unique_lock<std::mutex> hold(w->lock);
    for (;;) {
        w->changed.wait(hold, [w] { return w->busy || w->stop; });
        if (!w->busy) return;  // stopped with nothing left to do
        // Without the lock during the job, worker_ask_stop can set its flag at once instead of
        // blocking until the job ends.
        hold.unlock();
        w->job();
        hold.lock();
        w->busy = false;
        w->changed.notify_all();
    }
}

}  // namespace

void worker_start(Worker& w, std::function<void()> job) {
    // Set before the thread starts, since work calls job without the lock.
    w.job = std::move(job);
    w.thread = quiet_thread(work, &w);
}

bool worker_started(const Worker& w) { return w.thread.joinable(); }

void worker_hand(Worker& w) {
    {
        std::lock_guard<std::mutex> hold(w.lock);
        w.busy = true;
    }
    w.changed.notify_all();
}

void worker_wait(Worker& w) {
    std::unique_lock<std::mutex> hold(w.lock);
    w.changed.wait(hold, [&w] { return !w.busy; });
}

void worker_ask_stop(Worker& w) {
    if (!w.thread.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(w.lock);
        w.stop = true;
    }
    w.changed.notify_all();
}

void worker_stop(Worker& w) {
    // Also taken on a second stop, as a joined thread is no longer joinable.
    if (!w.thread.joinable()) return;
    worker_ask_stop(w);
    w.thread.join();
}
