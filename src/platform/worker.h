// A helper thread that does one job at a time for the program's thread: the
// write-behind and read-ahead of streamed tables and the printer's writer.
// The program's thread sets the job's inputs while the worker is idle, hands
// the job over, goes on with its own work, and waits for the worker to be
// idle again before it reads the results or sets the next inputs (the lock
// taken by both makes the worker's writes visible). The thread starts with
// every signal blocked (quiet_thread.h).
#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

struct Worker {
    std::mutex lock;
    std::condition_variable changed;
    bool busy = false;  // a job is handed over and not yet done
    bool stop = false;
    std::function<void()> job;
    std::thread thread;
};

// Starts the worker's thread; each hand-over runs `job` once.
void worker_start(Worker& w, std::function<void()> job);
bool worker_started(const Worker& w);
// Hands the job over (the worker must be idle).
void worker_hand(Worker& w);
// Waits until the worker is idle.
void worker_wait(Worker& w);
// Lets a job handed over finish, then ends the thread.
void worker_stop(Worker& w);
// Asks the thread to end once a job handed over is done, without waiting
// for it (no job may be handed over after); worker_stop then only waits.
// Workers asked together wake and end together rather than one by one.
void worker_ask_stop(Worker& w);
