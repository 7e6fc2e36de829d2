// The thread team: every job reaches every thread at once, on the same
// threads job after job, each with a large stack; a team of one makes none.
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <vector>

#include <zel/support/large_stack.h>
#include <zel/support/thread_team.h>

namespace {

// What one job saw: the threads that ran it and whether they all ran at once.
struct JobRecord {
  std::mutex mutex;
  std::condition_variable arrived;
  std::set<pthread_t> threads;
  int runs = 0;
  bool allAtOnce = true;

  // Each thread waits (a bounded time) until every one has come.
  void run(int expected) {
    std::unique_lock<std::mutex> lock(mutex);
    threads.insert(pthread_self());
    ++runs;
    arrived.notify_all();
    if (!arrived.wait_for(lock, std::chrono::seconds(20), [&] { return runs >= expected; })) allAtOnce = false;
  }
};

JobRecord& runJob(zel::ThreadTeam& team, JobRecord& record) {
  int helpers = team.begin([&] { record.run(team.size()); });
  EXPECT_EQ(helpers, team.size() - 1);
  record.run(team.size());
  team.wait();
  return record;
}

TEST(ThreadTeam, EveryJobRunsOnceOnEveryThreadAtOnceOnTheSameThreads) {
  zel::ThreadTeam team(4);
  JobRecord first, second;
  runJob(team, first);
  runJob(team, second);
  for (JobRecord* job : {&first, &second}) {
    EXPECT_EQ(job->runs, 4);
    EXPECT_EQ(job->threads.size(), 4u) << "each thread runs the job once";
    EXPECT_TRUE(job->allAtOnce);
  }
  EXPECT_EQ(first.threads, second.threads) << "the threads are made once and kept";
}

TEST(ThreadTeam, ATeamOfOneMakesNoThread) {
  for (int size : {1, 0, -3}) {
    zel::ThreadTeam team(size);
    EXPECT_EQ(team.size(), 1);
    std::atomic<int> runs{0};
    EXPECT_EQ(team.begin([&] { ++runs; }), 0);
    team.wait();
    EXPECT_EQ(runs.load(), 0) << "the caller does its share itself";
  }
}

TEST(ThreadTeam, ItsThreadsHaveTheLargeStack) {
  zel::ThreadTeam team(3);
  std::mutex mutex;
  std::vector<size_t> sizes;
  team.begin([&] {
    pthread_attr_t attr;
    size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      pthread_attr_getstacksize(&attr, &size);
      pthread_attr_destroy(&attr);
    }
    std::lock_guard<std::mutex> lock(mutex);
    sizes.push_back(size);
  });
  team.wait();
  ASSERT_EQ(sizes.size(), 2u);
  for (size_t size : sizes) EXPECT_GE(size, workStackBytes() / 2);
}

}  // namespace
