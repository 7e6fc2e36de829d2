// A team of threads with large stacks that do one job after another.
//
// A run that works side by side more than once (the input check, then the
// statements) makes its threads once, since making a thread waits while
// the threads already at work fault memory in. The first job starts the
// threads, each taking that job as soon as it runs; between jobs they
// sleep. Every job goes to every thread of the team, and the thread that
// hands it out works at it too.
#pragma once

#include <pthread.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace zel {

class ThreadTeam {
 public:
  // At most size threads in all, the caller's among them.
  explicit ThreadTeam(int size);
  // Waits for the job in hand, then ends the threads.
  ~ThreadTeam();
  ThreadTeam(const ThreadTeam&) = delete;
  ThreadTeam& operator=(const ThreadTeam&) = delete;

  // The threads asked for, the caller's among them.
  int size() const { return size_; }
  // Hands job to the other threads, making them first if none is yet, and
  // returns how many run it: 0 when not one could be made. The caller does
  // its own share, then waits for theirs with wait() before the next job.
  int begin(std::function<void()> job);
  // Returns once every other thread has done the job handed out last.
  void wait();

 private:
  static void* runMember(void* team);
  void serve();

  const int size_;
  bool started_ = false;     // the threads were made (or tried)
  size_t stackCount_ = 0;   // work stacks taken for them
  char* stacks_ = nullptr;  // theirs, when they could be mapped at once
  std::vector<pthread_t> threads_;
  std::mutex mutex_;
  std::condition_variable handed_;
  std::condition_variable done_;
  // Guarded by mutex_:
  std::function<void()> job_;
  std::uint64_t jobNumber_ = 0;  // of the job handed out last
  int busy_ = 0;                 // threads still at it
  bool ending_ = false;
};

}  // namespace zel
