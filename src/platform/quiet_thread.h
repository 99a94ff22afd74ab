// Helper threads start with every signal blocked, so that signals keep going
// to the program's own thread, where the terminal code handles them.
#pragma once
#include <signal.h>

#include <thread>
#include <utility>

template <class Thread = std::thread, class... Args>
Thread quiet_thread(Args&&... args) {
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    Thread thread(std::forward<Args>(args)...);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return thread;
}
