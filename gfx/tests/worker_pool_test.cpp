/*
 * Checks that the worker pool runs each submitted job once, hands its result or exception back
 * through a future, and has at least one thread.
 */
#include "gfx/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace skv {

namespace {

TEST(WorkerPoolTest, EveryJobRunsOnceAndHandsBackItsResultOrError) {
  std::atomic<int> runs{0};
  std::vector<std::future<int>> results;
  std::future<int> failing;
  {
    WorkerPool pool(3);
    EXPECT_EQ(pool.ThreadCount(), 3u);
    for (int i = 0; i < 50; ++i) results.push_back(pool.Submit([i, &runs] { return ++runs, i * i; }));
    failing = pool.Submit([]() -> int { throw std::runtime_error("bad image"); });
    EXPECT_EQ(results[7].get(), 49);
  }  // the destructor waits for what is still queued
  EXPECT_EQ(runs.load(), 50);
  // Starts at 8 because get may be called only once on a std::future, and result 7 was already
  // taken above.
  for (int i = 8; i < 50; ++i) EXPECT_EQ(results[static_cast<std::size_t>(i)].get(), i * i);
  EXPECT_THROW(failing.get(), std::runtime_error);
}

TEST(WorkerPoolTest, NoThreadsAskedStillGivesOne) {
  WorkerPool pool(0);
  EXPECT_EQ(pool.ThreadCount(), 1u);
  EXPECT_EQ(pool.Submit([] { return 5; }).get(), 5);
}

}  // namespace

}  // namespace skv
