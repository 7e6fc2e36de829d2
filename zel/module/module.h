// The base class of a tool-chain stage.
//
// A Module opens its input and output files, reads every top-level tree of
// the input (the last BIND_T tree becomes the bindings, and a copy of it the
// initial return bindings), lets the stage process the other trees, and
// writes the return bindings followed by the processed trees. It also keeps
// the declared types and hands out generated variables and constants.
#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include <zel/object/list.h>
#include <zel/tree/node.h>
#include <zel/tree/top_level_scan.h>
#include <zel/module/types.h>
#include <zel/module/var_list.h>

extern const char* const AD_ZEL_VERSION;
extern const char* const AD_PREFIX;
extern const char* const AD_DERIV_ORDER;
extern const char* const AD_GENERATE_MPI;
extern const char* const GRAD_INLINE;
extern const char* const GRAD_MAX;
extern const char* const GRAD_CALL_PARAMS;
extern const char* const GRAD_MAX_ARITY;
extern const char* const GRAD_NO_OPTIMIZE;
extern const char* const AD_HEADER;
extern const char* const AD_INIT_FUNC;
extern const char* const AD_FINAL_FUNC;
extern const char* const AD_NO_INVARIANTS;
extern const char* const AD_BANNER;
extern const char* const AD_INIT_FUNC_ARGS;
extern const char* const AD_POINTER_DERIV;

// Version of the text form assumed until the bindings name one.
constexpr int DEFAULT_ZEL_VERSION = 10;

class ChunkedOutput;
namespace zel {
class InputText;
class InputStream;
class GuardedOutput;
class OutputFile;
class ThreadTeam;
}  // namespace zel

class Module {
 public:
  // What opening the output does to a file that is there already. Truncate
  // empties it at once. Replace leaves it as it is while the new output is
  // written beside it, and renames that into place when the output is
  // finished (or the module ends); outputs that cannot take that way are
  // written directly (zel/module/output_guard.h). A failure from the opening on
  // empties it. Either way the file ends holding exactly what was written,
  // or nothing after a failure. OUTPUT "-" is standard output, written
  // directly in either mode and never emptied.
  enum class OutputMode { Truncate, Replace };

  Module(const char* inputName, const char* outputName, ZEL* prototype,
         OutputMode outputMode = OutputMode::Truncate);
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;
  virtual ~Module();

  virtual ZEL* process(ZEL* trees);
  ZEL* fromText();
  // Reads every top-level tree of in; fromText does this on the input file.
  ZEL* readTrees(std::istream& in);
  void toText(ZEL* trees, std::ostream* out);
  ZEL* text2ZEL();
  int getVersion() const { return version_; }

  // Streaming, for inputs of any size: the input is read whole and every
  // tree checked once, then the trees are parsed, processed and written one
  // at a time, so that only the text and the trees in hand take memory.
  using TreeSpan = zel::TreeSpan;
  // Reads and checks the whole input, with the reader's checks and errors;
  // takes the bindings of the last BIND_T tree as readTrees does, and
  // returns the places of the other complete trees in file order. With a
  // team of more than one thread a large input is checked in parts side by
  // side, with the same result and the same first error.
  const std::vector<TreeSpan>& scanInput();
  const std::vector<TreeSpan>& scanInput(zel::ThreadTeam& team);
  // Parses the tree at span; several threads may parse at once.
  ZEL* parseTree(const TreeSpan& span) const;
  // Parses the tree at span for the only time: the memory of its text goes
  // (the part of it in whole large pages), so that a long statement is not
  // held twice, as text and as tree. Several threads may parse spans at
  // once, each its own.
  ZEL* parseTreeOnce(const TreeSpan& span);
  // Writes the return bindings. From here on (a replaced output: from its
  // opening on) a failure empties the output.
  void beginOutput();
  // Appends the text of tree and a newline to out, as toText writes it.
  void treeText(ZEL* tree, std::string& out) const;
  void writeText(const std::string& text);
  // Writes tree and a newline straight to the output.
  void writeTree(ZEL* tree);
  // Flushes the output; a write that failed on the way is reported here.
  void finishOutput();

  // Where the tree the input ends in starts (its opening "["), when the
  // input ends inside it: scanInput leaves that tree out. NO_CUT_OFF when
  // the last tree is whole.
  static constexpr size_t NO_CUT_OFF = zel::NO_CUT_OFF;
  size_t cutOffTreeAt() const { return cutOff_; }
  // Sets key to value in the bindings as if the input's bindings tree held
  // it; after scanInput, which takes that tree.
  void overrideBinding(const char* key, const char* value);

  int getBinding(const char* key, const char** value) const;
  int getReturnBinding(const char* key, const char** value) const;
  void setBinding(const char* key, const char* value);
  void setReturnBinding(const char* key, const char* value);
  void appendBinding(const char* key, const char* value, char separator);
  void appendReturnBinding(const char* key, const char* value, char separator);
  void clearBindings();
  void clearReturnBindings();
  ContainerIterator* initBindingIterator();
  ContainerIterator* initReturnBindingIterator();
  void setReturnBindingNode(ZEL* node) { returnBindings_ = node; }
  ZEL* getReturnBindingNode() { return returnBindings_; }
  ZEL* getBindingNode() { return bindings_; }

  // Types and declarations.
  ZELString& getNextGlobalCount();
  void declareType(const char* name, int scope, int type, const char* shape);
  void declareGlobalConstant(const char* name, const char* typeName, const char* value);
  void declareGlobalConstant(const char* name, int type, const char* value);
  void declareGlobalVar(const char* name, const char* typeName, const char* value);
  void declareGlobalVar(const char* name, int type, const char* shape, const char* value);
  void declareDerivativeObject(const char* name, const char* typeName);
  void declareDerivativeObject(const char* name, int type, const char* shape);
  ZELTypeSystem& types() { return typeSystem_; }
  // Declares every type of other in this module too, without return bindings.
  void copyTypes(const Module& other);

  // Generated variables and constants.
  ZEL* getVar(const char* name, const char* typeName);
  ZEL* getVar(int number, const char* typeName);
  ZELString& getNextLocalCount();
  int buildVarList(ZELString& out);
  void clearVarList();
  // Makes getVar record into list (the module's own list when null), so
  // that each generated tree can keep the names of its own temporaries.
  void useVarList(VarList* list) { vars_ = list ? list : &ownVars_; }
  // Records a generated name in the variable list without making a node.
  void recordVar(const char* name);
  // The name getVar(number, typeName) gives its variable, recorded as getVar
  // records it, for a caller that needs the name alone.
  std::string newVarName(int number, const char* typeName);
  void parseVarName(ZEL* var, ZELString& text, int& number);
  ZEL* getConst(const char* text);
  ZEL* getConst(int value);
  ZEL* getConst(double value);
  const char* getPrefix();
  int getDerivOrder() const;

 private:
  void takeBindings(ZEL* tree);
  std::istream& inputStream();
  // Puts the output in place; a failure to do so ends the run.
  void finishFile();
  [[noreturn]] void cannotWriteOutput();
  void requireType(const char* typeName);
  std::string implicitTypeName();

  int inputFd_ = -1;
  std::unique_ptr<zel::InputStream> inputBuffer_;  // for the readers that take a stream,
  std::unique_ptr<std::istream> input_;            // made when one is first needed
  std::unique_ptr<zel::GuardedOutput> target_;  // OUTPUT "-": standard output, written directly
  zel::OutputFile* output_ = nullptr;            // target_'s file
  size_t cutOff_ = NO_CUT_OFF;
  int version_ = DEFAULT_ZEL_VERSION;
  ZEL* prototype_;
  ZEL* bindings_;
  ZEL* returnBindings_;
  VarList ownVars_;
  VarList* vars_ = &ownVars_;  // where getVar records the names it makes
  std::string prefix_;
  int globalCount_ = 0;
  int localCount_ = 0;
  ZELTypeSystem typeSystem_;
  ZEL* sharedConsts_[3] = {};  // 0.0, 1.0 and -1.0, made once on the heap
  std::unique_ptr<ChunkedOutput> chunks_;    // from beginOutput to finishOutput:
  std::unique_ptr<std::ostream> streamed_;   // the output, gathered in large pieces
  std::unique_ptr<zel::InputText> text_;  // the whole input, once scanInput has read it
  std::vector<TreeSpan> spans_;    // its trees other than BIND_T
};
