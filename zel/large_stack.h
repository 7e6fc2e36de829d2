// Running a program's work on a thread with a large stack.
//
// The tree walks recurse into the children of trees that the reader admits
// up to MAX_TREE_DEPTH levels deep, which needs far more stack than a main
// thread usually has.
#pragma once

#include <pthread.h>

#include <cstddef>

// Room for the deepest tree the reader accepts, with a wide margin; pages
// are only committed as the walks touch them.
constexpr size_t WORK_STACK_BYTES = size_t{1} << 30;

// Runs work(arg) on a thread with a stack of WORK_STACK_BYTES and waits for
// it; runs it on the calling thread when no such thread can be made.
void runWithLargeStack(void* (*work)(void*), void* arg);

// Starts work(arg) on a new thread with a stack of WORK_STACK_BYTES; false
// when no thread could be made. The caller joins it with pthread_join.
bool startWithLargeStack(void* (*work)(void*), void* arg, pthread_t* thread);
