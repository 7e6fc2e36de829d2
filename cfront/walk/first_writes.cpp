// The analysis of first_writes.h. It follows only what it can decide
// without guessing: statements in order, assignments to the variable or
// to an element at a constant index, loops that count an index from 0 to a
// constant and write the element at it, and calls of a differentiated
// function that writes the elements of the array it is given first. Any
// other use of the variable counts as a read of every element, a label
// or a goto as a way past the writes.
#include "cfront/walk/first_writes.h"

#include <cstdlib>
#include <string>

#include "cfront/walk/rules.h"

namespace cfront {
namespace {

// Where the loop being followed stands: its index, and whether this
// iteration has written the element at it.
struct Loop {
  const Decl* index = nullptr;
  unsigned long long count = 0;
  bool indexWritten = false;
};

bool isName(const Node* e, const Decl* d) {
  e = stripParens(e);
  return e->kind == Kind::Name && e->decl == d;
}

bool mentions(const Node& e, const Decl* d) {
  if (e.kind == Kind::Name && e.decl == d) return true;
  for (const Node* k = e.first; k; k = k->next)
    if (mentions(*k, d)) return true;
  return false;
}

// Whether e assigns d, steps it or takes its address.
bool assigns(const Node& e, const Decl* d) {
  const std::string_view op = e.opText();
  bool changes = (e.kind == Kind::Binary && op == "=") || e.kind == Kind::CompoundAssign ||
                 (e.kind == Kind::Unary && (op == "++" || op == "--" || op == "&"));
  if (changes && e.first && isName(e.first, d)) return true;
  for (const Node* k = e.first; k; k = k->next)
    if (assigns(*k, d)) return true;
  return false;
}

// Whether control can arrive inside s other than at its start, or go
// from s to anywhere (a goto, past the writes after it).
bool hasJumpTarget(const Node& s) {
  if (s.kind == Kind::Label || s.kind == Kind::Case || s.kind == Kind::Default || s.kind == Kind::Goto) return true;
  for (const Node* k = s.first; k; k = k->next)
    if (hasJumpTarget(*k)) return true;
  return false;
}

// Whether control can leave s other than at its end, for the end of the
// function or of a loop.
bool mayJump(const Node& s) {
  if (s.kind == Kind::Return || s.kind == Kind::Break || s.kind == Kind::Continue)
    return true;
  for (const Node* k = s.first; k; k = k->next)
    if (mayJump(*k)) return true;
  return false;
}

// The value of a decimal integer literal written in the file; false for
// anything else.
bool literalValue(FunctionWalk& w, const Node* e, unsigned long long& value) {
  e = stripParens(e);
  if (e->kind != Kind::IntegerLiteral) return false;
  const std::string text = textOf(w, *e);
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::strtoull(text.c_str(), nullptr, 10);
  return true;
}

class Follower {
 public:
  Follower(FunctionWalk& w, WrittenElements& v) : w_(w), v_(v) {}

  Followed statement(const Node& s);

 private:
  FunctionWalk& w_;
  WrittenElements& v_;
  Loop loop_;
  bool unwritten_ = false;  // a read of an element not yet written was met

  void expression(const Node& e);
  void children(const Node& e) {
    for (const Node* k = e.first; k; k = k->next) expression(*k);
  }
  bool element(const Node& e, unsigned long long& k, bool& atIndex);
  void read(const Node& target);
  void write(const Node& target);
  bool call(const Node& c);
  bool countedLoop(const Node& s);
};

// x (a scalar's whole value), a[k] with k a literal, a[i] with i the
// followed loop's index: which element; false for any other use.
bool Follower::element(const Node& e, unsigned long long& k, bool& atIndex) {
  const Node& x = *stripParens(&e);
  atIndex = false;
  if (x.kind == Kind::Name && x.decl == v_.var && v_.written.size() == 1 && x.type == TypeClass::Double) {
    k = 0;
    return true;
  }
  if (x.kind != Kind::Index || x.childCount != 2 || !isName(x.first, v_.var)) return false;
  if (loop_.index && isName(x.last, loop_.index)) return atIndex = true;
  return literalValue(w_, x.last, k);
}

void Follower::read(const Node& target) {
  unsigned long long k = 0;
  bool atIndex = false;
  if (!element(target, k, atIndex)) {
    unwritten_ = true;
  } else if (atIndex) {
    bool all = true;
    for (unsigned long long j = 0; j < loop_.count && all; ++j) all = v_.has(j);
    if (!loop_.indexWritten && !all) unwritten_ = true;
  } else if (!v_.has(k)) {
    unwritten_ = true;
  }
}

void Follower::write(const Node& target) {
  unsigned long long k = 0;
  bool atIndex = false;
  if (unwritten_) return;
  if (!element(target, k, atIndex))
    unwritten_ = true;
  else if (atIndex)
    loop_.indexWritten = true;
  else
    v_.mark(k);
}

// f(..., a, ...) of a differentiated f, a the array passed once: its other
// arguments are read, then a is written whole when f writes at least its
// elements first. Any other call only reads its arguments.
bool Follower::call(const Node& c) {
  const Signature* callee = w_.file.differentiatedSignature(c.decl);
  if (!callee || callee->params.size() != c.arguments) {
    children(c);
    return true;
  }
  const Node* passed = nullptr;
  std::size_t position = 0, j = 0;
  for (const Node* a = c.firstArgument(); a; a = a->next, ++j) {
    if (isName(a, v_.var) && stripParens(a)->type != TypeClass::Double && !passed) {
      passed = a;
      position = j;
    } else {
      expression(*a);
    }
  }
  if (!passed) return true;
  auto first = w_.file.writtenFirst.find(callee->params[position].decl);
  // A function that may read elements beyond those it writes first could
  // read one not yet written.
  if (first == w_.file.writtenFirst.end() || first->second < v_.written.size() || unwritten_) return false;
  for (std::size_t k = 0; k < v_.written.size(); ++k) v_.mark(k);
  return true;
}

// lhs = e: e first, then lhs. lhs op= e, ++lhs: lhs read, then written.
// a ? b : c, a && b, a || b: what is written in them is not for sure.
void Follower::expression(const Node& e) {
  if (unwritten_ || !mentions(e, v_.var)) return;
  const Node& x = *stripParens(&e);
  const std::string_view op = x.opText();
  if (x.kind == Kind::Binary && op == "=" && x.childCount == 2) {
    expression(*x.last);
    const Node& lhs = *stripParens(x.first);
    if (mentions(lhs, v_.var)) {
      if (lhs.kind == Kind::Index) expression(*lhs.last);
      write(lhs);
    }
  } else if ((x.kind == Kind::CompoundAssign || (x.kind == Kind::Unary && (op == "++" || op == "--"))) &&
             mentions(*x.first, v_.var)) {
    children(x);
    read(*x.first);
  } else if (x.kind == Kind::Conditional || x.kind == Kind::StatementExpression ||
             (x.kind == Kind::Binary && (op == "&&" || op == "||")) || (x.kind == Kind::Unary && op == "&")) {
    unwritten_ = true;
  } else if (x.kind == Kind::Call) {
    if (!call(x)) unwritten_ = true;
  } else if (x.kind == Kind::SizeOf) {
  } else if ((x.kind == Kind::Name || x.kind == Kind::Index) && isName(x.kind == Kind::Index ? x.first : &x, v_.var)) {
    if (x.kind == Kind::Index) expression(*x.last);
    read(x);
  } else {
    children(x);
  }
}

// for (i = 0; i < N; i++) body  (or ++i, i += 1; int i = 0), N a literal,
// body straight-line code that leaves i alone: one iteration is followed
// with the element at i, which then stands for elements 0 .. N-1.
bool Follower::countedLoop(const Node& s) {
  if (s.childCount != 4 || loop_.index) return false;
  const Node* init = s.first;
  const Node* cond = init->next;
  const Node* step = cond->next;
  const Node* body = s.last;
  const Decl* index = nullptr;
  unsigned long long start = 1, count = 0, one = 0;
  const Node& i0 = *stripParens(init);
  if (i0.kind == Kind::Binary && i0.opText() == "=" && stripParens(i0.first)->kind == Kind::Name) {
    index = stripParens(i0.first)->decl;
    literalValue(w_, i0.last, start);
  } else if (i0.kind == Kind::DeclStmt && i0.childCount == 1 && i0.first->init()) {
    index = i0.first->decl;
    literalValue(w_, i0.first->init(), start);
  }
  const Node& c = *stripParens(cond);
  const Node& st = *stripParens(step);
  bool counts = (st.kind == Kind::Unary && st.opText() == "++") ||
                (st.kind == Kind::CompoundAssign && st.opText() == "+=" && literalValue(w_, st.last, one) && one == 1);
  if (!index || start != 0 || !counts || !isName(st.first, index) || c.kind != Kind::Binary || c.opText() != "<" ||
      !isName(c.first, index) || !literalValue(w_, c.last, count) || count == 0)
    return false;
  // The index stays as the header sets it.
  if (mayJump(*body) || hasJumpTarget(*body) || assigns(*body, index)) return false;
  loop_ = Loop{index, count, false};
  statement(*body);
  if (loop_.indexWritten && !unwritten_)
    for (unsigned long long k = 0; k < count && k < v_.written.size(); ++k) v_.mark(k);
  loop_ = Loop{};
  return true;
}

Followed Follower::statement(const Node& s) {
  Followed out;
  if (hasJumpTarget(s)) {
    out.readsUnwritten = true;
    return out;
  }
  switch (s.kind) {
    case Kind::Compound:
      for (const Node* k = s.first; k && !out.mayJump && !unwritten_; k = k->next) out = statement(*k);
      break;
    case Kind::DeclStmt:
      for (const Node* d = s.first; d; d = d->next)
        if (d->init()) expression(*d->init());
      break;
    case Kind::Null:
      break;
    case Kind::Return:
      if (s.first) expression(*s.first);
      out.mayJump = true;
      break;
    case Kind::For:
      if (!mentions(s, v_.var)) {
        out.mayJump = mayJump(s);
      } else if (!countedLoop(s)) {
        unwritten_ = true;
      }
      break;
    default:
      if (isExpression(s.kind))
        expression(s);
      else if (mentions(s, v_.var))
        unwritten_ = true;
      else
        out.mayJump = mayJump(s);
  }
  out.readsUnwritten = unwritten_;
  return out;
}

// The edit that replaces the source from offset on (not an insertion
// there); the edits are in source order.
Edit& declarationAt(EditList& edits, std::size_t offset) {
  std::size_t low = 0, high = edits.size();
  while (low < high) {
    std::size_t mid = (low + high) / 2;
    if (edits[mid].begin < offset || (edits[mid].begin == offset && edits[mid].end == offset))
      low = mid + 1;
    else
      high = mid;
  }
  return edits[low];
}

}  // namespace

void WrittenElements::mark(unsigned long long k) {
  if (k >= written.size() || written[k]) return;
  written[k] = true;
  ++count;
}

std::size_t WrittenElements::prefix() const {
  std::size_t k = 0;
  while (k < written.size() && written[k]) ++k;
  return k;
}

Followed followStatement(FunctionWalk& w, const Node& s, WrittenElements& v) { return Follower(w, v).statement(s); }

void PendingZeroing::leaveSequence() {
  while (!locals_.empty() && locals_.back().depth == depth_) locals_.pop_back();
  --depth_;
}

void PendingZeroing::add(Local local) {
  local.depth = depth_;
  locals_.push_back(std::move(local));
}

// double d_t[2 * ad_GRAD_MAX] = {0};  --> double d_t[2 * ad_GRAD_MAX];
// (or the stack part of a derivative object, ad_stack_t)
void PendingZeroing::beforeStatement(FunctionWalk& w, const Node& s) {
  for (std::size_t i = locals_.size(); i-- > 0 && locals_[i].depth == depth_;) {
    Local& local = locals_[i];
    if (followStatement(w, s, local.elements).readsUnwritten) {
      locals_.erase(locals_.begin() + i);
    } else if (local.elements.complete()) {
      std::string& text = declarationAt(w.edits, local.at).pieces[local.piece].text;
      const std::string zeroed = " " + local.object + "[";
      std::size_t at = text.find(" = {0};", text.find(zeroed));
      text.erase(at, 6);
      locals_.erase(locals_.begin() + i);
    }
  }
}

void ParameterWrites::add(const Decl* parameter) {
  WrittenElements v;
  v.var = parameter;
  v.written.assign(LARGEST, false);
  params_.push_back(std::move(v));
  stopped_.push_back(false);
}

void ParameterWrites::beforeStatement(FunctionWalk& w, const Node& s) {
  for (std::size_t i = 0; i < params_.size(); ++i) {
    if (stopped_[i]) continue;
    Followed f = followStatement(w, s, params_[i]);
    stopped_[i] = f.readsUnwritten || f.mayJump;
  }
}

void ParameterWrites::record(FunctionWalk& w) {
  for (const WrittenElements& v : params_) w.file.writtenFirst[v.var] = v.prefix();
}

}  // namespace cfront
