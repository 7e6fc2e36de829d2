// A C file as the parser read it, in the front end's own terms: the items
// at file scope (functions with their signatures, variables, types,
// directives) and, for a function's body, the C tree of one statement at a
// time (c_tree.h). This layer and its parse call are the only code of the
// chain that speaks to Clang's C interface.
#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cfront/c_ast/c_tree.h"

namespace cfront {

// A parameter of a function defined in the main file.
struct Parameter {
  const Decl* decl = nullptr;
  std::string name;
  TypeClass type = TypeClass::Other;
  Precision precision = Precision::Double;  // of a class of doubles
  bool constValue = false;       // const double x
  bool constPointee = false;     // const double *a
  bool volatilePointee = false;  // volatile double *a
  std::size_t offset = 0;        // of its name
  Range range;                   // the parameter as written
  std::string typeText;          // its type as the parser read it ("int")
  // A struct, a pointer to one or an array of them (recordIndirect).
  const Record* record = nullptr;
  bool recordIndirect = false;
};

// An item at file scope, the headers' included. Of the headers' items only
// kind, name, storage, whether it is a definition (an inline one), its
// enumerators and the #include it was read through are read; the rest is
// filled for the main file's.
struct TopItem {
  enum class Kind { Function, Variable, Typedef, Struct, Union, Enum, Include, MacroDefinition, MacroExpansion, Other };
  Kind kind = Kind::Other;
  std::string name;
  bool fromMainFile = false;
  std::size_t offset = 0;  // of its location (the name of a declaration)
  Range range;
  Storage storage = Storage::None;
  bool isDefinition = false;
  bool isInline = false;  // a function declared inline
  // A header's item: the offset in the main file of the #include through
  // which its header was read (first); NOT_INCLUDED for the main file's.
  static constexpr std::size_t NOT_INCLUDED = static_cast<std::size_t>(-1);
  std::size_t includedAt = NOT_INCLUDED;
  const Decl* decl = nullptr;  // a function's or a variable's entity
  // A function: its signature and, for a definition, its body's range.
  bool variadic = false;
  TypeClass resultType = TypeClass::Other;
  Precision resultPrecision = Precision::Double;
  std::string resultText;  // as written ("void", "int")
  const Record* resultRecord = nullptr;  // a struct result's type
  std::vector<Parameter> params;
  Range body;
  // A variable: "double a[3]", the declaration without its initialiser.
  std::string declarator;
  // An enum: the names of its constants.
  std::vector<std::string> enumerators;
  std::size_t handle = 0;  // the parser's cursor of it
};

class StatementReader;

class TranslationUnit {
 public:
  TranslationUnit();
  ~TranslationUnit();
  TranslationUnit(const TranslationUnit&) = delete;
  TranslationUnit& operator=(const TranslationUnit&) = delete;

  // Parses source, the text of the file at path (which need not exist:
  // the parser takes the text as the file's), with "-x c" and the parser
  // arguments in order; headers are read from the disk. On
  // failure writes the parser's errors, one "FILE:LINE:COL: error: ..."
  // line each, and returns false. libclang parses on the calling thread
  // when LIBCLANG_NOTHREADS=1 is in the environment, as each program's
  // main sets it (make_plan.h).
  bool parse(const std::string& path, const std::vector<std::string>& parserArgs, const std::string& source,
             std::ostream& errors);

  // Every file the parse read besides the main file, each once, in the
  // order first read (after a successful parse).
  std::vector<std::string> includedFiles() const;

  // In the order of the file, the headers' items where they are included.
  const std::vector<TopItem>& items() const { return items_; }

  // The functions a function definition's body calls (with repeats), and
  // the functions and global variables it names.
  const std::vector<const Decl*>& callees(const TopItem& function) const;
  std::vector<const Decl*> uses(const TopItem& function) const;

  // The tokens of the last definition of a function-like macro of that
  // name (headers included), one blank apart: "MAX ( a , b ) ( ( a ) > ( b
  // ) ? ( a ) : ( b ) )"; "" when there is none.
  std::string macroTokens(const std::string& name) const;

  // The statements of a function definition's body, one tree at a time.
  StatementReader body(const TopItem& function);

  // The parts of the main file the preprocessor skipped (the branches of
  // #if, #ifdef, #elif and #else that were not taken), in file order, each
  // from the '#' of the directive that opens it.
  const std::vector<Range>& skipped() const { return skipped_; }

  struct Parsed;

 private:
  std::unique_ptr<Parsed> parsed_;
  std::vector<TopItem> items_;
  std::vector<Range> skipped_;
};

// Builds the tree of each statement of a body when it is asked for; a
// statement's tree lives until the next one is read.
class StatementReader {
 public:
  explicit StatementReader(TranslationUnit::Parsed& parsed, std::size_t function);
  ~StatementReader();
  StatementReader(StatementReader&&) noexcept;

  std::size_t size() const;
  const Node& statement(std::size_t i);

  struct Builder;

 private:
  std::unique_ptr<Builder> builder_;
};

}  // namespace cfront
