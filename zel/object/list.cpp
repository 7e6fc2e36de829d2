// Owning lists, cells and iterators; see list.h.
#include <zel/object/list.h>

#include <zel/support/check.h>

// The base versions of these operators fail the invariant, so a concrete iterator has to override
// each one that its callers use.
ContainerIterator::operator int() {
  ZEL_INVARIANT(0, "zel/contain");
  return 0;
}

ContainerIterator::operator Object*() {
  ZEL_INVARIANT(0, "zel/contain");
  return nullptr;
}

Object* ContainerIterator::operator++(int) {
  ZEL_INVARIANT(0, "zel/contain");
  return nullptr;
}

int Container::isEquiv(const Object*) const {
  ZEL_INVARIANT(0, "zel/contain");
  return 0;
}

ContainerIterator* Container::initIterator() const {
  ZEL_INVARIANT(0, "zel/contain");
  return nullptr;
}

// The old object is destroyed before the new one is stored, so data must not be the object the
// cell already holds.
void Element::setData(Object* data) {
  delete data_;
  data_ = data;
}

Object* Element::releaseData() {
  Object* data = data_;
  data_ = nullptr;
  return data;
}

// The base starts from Container(), not Container(other), because add counts each copy: three
// objects would otherwise give a count of six. The copies belong to the new list, so it destroys
// them even when other keeps its own.
ZELList::ZELList(const ZELList& other) : Container(), keepObjects_(0) {
  for (Element* e = other.head_; e; e = e->getNext()) add(e->getData()->copy());
}

void ZELList::add(Object* object) {
  Element* cell = new Element(object);
  if (tail_)
    tail_->setNext(cell);
  else
    head_ = cell;
  tail_ = cell;
  ++count_;
}

void ZELList::addHead(Object* object) {
  Element* cell = new Element(object);
  cell->setNext(head_);
  head_ = cell;
  if (!tail_) tail_ = cell;
  ++count_;
}

void ZELList::append(const ZELList& other) {
  for (Element* e = other.head_; e; e = e->getNext()) add(e->getData()->copy());
}

// First object of the key's class code that is equivalent to the key.
Object* ZELList::find(const Object* key, int detach) {
  // Cells link forward only, so previous trails e to let unlinkAfter close the gap.
  Element* previous = nullptr;
  for (Element* e = head_; e; previous = e, e = e->getNext()) {
    Object* data = e->getData();
    if (data->isA() != key->isA() || !data->isEquiv(key)) continue;
    if (!detach) return data;
    return unlinkAfter(previous);
  }
  return nullptr;
}

// There must be a cell to unlink: previous has a successor, or the list is not empty when previous
// is null.
Object* ZELList::unlinkAfter(Element* previous) {
  Element* e = previous ? previous->getNext() : head_;
  if (previous)
    previous->setNext(e->getNext());
  else
    head_ = e->getNext();
  // Removing the only cell leaves tail_ null, which add takes to mean an empty list.
  if (tail_ == e) tail_ = previous;
  --count_;
  // The object is released first, since deleting a cell destroys whatever it still holds.
  Object* found = e->releaseData();
  delete e;
  return found;
}

Object* ZELList::detachHead() {
  if (!head_) return nullptr;
  Element* first = head_;
  head_ = first->getNext();
  if (!head_) tail_ = nullptr;
  --count_;
  Object* data = first->releaseData();
  delete first;
  return data;
}

void ZELList::flush() {
  while (head_) {
    Element* first = head_;
    head_ = first->getNext();
    if (keepObjects_) first->releaseData();
    delete first;
  }
  head_ = tail_ = nullptr;
  count_ = 0;
}

ContainerIterator* ZELList::initIterator() const { return new ZELListIterator(*this); }

// The iterator has already moved on when the object is returned, so the caller may detach that
// object, but not the one after it.
Object* ZELListIterator::operator++(int) {
  if (!current_) return nullptr;
  Object* data = current_->getData();
  current_ = current_->getNext();
  return data;
}
