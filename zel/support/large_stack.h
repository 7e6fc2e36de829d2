// Running a program's work on threads with stacks that fit its deepest tree.
//
// The tree walks recurse into the children of trees that the reader admits
// up to MAX_TREE_DEPTH levels deep, which needs far more stack than a main
// thread usually has. The run's thread and every worker thread get stacks of
// one size, the work stack: the full size when the machine grants it, less
// under an address-space limit. The reader then refuses trees deeper than
// the work stack holds (treeDepthLimit), with a one-line message, so that no
// walk ever runs out of stack.
#pragma once

#include <pthread.h>

#include <cstddef>

// Trees nested deeper than this are refused by the readers: every later walk
// recurses into children, and this bound keeps those walks far inside the
// work stack, which is sized for it.
constexpr int MAX_TREE_DEPTH = 100000;

// Stack per level of nesting, for the deepest walk. Measured on trees 20,000
// and 80,000 levels deep (chains of MINUS_T, MUL_T, DIV_T, ADD_T, passive
// calls): the generator takes about 270 bytes a level, zelview about 340, in
// an optimised build; a debug build with AddressSanitizer about 600. The
// figures below leave a margin of three or more over those.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr size_t STACK_BYTES_PER_LEVEL = 4096;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr size_t STACK_BYTES_PER_LEVEL = 4096;
#elif defined(__OPTIMIZE__)
constexpr size_t STACK_BYTES_PER_LEVEL = 1024;
#else
constexpr size_t STACK_BYTES_PER_LEVEL = 2048;
#endif
#elif defined(__OPTIMIZE__)
constexpr size_t STACK_BYTES_PER_LEVEL = 1024;
#else
constexpr size_t STACK_BYTES_PER_LEVEL = 2048;
#endif

// What a run takes besides the levels: its own frames, the library calls,
// and the few levels a generated block adds around the statement's tree.
constexpr size_t STACK_BASE_BYTES = size_t{1} << 20;

// The full work stack: 100,000 levels x 1 KiB + 1 MiB, about 99 MiB in an
// optimised build (197 MiB unoptimised, 392 MiB with a sanitizer). It is
// address space only: pages are committed as the walks touch them.
constexpr size_t WORK_STACK_BYTES = static_cast<size_t>(MAX_TREE_DEPTH) * STACK_BYTES_PER_LEVEL + STACK_BASE_BYTES;

// The smallest work stack tried before the work runs on the calling thread:
// 1,024 levels.
constexpr size_t SMALLEST_WORK_STACK_BYTES = STACK_BASE_BYTES + 1024 * STACK_BYTES_PER_LEVEL;

// The deepest tree that the walks can take on a stack of bytes.
int depthForStack(size_t bytes);

// The size of the work stacks (WORK_STACK_BYTES until runWithLargeStack
// settles on less) and the deepest tree they hold, which the readers admit.
size_t workStackBytes();
int treeDepthLimit();

// Runs work(arg) on a thread with a work stack and waits for it. Under an
// address-space limit, the stacks together take at most a quarter of the
// room that the limit leaves, so that the input and the trees still fit; the
// run's stack is the full size when that fits, else the largest that can be
// made, halving down to SMALLEST_WORK_STACK_BYTES. When no thread at all can
// be made, work runs on the calling thread, and the depth limit follows the
// room left on its stack. Under a limit, all threads share one heap.
void runWithLargeStack(void* (*work)(void*), void* arg);

// Takes up to count more work stacks from what the address-space limit
// allows and returns how many: count when there is no limit. The caller
// gives them back with returnWorkStacks once its threads have ended.
size_t takeWorkStacks(size_t count);
void returnWorkStacks(size_t count);

// Starts work(arg) on a new thread with a stack of workStackBytes(), taken
// with takeWorkStacks; false when no thread could be made. The caller joins
// it with pthread_join.
bool startWithLargeStack(void* (*work)(void*), void* arg, pthread_t* thread);
