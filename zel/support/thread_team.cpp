// See thread_team.h.
#include <zel/support/thread_team.h>

#include <sys/mman.h>

#include <utility>

#include <zel/support/large_stack.h>

namespace zel {

namespace {

constexpr size_t GUARD_BYTES = size_t{64} << 10;

// The stacks of count threads in one mapping, each with a guard at its low
// end, or null. Making a thread maps its stack, and a mapping waits while
// the threads already at work fault memory in (reading the input does
// little else): with the stacks mapped before any thread runs, the threads
// made after the first do not wait for those already running.
char* mapStacks(size_t count) {
  const size_t bytes = workStackBytes();
  void* p = ::mmap(nullptr, count * bytes, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  char* stacks = static_cast<char*>(p);
  for (size_t i = 0; i < count; ++i)
    if (::mprotect(stacks + i * bytes, GUARD_BYTES, PROT_NONE) != 0) {
      ::munmap(stacks, count * bytes);
      return nullptr;
    }
  return stacks;
}

bool startOnStack(void* (*work)(void*), void* arg, char* stack, pthread_t* thread) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  bool started = pthread_attr_setstack(&attr, stack + GUARD_BYTES, workStackBytes() - GUARD_BYTES) == 0 &&
                 pthread_create(thread, &attr, work, arg) == 0;
  pthread_attr_destroy(&attr);
  return started;
}

}  // namespace

ThreadTeam::ThreadTeam(int size) : size_(size > 1 ? size : 1) {}

ThreadTeam::~ThreadTeam() {
  wait();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  handed_.notify_all();
  for (pthread_t thread : threads_) pthread_join(thread, nullptr);
  if (stacks_) ::munmap(stacks_, stackCount_ * workStackBytes());
  returnWorkStacks(stackCount_);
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
    // Under an address-space limit there may be room for fewer stacks; the
    // threads that are not made leave their share to the others.
    stackCount_ = size_ > 1 ? takeWorkStacks(static_cast<size_t>(size_ - 1)) : 0;
    if (stackCount_ > 0) stacks_ = mapStacks(stackCount_);
    for (int i = 1; i <= static_cast<int>(stackCount_); ++i) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        ++busy_;
      }
      pthread_t thread;
      bool made = stacks_ ? startOnStack(runMember, this, stacks_ + static_cast<size_t>(i - 1) * workStackBytes(), &thread)
                          : startWithLargeStack(runMember, this, &thread);
      if (made) {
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
