// The front end's own tree of C: what the rules of differentiation need to
// know about a statement, an expression or a declaration, and nothing of
// the parser that read it. A node says its kind, the class of its type
// (double, integer, pointer, array, struct, ...), its operator, what a name
// refers to, and where it stands in the source. The tree is built from
// Clang's cursors by the layer beside this file (translation_unit.h), one
// statement at a time; tests build it by hand.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cfront/precision.h"

namespace cfront {

// [begin, end) as byte offsets in the main file.
struct Range {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The classes of C types the front end tells apart. Double stands for the
// three floating-point types the chain differentiates, double, float and
// long double, which a Precision beside the class tells apart; so do the
// pointers and arrays of them.
enum class TypeClass {
  Double,
  Float,        // another floating-point type (_Float16, __float128): refused where it meets doubles
  PointerToDouble,
  PointerToFloat,
  PointerToPointer,
  DoubleArray,  // constant size, one dimension
  DoubleArrayVariable,
  DoubleArrayMulti,  // or a pointer to rows of doubles: double (*m)[3]
  Record,       // struct or union
  Complex,      // _Complex, a pointer to it or an array of it: refused
  Other,
};

enum class Storage { None, Static, Extern };

// A struct or union type: its name and its members in order. A member of
// a struct type, or an array of one, points at that type's description; a
// pointer to a struct (a list's link) does not, so a description never
// holds itself.
struct Record {
  // The tag (`struct P`), or the typedef's name for a struct without a tag
  // (`typedef struct { ... } P;`); "" when it has neither.
  std::string name;
  bool isUnion = false;
  struct Field {
    std::string name;
    TypeClass type = TypeClass::Other;
    unsigned long long arraySize = 0;  // of a double array, or of an array of structs
    bool constPointee = false;         // const double *x
    const Record* record = nullptr;    // a struct member, or an array of structs
    bool recordArray = false;
  };
  std::vector<Field> fields;
  const Field* field(const std::string& name) const;
  std::size_t place = 0;  // its place among the unit's structs (ByPlace)
};

// A declaration a name can refer to: one object per declared entity (its
// first declaration), so two references to the same entity hold the same
// pointer.
struct Decl {
  enum class Kind { Parameter, Variable, Function, Other };
  Kind kind = Kind::Other;
  std::string name;
  bool hasLinkage = false;    // a global (or extern) variable, a function
  bool fromMainFile = false;  // declared in the main file, not a header
  bool definedInMainFile = false;  // a function: its body is in the main file
  // A function with a prototype: its parameters' classes of type (and
  // whether each points to const) and its result's, wherever it is
  // declared.
  struct Parameter {
    TypeClass type = TypeClass::Other;
    bool constPointee = false;
    Precision precision = Precision::Double;
  };
  bool prototyped = false;
  std::vector<Parameter> parameters;
  TypeClass resultType = TypeClass::Other;
  Precision resultPrecision = Precision::Double;
  std::size_t place = 0;  // its place among the unit's declarations (ByPlace)
};

// Hashes a declaration or a struct by its place in its unit rather than by
// its address: the same source then fills and walks a table's buckets the
// same way whatever the heap held before, which the fuzzer's coverage (a
// finding must replay) depends on.
struct ByPlace {
  template <class T>
  std::size_t operator()(const T* item) const { return item->place; }
};
template <class Value>
using DeclMap = std::unordered_map<const Decl*, Value, ByPlace>;
using DeclSet = std::unordered_set<const Decl*, ByPlace>;

enum class Kind : unsigned char {
  // statements
  Compound,
  DeclStmt,
  If,
  While,
  Do,
  For,
  Switch,
  Case,
  Default,
  Label,
  Goto,  // goto and computed goto
  Break,
  Continue,
  Null,
  Return,
  Asm,
  OtherStatement,
  // expressions
  Name,  // a reference to a declaration
  Index,
  Paren,
  Implicit,  // a conversion the source does not write
  Cast,
  Unary,
  Binary,
  CompoundAssign,
  Call,
  Conditional,
  Member,
  IntegerLiteral,
  FloatingLiteral,
  SizeOf,  // sizeof and alignof: nothing in them is evaluated
  StatementExpression,
  OtherExpression,
  // declarations inside a function
  Variable,
  OtherDeclaration,
};

bool isExpression(Kind k);

class PositionSource;

// One node. Children are linked first to last; what a kind keeps beyond its
// children is said at each field.
struct Node {
  Kind kind = Kind::OtherExpression;
  // The parser's name of the kind ("BinaryOperator"), for messages.
  const char* kindName = "";
  // Of an expression: its type's class; whether that type is a pointer or
  // an array (what an index applies to), or void.
  TypeClass type = TypeClass::Other;
  bool addressable = false;
  bool isVoid = false;
  // Of an expression of a class of doubles: which floating-point type (of
  // its elements, for a pointer or an array). Of a Variable: that of its
  // declared type.
  Precision precision = Precision::Double;
  // Of an expression: an unsigned integer type that does not promote to
  // int (unsigned, unsigned long, size_t): C negates and subtracts it
  // modulo 2^N, so where it enters double arithmetic it must be converted
  // first, as C converts it.
  bool wrapsUnsigned = false;
  // Of an expression: whether its value is floating-point, complex and
  // _Atomic ones included (what would carry a derivative).
  bool floating = false;
  // Of an expression or a Variable whose type is a struct, a pointer to one
  // or an array of them: that struct, and whether the value is the pointer
  // or the array (indirect) rather than the struct itself.
  const Record* record = nullptr;
  bool recordIndirect = false;
  // Member: the member's name.
  const char* member = "";
  // Unary, Binary, CompoundAssign: the operator as the source writes it,
  // "" when the text does not say it plainly (a macro's).
  char op[4] = {};
  // Name: the declaration it refers to (null for none); Call: the function
  // it calls (null through a pointer); Variable: itself.
  const Decl* decl = nullptr;
  // Call: its result type, canonical ("double", "int"); Cast: the type as
  // written. Owned by the tree.
  const char* typeText = "";
  // Call: the number of arguments, which are its last children.
  unsigned arguments = 0;
  // Variable: storage, constness, the initialiser (its last child, when it
  // has one), the number of elements of a constant-size array (of doubles
  // or of structs), and its type's class.
  Storage storage = Storage::None;
  bool constant = false;  // a const object, or an array of const elements
  bool constPointee = false;  // a pointer to const
  bool hasInit = false;
  unsigned long long arraySize = 0;
  TypeClass declaredType = TypeClass::Other;

  Node* first = nullptr;
  Node* last = nullptr;
  Node* next = nullptr;
  unsigned childCount = 0;

  // Where it stands: its location (the first byte of most nodes) and
  // whether that comes from a macro's expansion; its extent. The parser's
  // tree measures them when first asked, since measuring an extent's last
  // token is its dearest question; a hand-built node has them set.
  std::size_t location() const;
  bool inMacro() const;
  Range range() const;
  void setPosition(std::size_t location, bool inMacro, Range range);

  std::string_view opText() const { return op; }
  Node* child(unsigned i) const;
  Node* firstArgument() const { return child(childCount - arguments); }
  Node* init() const { return hasInit ? last : nullptr; }
  void append(Node* child);

  // Set by the parser's tree: who measures the position, and this node's
  // number there.
  const PositionSource* source = nullptr;
  unsigned handle = 0;

 private:
  mutable std::size_t location_ = 0;
  mutable Range range_;
  mutable bool inMacro_ = false;
  mutable bool locationKnown_ = false;
  mutable bool rangeKnown_ = false;
};

// Measures the positions of the nodes of a parsed statement.
class PositionSource {
 public:
  virtual ~PositionSource() = default;
  virtual void measureLocation(unsigned handle, std::size_t& location, bool& inMacro) const = 0;
  virtual Range measureRange(unsigned handle) const = 0;
};

// The offset of a node's location when that is its first byte and is
// written in the file itself, not by a macro; NOT_PLAIN otherwise.
constexpr std::size_t NOT_PLAIN = static_cast<std::size_t>(-1);
std::size_t plainBegin(const Node& n);

// The parenthesised expression and the conversions below e, skipped.
const Node* stripParens(const Node* e);
const Node* stripImplicit(const Node* e);

}  // namespace cfront
