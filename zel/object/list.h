// Owning singly linked lists and their iterators.
//
// A list holds Objects in cells (Element) and, unless created with the
// keep-objects flag, destroys them with itself. Searching compares class codes
// before equivalence, so a key finds only objects of its own class code:
// attributes are found with an attribute key, strings with a string key.
#pragma once

#include <zel/object/object.h>

class ContainerIterator {
 public:
  virtual ~ContainerIterator() = default;
  virtual operator int();
  virtual operator Object*();
  virtual Object* operator++(int);
};

class Container : public Object {
 public:
  Container() = default;
  Container(const Container& other) : Object(other), count_(other.count_) {}
  virtual void add(Object*) {}
  virtual Object* find(const Object* key, int detach) = 0;
  int isEquiv(const Object*) const override;
  virtual ContainerIterator* initIterator() const;
  Object* detach(const Object* key) { return find(key, 1); }
  int count() const { return count_; }

 protected:
  int count_ = 0;
};

class Element {
 public:
  static void* operator new(std::size_t size) { return zel::allocate(size); }
  static void operator delete(void* block, std::size_t size) { zel::release(block, size); }
  explicit Element(Object* data) : data_(data) {}
  Element(const Element& other) : next_(other.next_), data_(other.data_ ? other.data_->copy() : nullptr) {}
  Element& operator=(const Element&) = delete;
  ~Element() { delete data_; }
  Object* getData() const { return data_; }
  void setData(Object* data);
  // Hands the data to the caller; the cell then owns nothing.
  Object* releaseData();
  Element* getNext() const { return next_; }
  void setNext(Element* next) { next_ = next; }

 private:
  Element* next_ = nullptr;
  Object* data_;
};

class ZELList : public Container {
 public:
  explicit ZELList(int keepObjects = 0) : keepObjects_(keepObjects) {}
  ZELList(const ZELList& other);
  ZELList& operator=(const ZELList&) = delete;
  ~ZELList() override { flush(); }

  int isA() const override { return LIST_CLASS; }
  Object* copy() const override { return new ZELList(*this); }
  void add(Object* object) override;
  Object* find(const Object* key, int detach) override;
  ContainerIterator* initIterator() const override;

  void addHead(Object* object);
  void append(const ZELList& other);
  Object* detachHead();
  void flush();

  Element* head() const { return head_; }
  Element* tail() const { return tail_; }

 protected:
  // Detaches the cell after previous (the head when previous is null) and
  // returns its object, which the caller then owns.
  Object* unlinkAfter(Element* previous);

 private:
  int keepObjects_;
  Element* head_ = nullptr;
  Element* tail_ = nullptr;
};

class ZELListIterator : public ContainerIterator {
 public:
  explicit ZELListIterator(const ZELList& list) : current_(list.head()), list_(&list) {}
  operator int() override { return current_ != nullptr; }
  operator Object*() override { return current_ ? current_->getData() : nullptr; }
  Object* operator++(int) override;

 private:
  Element* current_;
  [[maybe_unused]] const ZELList* list_;
};
