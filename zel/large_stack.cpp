// See large_stack.h.
#include "large_stack.h"

#include <pthread.h>

void runWithLargeStack(void* (*work)(void*), void* arg) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_t worker;
  bool started = pthread_attr_setstacksize(&attr, WORK_STACK_BYTES) == 0 &&
                 pthread_create(&worker, &attr, work, arg) == 0;
  pthread_attr_destroy(&attr);
  if (started)
    pthread_join(worker, nullptr);
  else
    work(arg);
}
