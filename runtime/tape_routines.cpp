// The tape's part of ad_adj.h (tape_routines.h). F_b keeps its tape in a
// local variable, so that calls on many threads share nothing; the first
// slots live in the tape itself, so that a small function's F_b takes no
// memory from the heap, and the rest grows by doubling. A growth that
// cannot be had ends in one routine the user may replace, never in a crash
// or a gradient computed from slots that were not kept.
#include "runtime/tape_routines.h"

#include <utility>

#include "runtime/routine_contract.h"

namespace ad_adj {
namespace {

// The marks @SLOT@, @TAPE@, @START@, @PUSH@, @POP@, @TOP@, @FREE@, @OOM@,
// @VALUE@, @ADJOINT@, @BLOCK@, @SIZE@, @ENTRY@, @CALL@, @LOCALS@, @RELEASE@
// and @LEAVE@ are the contract's names.
const char* const TAPE = R"(
/* The tape of reverse mode. F_b declares one @TAPE@ as a local variable
 * and starts it, then runs F's taped version forward: each statement it
 * runs pushes a record of slots (its saved partials, the adjoints of the
 * elements it names by a variable index, last its block number). Then it
 * runs the taped version back, which pops the records, last first, and
 * frees the tape before F_b returns. The first AD_ADJ_TAPE_FIRST
 * slots are part of the tape; more come from AD_ADJ_REALLOC, doubling, and
 * go back through AD_ADJ_FREE. Define either before this header to
 * replace realloc and free. The adjoints of the taped versions' locals
 * live on the tape too, from a call's forward sweep to its backward sweep.
 *
 * When the tape cannot grow (or, in the forward mode, a local array's
 * derivative object cannot be had from the heap), it calls
 * AD_ADJ_OUT_OF_MEMORY(bytes), the bytes it asked for: by default @OOM@, which writes one line on standard
 * error and calls abort(). To replace it, define AD_ADJ_OUT_OF_MEMORY as
 * the name of a function void NAME(size_t bytes) of your own when you
 * compile the derivative code (-DAD_ADJ_OUT_OF_MEMORY=NAME). It may end
 * the program or longjmp out of F_b (the tape's memory is then lost); if
 * it returns, abort() ends the program, since F_b cannot go on without the
 * slots it could not keep. */
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifndef AD_ADJ_TAPE_FIRST
#define AD_ADJ_TAPE_FIRST 256
#endif
#if AD_ADJ_TAPE_FIRST < 1
#error "ad_adj.h: AD_ADJ_TAPE_FIRST must be a positive integer"
#endif
#ifndef AD_ADJ_TAPE_LOCALS
#define AD_ADJ_TAPE_LOCALS 256
#endif
#ifndef AD_ADJ_REALLOC
#define AD_ADJ_REALLOC(ad_p, ad_bytes) realloc((ad_p), (ad_bytes))
#endif
#ifndef AD_ADJ_FREE
#define AD_ADJ_FREE(ad_p) free(ad_p)
#endif

/* Growing is rare: kept out of the statements that push (and unused in
 * derivative code without a tape). */
#if defined(__GNUC__)
#define AD_ADJ_COLD static __attribute__((unused, noinline, cold))
#else
#define AD_ADJ_COLD static inline
#endif

typedef union @SLOT@ {
    double @VALUE@;     /* a saved partial */
    double *@ADJOINT@;  /* a saved adjoint of an element */
    size_t @BLOCK@;     /* the number of the block whose record ends here */
} @SLOT@;

/* The numbers of the records that are not a block's (blocks count from 0):
 * where the records of one call of a taped version begin, and the call n
 * of a differentiated function. */
#define @ENTRY@ ((size_t)-1)
#define @CALL@(ad_n) ((size_t)-2 - (size_t)(ad_n))

/* Where the adjoints of a taped version's locals live from its forward
 * sweep to its backward sweep, which runs in another call: a stack of
 * chunks that never move, so that the records may point into them. The
 * first AD_ADJ_TAPE_LOCALS doubles are part of the tape. */
typedef struct ad_adj_chunk {
    struct ad_adj_chunk *previous;
    size_t previous_used; /* the doubles of the previous one in use */
    size_t capacity;
    double data[1];
} ad_adj_chunk;

typedef struct @TAPE@ {
    @SLOT@ *slots;  /* first, or memory from AD_ADJ_REALLOC */
    size_t @SIZE@, capacity;
    ad_adj_chunk *chunk;  /* the chunk of locals in use, NULL for first_locals */
    size_t locals_used;   /* doubles of it in use */
    @SLOT@ first[AD_ADJ_TAPE_FIRST];
    double first_locals[AD_ADJ_TAPE_LOCALS];
} @TAPE@;

#ifdef AD_ADJ_OUT_OF_MEMORY
void AD_ADJ_OUT_OF_MEMORY(size_t ad_bytes);
#else
#define AD_ADJ_OUT_OF_MEMORY @OOM@
static inline void @OOM@(size_t ad_bytes)
{
    fprintf(stderr, "ad_adj.h: out of memory: %lu bytes for the derivative code cannot be had\n",
            (unsigned long)ad_bytes);
    abort();
}
#endif

static inline void @START@(@TAPE@ *ad_t)
{
    ad_t->slots = ad_t->first;
    ad_t->@SIZE@ = 0;
    ad_t->capacity = AD_ADJ_TAPE_FIRST;
    ad_t->chunk = NULL;
    ad_t->locals_used = 0;
}

/* Room for n more slots: the capacity doubled until they fit. */
AD_ADJ_COLD void ad_adj_tape_grow(@TAPE@ *ad_t, size_t ad_n)
{
    const size_t ad_largest = (size_t)-1 / 2 / sizeof(@SLOT@);
    size_t ad_capacity = ad_t->capacity;
    @SLOT@ *ad_slots;
    while (ad_capacity - ad_t->@SIZE@ < ad_n) {
        if (ad_capacity > ad_largest) {
            AD_ADJ_OUT_OF_MEMORY((size_t)-1);
            abort();
        }
        ad_capacity *= 2;
    }
    ad_slots = (@SLOT@ *)AD_ADJ_REALLOC(ad_t->slots == ad_t->first ? NULL : ad_t->slots,
                                         ad_capacity * sizeof(@SLOT@));
    if (ad_slots == NULL) {
        AD_ADJ_OUT_OF_MEMORY(ad_capacity * sizeof(@SLOT@));
        abort();
    }
    if (ad_t->slots == ad_t->first)
        memcpy(ad_slots, ad_t->first, ad_t->@SIZE@ * sizeof(@SLOT@));
    ad_t->slots = ad_slots;
    ad_t->capacity = ad_capacity;
}

/* The n slots of a new record, on top of the tape. */
static inline @SLOT@ *@PUSH@(@TAPE@ *ad_t, size_t ad_n)
{
    @SLOT@ *ad_s;
    if (ad_t->capacity - ad_t->@SIZE@ < ad_n)
        ad_adj_tape_grow(ad_t, ad_n);
    ad_s = ad_t->slots + ad_t->@SIZE@;
    ad_t->@SIZE@ += ad_n;
    return ad_s;
}

/* The n slots on top of the tape, taken off it. */
static inline const @SLOT@ *@POP@(@TAPE@ *ad_t, size_t ad_n)
{
    ad_t->@SIZE@ -= ad_n;
    return ad_t->slots + ad_t->@SIZE@;
}

/* The n slots on top of the tape, left on it: a record pushed for several
 * blocks that run together, each setting its own slots in turn. */
static inline @SLOT@ *@TOP@(@TAPE@ *ad_t, size_t ad_n)
{
    return ad_t->slots + ad_t->@SIZE@ - ad_n;
}

/* A chunk of locals for n doubles at least, after the one in use. */
AD_ADJ_COLD void ad_adj_tape_new_chunk(@TAPE@ *ad_t, size_t ad_n)
{
    const size_t ad_largest = ((size_t)-1 - sizeof(ad_adj_chunk)) / sizeof(double) / 2;
    size_t ad_capacity = ad_t->chunk ? ad_t->chunk->capacity : AD_ADJ_TAPE_LOCALS;
    ad_adj_chunk *ad_c;
    while (ad_capacity < ad_n) {
        if (ad_capacity > ad_largest) {
            AD_ADJ_OUT_OF_MEMORY((size_t)-1);
            abort();
        }
        ad_capacity *= 2;
    }
    ad_c = (ad_adj_chunk *)AD_ADJ_REALLOC(NULL, sizeof(ad_adj_chunk) + ad_capacity * sizeof(double));
    if (ad_c == NULL) {
        AD_ADJ_OUT_OF_MEMORY(sizeof(ad_adj_chunk) + ad_capacity * sizeof(double));
        abort();
    }
    ad_c->previous = ad_t->chunk;
    ad_c->previous_used = ad_t->locals_used;
    ad_c->capacity = ad_capacity;
    ad_t->chunk = ad_c;
    ad_t->locals_used = 0;
}

/* The adjoints of the n doubles of a taped version's locals: forward, n
 * new ones, zero; backward, those of the same call's forward sweep, which
 * it left on top of the tape (@LEAVE@). */
static inline double *@LOCALS@(@TAPE@ *ad_t, int ad_backward, size_t ad_n)
{
    double *ad_top;
    size_t ad_room;
    if (ad_backward)
        return @POP@(ad_t, 1)->@ADJOINT@;
    ad_room = ad_t->chunk ? ad_t->chunk->capacity : AD_ADJ_TAPE_LOCALS;
    if (ad_room - ad_t->locals_used < ad_n)
        ad_adj_tape_new_chunk(ad_t, ad_n);
    ad_top = (ad_t->chunk ? ad_t->chunk->data : ad_t->first_locals) + ad_t->locals_used;
    ad_t->locals_used += ad_n;
    memset(ad_top, 0, ad_n * sizeof(double));
    return ad_top;
}

/* Where a forward sweep returns: its locals' adjoints, for its backward
 * sweep to find. */
static inline void @LEAVE@(@TAPE@ *ad_t, double *ad_locals)
{
    @PUSH@(ad_t, 1)->@ADJOINT@ = ad_locals;
}

/* The n doubles of locals on top given back, at the end of a backward
 * sweep (the calls after it have given theirs back before); a chunk
 * emptied goes back too. */
static inline void @RELEASE@(@TAPE@ *ad_t, size_t ad_n)
{
    ad_t->locals_used -= ad_n;
    if (ad_t->locals_used == 0 && ad_t->chunk != NULL) {
        ad_adj_chunk *ad_c = ad_t->chunk;
        ad_t->chunk = ad_c->previous;
        ad_t->locals_used = ad_c->previous_used;
        AD_ADJ_FREE(ad_c);
    }
}

/* The memory the tape took, given back; the tape is empty again. */
static inline void @FREE@(@TAPE@ *ad_t)
{
    while (ad_t->chunk != NULL) {
        ad_adj_chunk *ad_c = ad_t->chunk;
        ad_t->chunk = ad_c->previous;
        AD_ADJ_FREE(ad_c);
    }
    if (ad_t->slots != ad_t->first)
        AD_ADJ_FREE(ad_t->slots);
    @START@(ad_t);
}
)";

}  // namespace

// Builds the C text by filling the contract's names into the template. Rules that text keeps: a
// started tape points into itself through slots, so it must not be copied or moved, and a slot
// pointer from a push holds only until the next push, since growing may move the slots. With 256
// slots of which 250 are in use, a push of 10 finds 256 - 250 = 6 free, doubles the capacity to
// 512 and copies the 250 slots out of the tape. Subtracting, rather than adding the 10 to the
// size, keeps the test from overflowing.
std::string tapeRoutines() {
  // Each call works on its own copy, so the template keeps its marks for the next call. The
  // template is a raw string literal: a closing parenthesis directly followed by a double quote
  // would end it early, and its backslashes reach the C compiler as written. In its locals stack,
  // a request for 100 doubles with 200 of 256 in use opens a new chunk that records the 200.
  // Releasing those 100 empties the chunk, frees it and restores 200, so releases must run in the
  // reverse order of the requests, with the same counts.
  std::string text = TAPE;
  // One row for each mark in the template. A mark without a row would stay in the text, and
  // outside a comment the C compiler would reject its at signs. Since a mark ends with its own at
  // sign, none is part of another and the order of the rows does not matter, as long as no value
  // contains a mark. The values for the value, adjoint and block marks name members of one union
  // and must differ; the size mark's value shares a struct with slots, capacity, chunk and
  // locals_used, which the template spells out, so it must differ from those.
  const std::pair<std::string, std::string_view> marks[] = {
      {"@SLOT@", tape::SLOT},   {"@TAPE@", tape::TYPE},       {"@START@", tape::START}, {"@PUSH@", tape::PUSH},
      {"@POP@", tape::POP},     {"@TOP@", tape::TOP},         {"@FREE@", tape::FREE},
      {"@OOM@", tape::OUT_OF_MEMORY},
      {"@VALUE@", tape::VALUE}, {"@ADJOINT@", tape::ADJOINT}, {"@BLOCK@", tape::BLOCK}, {"@SIZE@", tape::SIZE},
      {"@ENTRY@", tape::ENTRY}, {"@CALL@", tape::CALL},       {"@LOCALS@", tape::LOCALS},
      {"@RELEASE@", tape::RELEASE}, {"@LEAVE@", tape::LEAVE},
  };
  // Replaces every occurrence of each mark, in the C comments as well as in the code, so the
  // documentation shows the names the code really has. The search resumes behind the inserted
  // value, not behind the old mark, because the two may differ in length: a five-character mark at
  // 100 replaced by three characters leaves the next unread character at 103, and resuming at 105
  // could miss a mark. Skipping the inserted value also means the loop ends even if a value
  // contained its own mark. A mark at the very end is fine, since searching from the end finds
  // nothing.
  for (const auto& [mark, value] : marks)
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
      text.replace(at, mark.size(), value);
  // The text starts with a line break and has no include guard around its types and functions, so
  // the guard of the header that receives it must keep it from being read twice. Its functions are
  // static, so several C files can include the header without clashing at link time. Their order
  // in the template matters as C wants a declaration before its use: push and pop come before the
  // locals routines that call them, and start comes before free.
  return text;
}

}  // namespace ad_adj
