// The helper-thread worker: each hand-over runs the job once, on another
// thread with every signal blocked; waiting makes its results visible; a
// job handed over before the stop still runs.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "platform/worker.h"

TEST(Worker, RunsEachJobOnceOnAQuietThread) {
    Worker w;
    int input = 0, output = 0, runs = 0;
    bool blocked = false;
    std::thread::id where;
    worker_start(w, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // still busy when waited for
        output = input * 2;
        ++runs;
        sigset_t now;
        pthread_sigmask(SIG_BLOCK, nullptr, &now);
        blocked = sigismember(&now, SIGINT) == 1 && sigismember(&now, SIGTERM) == 1;
        where = std::this_thread::get_id();
    });
    EXPECT_TRUE(worker_started(w));
    for (int i = 1; i <= 50; ++i) {
        input = i;
        worker_hand(w);
        worker_wait(w);
        ASSERT_EQ(output, 2 * i);
        ASSERT_EQ(runs, i);
    }
    EXPECT_TRUE(blocked);
    EXPECT_NE(where, std::this_thread::get_id());

    input = 100;
    worker_hand(w);
    worker_stop(w);  // lets the job handed over finish
    EXPECT_EQ(output, 200);
    EXPECT_EQ(runs, 51);
    EXPECT_FALSE(worker_started(w));
}

TEST(Worker, StopWithoutStartOrJobIsHarmless) {
    Worker never;
    worker_stop(never);
    Worker idle;
    worker_start(idle, [] {});
    worker_stop(idle);
    EXPECT_FALSE(worker_started(idle));
}
