// The root class and the owned strings on which every stored thing is built.
//
// Containers know their contents only through the four virtual operations of
// Object: a class code (isA), a copy, a hash and an equivalence test. Strings
// never hold a null text: every empty string shares one static NUL character,
// and a string owns its array exactly when it does not point at that one.
#pragma once

#include <cstddef>

#include <zel/support/arena.h>

#include <zel/support/number_text.h>

class Object {
 public:
  virtual ~Object() = default;
  // Objects made while a statement arena is in scope live in it (arena.h).
  static void* operator new(std::size_t size) { return zel::allocate(size); }
  static void operator delete(void* block, std::size_t size) { zel::release(block, size); }
  static void* operator new(std::size_t, void* place) { return place; }
  static void operator delete(void*, void*) {}
  virtual int isA() const = 0;
  // Only classes that are copied override this; the base is an invariant failure.
  virtual Object* copy() const;
  virtual int hashValue() const { return 0; }
  virtual int isEquiv(const Object*) const { return 0; }
};

// Class codes returned by isA.
enum ClassCode {
  ATTR_CLASS = 101,
  LIST_CLASS = 102,
  STRING_CLASS = 103,
  ZEL_CLASS = 104,
  TYPE_CLASS = 105,
};

class ZELString : public Object {
 public:
  static char empty[1];
  static ZELString nil;

  ZELString(const char* text = nullptr);
  explicit ZELString(int value);
  explicit ZELString(double value);
  ZELString(const ZELString& other);
  ~ZELString() override;

  int isA() const override { return STRING_CLASS; }
  Object* copy() const override;
  int hashValue() const override;
  int isEquiv(const Object* other) const override;

  int operator==(const char* text) const;
  int operator!=(const char* text) const { return !(*this == text); }

  ZELString& operator=(const ZELString& other);
  ZELString& operator=(const char* text);
  ZELString& operator=(int value);
  ZELString& operator=(double value);

  ZELString operator+(const char* text) const;
  ZELString operator+(const ZELString& other) const;
  ZELString& operator+=(const char* text);
  ZELString& operator+=(const ZELString& other) { return *this += other.text_; }
  ZELString& operator+=(char c);

  operator const char*() const { return text_; }
  operator char*() { return text_; }
  explicit operator int() const;
  explicit operator double() const;

  char operator[](int i) const;
  int length() const;
  const char* text() const { return text_; }

 protected:
  char* text_;

 private:
  bool ownsText() const { return text_ != empty; }
  void assign(const char* text);
};

// A string key with a second string as value; looked up by key alone.
class StringPair : public ZELString {
 public:
  StringPair(const char* key, const char* value);
  StringPair(const char* key, const ZELString& value);
  StringPair(const char* key, int value);
  StringPair(const char* key, double value);
  Object* copy() const override;
  ZELString& val() { return value_; }
  const ZELString& val() const { return value_; }

 private:
  ZELString value_;
};

// A string with an integer beside it; looked up by text.
class StringNum : public ZELString {
 public:
  StringNum(const char* text, int number) : ZELString(text), number_(number) {}
  Object* copy() const override { return new StringNum(text_, number_); }
  int number() const { return number_; }

 private:
  int number_;
};

// Concatenation of first and every further text up to a null pointer, as a
// new heap string owned by the caller.
ZELString& catStrings(const char* first, ...);

