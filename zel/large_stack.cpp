// See large_stack.h.
#include "large_stack.h"

#include <pthread.h>

bool startWithLargeStack(void* (*work)(void*), void* arg, pthread_t* thread) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // A refused stack size skips the creation, so both failures return false and leave no thread to
  // join.
  bool started = pthread_attr_setstacksize(&attr, WORK_STACK_BYTES) == 0 &&
                 pthread_create(thread, &attr, work, arg) == 0;
  pthread_attr_destroy(&attr);
  return started;
}

// The result of work is dropped on either path.
void runWithLargeStack(void* (*work)(void*), void* arg) {
  pthread_t worker;
  if (startWithLargeStack(work, arg, &worker))
    pthread_join(worker, nullptr);
  else
    work(arg);
}
