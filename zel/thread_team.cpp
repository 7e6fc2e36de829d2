// See thread_team.h.
#include "thread_team.h"

#include <utility>

#include "large_stack.h"

namespace zel {

ThreadTeam::ThreadTeam(int size) : size_(size > 1 ? size : 1) {}

ThreadTeam::~ThreadTeam() {
  wait();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  handed_.notify_all();
  for (pthread_t thread : threads_) pthread_join(thread, nullptr);
}

// The threads are made after the job is handed out, so that each starts on
// it at once instead of all waiting until the last is made.
int ThreadTeam::begin(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = std::move(job);
    ++jobNumber_;
    busy_ = static_cast<int>(threads_.size());
  }
  handed_.notify_all();
  if (!started_) {
    started_ = true;
    for (int i = 1; i < size_; ++i) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        ++busy_;
      }
      pthread_t thread;
      if (startWithLargeStack(runMember, this, &thread)) {
        threads_.push_back(thread);
      } else {
        std::lock_guard<std::mutex> lock(mutex_);
        --busy_;
      }
    }
  }
  return static_cast<int>(threads_.size());
}

void ThreadTeam::wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [&] { return busy_ == 0; });
  job_ = nullptr;  // what it holds may not outlive the caller's share
}

void* ThreadTeam::runMember(void* team) {
  static_cast<ThreadTeam*>(team)->serve();
  return nullptr;
}

// A thread made during a job takes that job first.
void ThreadTeam::serve() {
  std::uint64_t done = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    handed_.wait(lock, [&] { return ending_ || jobNumber_ != done; });
    if (ending_) return;
    done = jobNumber_;
    lock.unlock();
    job_();
    lock.lock();
    if (--busy_ == 0) done_.notify_all();
  }
}

}  // namespace zel
