// Release of the blocks an input leaves behind, for the pipeline fuzz target.
//
// block_recorder.cpp replaces the global operator new and delete. Between
// startRecording and releaseRecorded every block they hand out is noted in a
// side table, and releaseRecorded frees those still live: the trees of the
// intermediate form are never freed by design, and without this one input
// after another would pile them up until the fuzzer's memory limit. The
// table keeps no header in the block, so AddressSanitizer's red zones stay
// at the block's edges; since the replacement hides new/delete pairing from
// the sanitizer, it checks the pairing of recorded blocks itself and aborts
// with a stack trace on a mismatch. The file is built without coverage
// instrumentation, so the table's own work adds no features to the corpus.
#pragma once

namespace fuzz {

void startRecording();
void releaseRecorded();

}  // namespace fuzz
