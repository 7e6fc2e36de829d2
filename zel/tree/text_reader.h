// Reader of the text form of trees.
//
// A node is written "[ TYPE [+ NAME = VALUE +] ... child ... ] ". The reader
// splits the input into blank-separated words, except inside an attribute,
// where it reads raw characters up to the first " +]", so values may hold
// blanks and newlines. It needs only an input stream and a node prototype,
// which every node read is copied from.
#pragma once

#include <cstddef>
#include <istream>
#include <string>

#include <zel/tree/node.h>

// Room for an attribute's text with its terminator in the text form as the
// generator reads its input: name, " = ", value and the closing " +]".
constexpr size_t DEFAULT_ATTRIBUTE_BYTES = 2000;

// The longest value of an attribute of that name that fits the default
// limit, with its name, " = " and " +]".
inline size_t attributeValueRoom(const char* name) {
  return DEFAULT_ATTRIBUTE_BYTES - std::char_traits<char>::length(name) - 6;
}

// What the reader admits. The generator reads its input with the defaults;
// the tools that read what the generator writes (whose own attributes, such
// as a block's list of temporaries, have no bound) lift the attribute limit.
struct ReaderLimits {
  size_t attributeBytes = DEFAULT_ATTRIBUTE_BYTES;
};

// No limit on an attribute's length.
constexpr ReaderLimits UNLIMITED_ATTRIBUTES{static_cast<size_t>(-1)};

// Reads the next blank-separated word; false at the end of the input.
bool readWord(std::istream& in, std::string& word);

// Reads one node with its descendants; the caller has consumed its opening
// word. Returns null at the end of the input, also inside an unfinished node.
ZEL* text2ZEL(std::istream& in, const ZEL& prototype, const ReaderLimits& limits = ReaderLimits());

// The same for text in memory, from begin up to end: the reader of a whole
// input held in memory. readWord and checkTree move p past what they read.
bool readWord(const char*& p, const char* end, std::string& word);
ZEL* text2ZEL(const char* begin, const char* end, const ZEL& prototype,
              const ReaderLimits& limits = ReaderLimits());

// Reads one tree as text2ZEL does, with every check and limit of the reader
// and its fatal errors, but builds nothing. Returns false at the end of the
// input, also inside an unfinished tree; otherwise true, with the node type
// of the tree's root in rootType.
bool checkTree(const char*& p, const char* end, int* rootType, const ReaderLimits& limits = ReaderLimits());
