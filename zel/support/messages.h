// Where the program's messages go.
//
// Every line the library and the generator print for the user (parse errors,
// warnings, fatal errors) goes through writeMessage. Normally it goes straight
// to its stream. A thread that works on one statement among others may
// instead collect its messages in a log, which the thread that writes the
// output replays in statement order, so the streams read the same whatever
// the number of threads.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace zel {

struct Message {
  FILE* stream;
  std::string text;
};
using MessageLog = std::vector<Message>;

// Writes text to stream (stdout or stderr), or adds it to this thread's log.
void writeMessage(FILE* stream, const std::string& text);
// The same for a printf format.
void printMessage(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Collects this thread's messages in log from now on; null sends them to
// their streams again.
void collectMessages(MessageLog* log);
// Writes the collected messages to their streams, in order.
void replayMessages(const MessageLog& log);

}  // namespace zel
