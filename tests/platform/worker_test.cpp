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

// Workers asked to stop together: each finishes the job handed over, its
// result can still be waited for, and stopping then only joins.
TEST(Worker, AskedToStopFinishesItsJobAndCanBeWaitedFor) {
    constexpr int N = 4;
    Worker w[N];
    int done[N] = {};
    for (int i = 0; i < N; ++i) {
        worker_start(w[i], [&done, i] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            done[i] = i + 1;
        });
        worker_hand(w[i]);
    }
    for (Worker& one : w) worker_ask_stop(one);
    worker_wait(w[0]);
    EXPECT_EQ(done[0], 1);
    for (Worker& one : w) worker_stop(one);
    for (int i = 0; i < N; ++i) EXPECT_EQ(done[i], i + 1);
    for (Worker& one : w) EXPECT_FALSE(worker_started(one));
    Worker never;
    worker_ask_stop(never);  // harmless without a thread
}
