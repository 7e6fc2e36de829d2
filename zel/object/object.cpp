// Object's defaults and the owned string classes; see object.h.
#include <zel/object/object.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <zel/support/check.h>

// Keeps each string's text either at the one shared NUL character or in an array of its own.
// Constructors start at the shared character and move to an array only once they have text to
// hold, so ownsText() alone tells the destructor and every modifying method whether something must
// be released. Arrays and objects both come from zel::allocate, so the scope in force when they
// are made decides how long they live.
char ZELString::empty[1] = {'\0'};
ZELString ZELString::nil;

Object* Object::copy() const {
  ZEL_INVARIANT(0, "zel/object");
  // Never reached, since the failed invariant aborts; it only gives the function a return value.
  return nullptr;
}

// Text arrays live where the string's object does (arena.h).
static char* newText(size_t n) { return static_cast<char*>(zel::allocate(n + 1)); }
// No capacity is stored, so the size comes from the current text and may be less than was
// allocated. Room for 20 characters takes a 24-byte arena block; once it holds "abc" it is
// released as 4 bytes and joins the 8-byte list, which release allows.
static void freeText(char* text) { zel::release(text, std::strlen(text) + 1); }

static char* duplicate(const char* text, size_t n) {
  char* copy = newText(n);
  std::memcpy(copy, text, n);
  copy[n] = '\0';
  return copy;
}

ZELString::ZELString(const char* text) : text_(empty) {
  if (text && *text) text_ = duplicate(text, std::strlen(text));
}

ZELString::ZELString(int value) : text_(empty) {
  char buf[100];
  formatInt(buf, value);
  text_ = duplicate(buf, std::strlen(buf));
}

ZELString::ZELString(double value) : text_(empty) {
  char buf[100];
  formatDouble(buf, value);
  text_ = duplicate(buf, std::strlen(buf));
}

ZELString::ZELString(const ZELString& other) : Object(other), text_(empty) {
  if (other.ownsText()) text_ = duplicate(other.text_, std::strlen(other.text_));
}

ZELString::~ZELString() {
  if (ownsText()) freeText(text_);
}

Object* ZELString::copy() const { return new ZELString(*this); }

// Equal texts must hash alike, but order does not count: "ab" and "ba" both give 113 + 97 + 98 =
// 308. Bytes from 128 up count as negative, so the result can be below zero.
int ZELString::hashValue() const {
  if (!ownsText()) return 0;
  int sum = 113;
  for (const char* p = text_; *p; ++p) sum += static_cast<signed char>(*p);
  return sum;
}

// The cast is unchecked: other must be a non-null ZELString. StringPair and StringNum inherit
// this, so they compare by text alone.
int ZELString::isEquiv(const Object* other) const {
  const ZELString* s = static_cast<const ZELString*>(other);
  return std::strcmp(text_, s->text_) == 0;
}

int ZELString::operator==(const char* text) const {
  if (!text) return *text_ == '\0';
  return std::strcmp(text_, text) == 0;
}

// Keeps the current array when it is long enough; an empty text returns to
// the shared empty array.
void ZELString::assign(const char* text) {
  size_t n = text ? std::strlen(text) : 0;
  if (n == 0) {
    if (ownsText()) freeText(text_);
    text_ = empty;
    return;
  }
  if (text == text_) return;
  // The current length stands in for the capacity, so a string cut from ten characters to three
  // gets a new array for five.
  if (std::strlen(text_) < n) {
    char* fresh = newText(n);
    std::memcpy(fresh, text, n + 1);  // copy first: text may live inside text_
    if (ownsText()) freeText(text_);
    text_ = fresh;
    return;
  }
  // The text may be a tail of this very array: assigning "cdef" from inside "abcdef" moves it down
  // two places, overlapping itself.
  std::memmove(text_, text, n + 1);
}

ZELString& ZELString::operator=(const ZELString& other) {
  if (this != &other) assign(other.text_);
  return *this;
}

ZELString& ZELString::operator=(const char* text) {
  assign(text);
  return *this;
}

ZELString& ZELString::operator=(int value) {
  char buf[100];
  formatInt(buf, value);
  assign(buf);
  return *this;
}

ZELString& ZELString::operator=(double value) {
  char buf[100];
  formatDouble(buf, value);
  assign(buf);
  return *this;
}

ZELString ZELString::operator+(const char* text) const {
  ZELString result(*this);
  result += text;
  return result;
}

ZELString ZELString::operator+(const ZELString& other) const { return *this + other.text_; }

ZELString& ZELString::operator+=(const char* text) {
  if (!text || !*text) return *this;
  size_t old = std::strlen(text_), add = std::strlen(text);
  char* fresh = newText(old + add);
  std::memcpy(fresh, text_, old);
  std::memcpy(fresh + old, text, add + 1);
  // Released only after both copies, because text may point into the old array, as when a string
  // is appended to itself.
  if (ownsText()) freeText(text_);
  text_ = fresh;
  return *this;
}

ZELString& ZELString::operator+=(char c) {
  size_t old = std::strlen(text_);
  char* fresh = newText(old + 1);
  std::memcpy(fresh, text_, old);
  fresh[old] = c;
  fresh[old + 1] = '\0';
  if (ownsText()) freeText(text_);
  text_ = fresh;
  return *this;
}

ZELString::operator int() const { return textToInt(text_); }
ZELString::operator double() const { return textToDouble(text_); }

char ZELString::operator[](int i) const {
  if (i < 0 || i >= length()) return '\0';
  return text_[i];
}

int ZELString::length() const { return ownsText() ? static_cast<int>(std::strlen(text_)) : 0; }

StringPair::StringPair(const char* key, const char* value) : ZELString(key), value_(value) {}
StringPair::StringPair(const char* key, const ZELString& value) : ZELString(key), value_(value) {}
StringPair::StringPair(const char* key, int value) : ZELString(key), value_(value) {}
StringPair::StringPair(const char* key, double value) : ZELString(key), value_(value) {}

Object* StringPair::copy() const { return new StringPair(text_, value_.text()); }

// The result grows with its arguments, so no concatenation is ever cut short.
ZELString& catStrings(const char* first, ...) {
  // A null first counts as empty text and the list is still read, so such a call needs its closing
  // null pointer too.
  std::string joined = first ? first : "";
  va_list args;
  va_start(args, first);
  while (const char* next = va_arg(args, const char*)) joined += next;
  va_end(args);
  return *new ZELString(joined.c_str());
}
