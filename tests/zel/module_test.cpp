// The module driver: reading a whole input, bindings and return bindings,
// writing the output, and the messages that end the process.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <zel/module/module.h>
#include "process_helpers.h"

namespace {

using zeltest::AttrList;
using zeltest::attrList;
using zeltest::readFile;
using zeltest::writeFile;

// Type codes of a chain of top-level trees.
std::vector<int> chainTypes(ZEL* chain) {
  std::vector<int> types;
  // Follows the sibling links only, so children of a tree do not appear. In the expected lists 8
  // stands for CALL_T, 10 for ASSGN_T and 12 for LABEL_T.
  for (ZEL* t = chain; t; t = t->r()) types.push_back(t->type());
  return types;
}

std::string written(Module& m, ZEL* trees) {
  std::ostringstream out;
  // A stream passed to toText takes the place of the output file, so this also works for modules
  // made without file names.
  m.toText(trees, &out);
  return out.str();
}

std::string binding(const Module& m, const char* key) {
  const char* value = nullptr;
  // getBinding returns 0 and leaves value alone when the key is absent, so its result must be
  // tested before value is used.
  return m.getBinding(key, &value) ? value : "<absent>";
}

class ModuleFile : public zeltest::TempDirTest {};

TEST_F(ModuleFile, WholeFileReadAndWritten) {
  writeFile(path("in"),
            "[ ASSGN_T [ VAR_T [+ NAME_A = y +] ] ]\n"
            "[ BIND_T [+ GRAD_MAX = 4 +] [+ AD_PREFIX = p +] ]\n"
            "[ CALL_T ]\n"
            "[ LABEL_T ]\n");
  Module m(path("in").c_str(), path("out").c_str(), nullptr);
  ZEL* trees = m.fromText();
  // Four trees are in the file but three in the chain: the BIND_T tree is taken out and becomes
  // the module's bindings.
  EXPECT_EQ(chainTypes(trees), (std::vector<int>{10, 8, 12}));
  // 10 is the version when the bindings name none.
  EXPECT_EQ(m.getVersion(), 10);
  // The return bindings start out as a copy of the input's, so this replaces the 4 there and, in
  // the output, moves GRAD_MAX behind AD_PREFIX.
  m.setReturnBinding(GRAD_MAX, "9");
  m.setReturnBinding(AD_HEADER, "h.h");
  EXPECT_EQ(binding(m, GRAD_MAX), "4");  // the input bindings are not changed
  // A null stream sends the text to the output file named in the constructor.
  m.toText(trees, nullptr);
  // The bindings come from the return bindings and are written first, although they stood second
  // in the input.
  EXPECT_EQ(readFile(path("out")),
            "[ BIND_T [+ AD_PREFIX = p +] [+ GRAD_MAX = 9 +] [+ AD_HEADER = h.h +]  ] \n"
            "[ ASSGN_T [ VAR_T [+ NAME_A = y +]  ]  ] \n"
            "[ CALL_T  ] \n"
            "[ LABEL_T  ] \n");
}

TEST_F(ModuleFile, EmptyFileGivesOnlyTheEmptyBindingsLine) {
  // A file of blanks alone must act just like one without a single byte.
  for (const char* text : {"", " \n\t\n"}) {
    SCOPED_TRACE(testing::Message() << "input '" << text << "'");
    writeFile(path("in"), text);
    Module m(path("in").c_str(), path("out").c_str(), nullptr);
    EXPECT_EQ(m.fromText(), nullptr);
    EXPECT_EQ(m.getVersion(), 10);
    // Without bindings there is no iterator at all, so callers have to test for null before they
    // loop.
    EXPECT_EQ(m.initBindingIterator(), nullptr);
    // Even with no trees and no bindings the bindings line is written, so an output is never
    // without one.
    m.toText(nullptr, nullptr);
    EXPECT_EQ(readFile(path("out")), "[ BIND_T  ] \n");
  }
}

TEST_F(ModuleFile, ConstructorTruncatesTheOutput) {
  writeFile(path("in"), "[ CALL_T ]\n");
  writeFile(path("out"), "old contents\n");
  // Without an output mode argument the old contents go at construction, before anything is read
  // as trees or written.
  Module m(path("in").c_str(), path("out").c_str(), nullptr);
  EXPECT_EQ(readFile(path("out")), "");
  EXPECT_EQ(readFile(path("in")), "[ CALL_T ]\n");
}

TEST(ModuleRead, ChainKeepsFileOrderWhereverTheBindingsStand) {
  // The bindings stand first, in the middle and last, so that taking them out of the chain is
  // tried at its head, inside it and at its end.
  const char* const inputs[] = {
      "[ BIND_T [+ K = v +] ] [ CALL_T ] [ LABEL_T ] [ ASSGN_T ]",
      "[ CALL_T ] [ BIND_T [+ K = v +] ] [ LABEL_T ] [ ASSGN_T ]",
      "[ CALL_T ] [ LABEL_T ] [ ASSGN_T ] [ BIND_T [+ K = v +] ]",
  };
  for (const char* text : inputs) {
    SCOPED_TRACE(text);
    Module m(nullptr, nullptr, nullptr);
    std::istringstream in(text);
    ZEL* trees = m.readTrees(in);
    EXPECT_EQ(chainTypes(trees), (std::vector<int>{8, 12, 10}));
    EXPECT_EQ(binding(m, "K"), "v");
    // Wherever the bindings were read, they are written as the first line.
    EXPECT_EQ(written(m, trees),
              "[ BIND_T [+ K = v +]  ] \n[ CALL_T  ] \n[ LABEL_T  ] \n[ ASSGN_T  ] \n");
  }
}

TEST(ModuleRead, SecondBindingsTreeReplacesTheFirst) {
  Module m(nullptr, nullptr, nullptr);
  // The first bindings carry a version and the second do not, which shows whether anything of the
  // first survives.
  std::istringstream in(
      "[ BIND_T [+ AD_ZEL_VERSION = 13 +] [+ A = 1 +] ] [ CALL_T ] [ BIND_T [+ B = 2 +] ]");
  ZEL* trees = m.readTrees(in);
  EXPECT_EQ(chainTypes(trees), (std::vector<int>{8}));
  EXPECT_EQ(binding(m, "A"), "<absent>");
  EXPECT_EQ(binding(m, "B"), "2");
  // The version goes back to 10 instead of staying at the 13 of the replaced bindings, and the
  // output below has the one-line layout to match.
  EXPECT_EQ(m.getVersion(), 10);
  EXPECT_EQ(written(m, trees), "[ BIND_T [+ B = 2 +]  ] \n[ CALL_T  ] \n");
}

TEST(ModuleRead, TruncatedLastTreeIsDropped) {
  Module m(nullptr, nullptr, nullptr);
  // The last tree closes VAR_T but not ASSGN_T. Input that ends inside a tree costs only that tree
  // and is no fatal error, unlike a stray word at top level.
  std::istringstream in("[ CALL_T ] [ LABEL_T ]\n[ ASSGN_T [ VAR_T [+ NAME_A = y +] ]");
  ZEL* trees = m.readTrees(in);
  EXPECT_EQ(chainTypes(trees), (std::vector<int>{8, 12}));
}

TEST(ModuleRead, WithoutBindingsTreeOnlyWhatIsSetIsWritten) {
  Module m(nullptr, nullptr, nullptr);
  // AD_PREFIX is also a binding key, but here it is an attribute of an ordinary tree and must not
  // be taken for a binding.
  std::istringstream in("[ CALL_T [+ AD_PREFIX = p +] ]");
  ZEL* trees = m.readTrees(in);
  for (const char* key : {AD_PREFIX, AD_ZEL_VERSION, GRAD_MAX}) EXPECT_EQ(binding(m, key), "<absent>");
  EXPECT_EQ(m.getVersion(), 10);
  m.setReturnBinding(AD_HEADER, "h");
  // Setting a return binding needs no BIND_T tree in the input, and nothing is added beside the
  // key that was set.
  EXPECT_EQ(written(m, trees), "[ BIND_T [+ AD_HEADER = h +]  ] \n[ CALL_T [+ AD_PREFIX = p +]  ] \n");
}

TEST(ModuleRead, VersionSelectsTheLayout) {
  struct Case {
    const char* value;
    int version;
    const char* text;
  };
  // The layout changes between 12 and 13: from 13 on, line breaks follow the attributes and
  // precede the children. The version is the number at the start of the value, so "14x" counts as
  // 14 and "abc" as 0, while the value itself is written back unchanged.
  const Case cases[] = {
      {"13", 13,
       "[ BIND_T [+ AD_ZEL_VERSION = 13 +] \n ] \n"
       "[ ASSGN_T \n[ VAR_T [+ NAME_A = y +] \n ]  ] \n"},
      {"14x", 14,
       "[ BIND_T [+ AD_ZEL_VERSION = 14x +] \n ] \n"
       "[ ASSGN_T \n[ VAR_T [+ NAME_A = y +] \n ]  ] \n"},
      {"12", 12,
       "[ BIND_T [+ AD_ZEL_VERSION = 12 +]  ] \n"
       "[ ASSGN_T [ VAR_T [+ NAME_A = y +]  ]  ] \n"},
      {"abc", 0,
       "[ BIND_T [+ AD_ZEL_VERSION = abc +]  ] \n"
       "[ ASSGN_T [ VAR_T [+ NAME_A = y +]  ]  ] \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Module m(nullptr, nullptr, nullptr);
    // The bindings come before the tree here, and the same value must select the layout for both
    // of them.
    std::istringstream in(std::string("[ BIND_T [+ AD_ZEL_VERSION = ") + c.value +
                          " +] ]\n[ ASSGN_T [ VAR_T [+ NAME_A = y +] ] ]\n");
    ZEL* trees = m.readTrees(in);
    EXPECT_EQ(m.getVersion(), c.version);
    EXPECT_EQ(written(m, trees), c.text);
  }
}

TEST(ModuleRead, EveryNodeIsACopyOfThePrototype) {
  int hookTarget = 0;
  // The prototype carries a pointer to a local variable as its hook, an address that no node could
  // have except by copying it.
  ZEL prototype(0, &hookTarget);
  Module m(nullptr, nullptr, &prototype);
  std::istringstream in("[ ASSGN_T [ VAR_T ] ]");
  ZEL* tree = m.readTrees(in);
  ASSERT_NE(tree, nullptr);
  ASSERT_NE(tree->d(), nullptr);
  EXPECT_EQ(tree->getHook(), &hookTarget);
  // The child is checked as well as the top node, since nodes at every depth have to come from the
  // prototype.
  EXPECT_EQ(tree->d()->getHook(), &hookTarget);
  EXPECT_EQ(tree->d()->type(), VAR_T);
}

TEST(ModuleBindings, KeySetAgainIsWrittenOnceAfterTheOthers) {
  Module m(nullptr, nullptr, nullptr);
  std::istringstream in("[ BIND_T [+ GRAD_MAX = 4 +] [+ GRAD_INLINE = 1 +] [+ AD_PREFIX = p +] ]");
  m.readTrees(in);
  // Setting a key again removes the old entry and adds the new one at the end. GRAD_MAX starts
  // first and ends behind AD_PREFIX. AD_HEADER is set to "a", then to "b" after AD_INIT_FUNC, so
  // it comes last and only once.
  m.setReturnBinding(AD_HEADER, "a");
  m.setReturnBinding(GRAD_MAX, "8");
  m.setReturnBinding(AD_INIT_FUNC, "i");
  m.setReturnBinding(AD_HEADER, "b");
  EXPECT_EQ(attrList(m.getReturnBindingNode()),
            (AttrList{{"GRAD_INLINE", "1"}, {"AD_PREFIX", "p"}, {"GRAD_MAX", "8"},
                      {"AD_INIT_FUNC", "i"}, {"AD_HEADER", "b"}}));
  // The input bindings keep their order and the value 4, so the two sets share no attributes.
  EXPECT_EQ(attrList(m.getBindingNode()),
            (AttrList{{"GRAD_MAX", "4"}, {"GRAD_INLINE", "1"}, {"AD_PREFIX", "p"}}));
}

TEST(ModuleBindings, Operations) {
  Module m(nullptr, nullptr, nullptr);
  EXPECT_EQ(m.initBindingIterator(), nullptr);
  EXPECT_EQ(m.initReturnBindingIterator(), nullptr);
  // A value that is neither null nor a likely result shows that a failed lookup does not write
  // through the pointer.
  const char* value = "untouched";
  EXPECT_EQ(m.getBinding("K", &value), 0);
  EXPECT_EQ(m.getReturnBinding("K", &value), 0);
  EXPECT_STREQ(value, "untouched");

  m.setBinding("K", "1");
  // The first append to an absent key just sets it. The separator goes in only between values,
  // which gives "x,y" and not ",x,y".
  m.appendBinding("L", "x", ',');
  m.appendBinding("L", "y", ',');
  m.appendReturnBinding("R", "a", ';');
  m.appendReturnBinding("R", "b", ';');
  EXPECT_EQ(attrList(m.getBindingNode()), (AttrList{{"K", "1"}, {"L", "x,y"}}));
  EXPECT_EQ(attrList(m.getReturnBindingNode()), (AttrList{{"R", "a;b"}}));
  EXPECT_EQ(m.getReturnBinding("R", &value), 1);
  EXPECT_STREQ(value, "a;b");

  ContainerIterator* it = m.initBindingIterator();
  ASSERT_NE(it, nullptr);
  std::vector<std::string> keys;
  // Two casts are needed: the first looks at the iterator's current object without moving, the
  // second names its class. The ++ in the loop head does the moving, and its result is not used.
  for (; static_cast<int>(*it); (*it)++) keys.push_back(static_cast<Attr*>(static_cast<Object*>(*it))->name());
  // The iterator belongs to the caller, while the attributes it showed stay with the module.
  delete it;
  EXPECT_EQ(keys, (std::vector<std::string>{"K", "L"}));

  // Clearing one set must not touch the other, so "R" is still found until the return bindings are
  // cleared themselves.
  m.clearBindings();
  EXPECT_EQ(m.getBinding("K", &value), 0);
  EXPECT_EQ(m.getReturnBinding("R", &value), 1);
  m.clearReturnBindings();
  EXPECT_EQ(m.getReturnBinding("R", &value), 0);
}

TEST(ModuleBindings, ReplacedReturnBindingNodeIsLeftAlone) {
  Module m(nullptr, nullptr, nullptr);
  // Asking for the node before any return binding is set already gives the one that later settings
  // fill, as the "A" found in it below shows.
  ZEL* previous = m.getReturnBindingNode();
  m.setReturnBinding("A", "1");
  // This node is on the stack and ends before m does, so the module must not delete a node that
  // was handed to it.
  ZEL replacement(BIND_T);
  m.setReturnBindingNode(&replacement);
  m.setReturnBinding("B", "2");
  EXPECT_EQ(m.getReturnBindingNode(), &replacement);
  // The earlier node is still readable and holds only "A". From the replacement on, settings go to
  // the new node and nothing is carried over.
  EXPECT_EQ(attrList(previous), (AttrList{{"A", "1"}}));
  EXPECT_EQ(written(m, nullptr), "[ BIND_T [+ B = 2 +]  ] \n");
}

// A replaced output keeps its bytes until they are written over, and ends
// holding what was written: the whole text, or nothing when nothing was.
TEST_F(ModuleFile, ReplacedOutputEndsHoldingWhatWasWritten) {
  // The old text is longer than the new one, so bytes left over at the end would show.
  const std::string old = "[ BIND_T [+ GRAD_MAX = 4 +]  ] \n[ LABEL_T  ] \n[ LABEL_T  ] \n[ LABEL_T  ] \n";
  writeFile(path("in"), "[ CALL_T ]\n");
  writeFile(path("out"), old);
  {
    Module m(path("in").c_str(), path("out").c_str(), nullptr, Module::OutputMode::Replace);
    // In Replace mode opening leaves the old bytes in place, unlike the default mode, which
    // empties the file at once.
    EXPECT_EQ(readFile(path("out")), old);
    m.toText(m.fromText(), nullptr);
    // Read while the module still exists: toText itself completes the output, without waiting for
    // the destructor.
    EXPECT_EQ(readFile(path("out")), "[ BIND_T  ] \n[ CALL_T  ] \n");
  }
  EXPECT_EQ(readFile(path("out")), "[ BIND_T  ] \n[ CALL_T  ] \n");
  { Module unused(path("in").c_str(), path("out").c_str(), nullptr, Module::OutputMode::Replace); }
  // A module that is destroyed without having written anything leaves an empty file, not the old
  // contents.
  EXPECT_EQ(readFile(path("out")), "");
}

// The other files of the folder: a finished or failed run leaves no
// temporary file beside its output.
std::vector<std::string> folderEntries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  // A directory is listed in no fixed order, so the names are sorted to be comparable with a fixed
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

mode_t permissions(const std::string& file) {
  // Zeroed so that a failed stat gives 0, which matches none of the expected permissions.
  struct stat st {};
  ::stat(file.c_str(), &st);
  // The mask drops the file type and keeps the permission bits together with the set-id and sticky
  // bits.
  return st.st_mode & 07777;
}

// Runs a module that replaces out through the streaming calls, checking
// between them that out still holds before; returns what it holds after.
std::string replaceThroughStreaming(const std::string& in, const std::string& out, const std::string& before) {
  Module m(in.c_str(), out.c_str(), nullptr, Module::OutputMode::Replace);
  // scanInput finds where each tree lies, and parseTree builds a tree only when its span's turn
  // comes. The callers pass an input with one tree, so beginOutput runs once.
  for (const Module::TreeSpan& span : m.scanInput()) {
    m.beginOutput();
    m.writeTree(m.parseTree(span));
    // The 3 MB force real writes to disk before the check below. With a short text the old bytes
    // might be intact only because nothing had been written yet.
    m.writeText(std::string(3 << 20, ' ') + "\n");  // past the pieces gathered in memory
    EXPECT_TRUE(readFile(out) == before) << "the old output was written over";
  }
  m.finishOutput();
  // Read before m is destroyed, so it is finishOutput that has to put the new output in place.
  return readFile(out);
}

// Two runs that write one output at once leave one run's whole output: the
// new output is made beside the old and takes its place at the end.
TEST_F(ModuleFile, ReplacedOutputKeepsItsOldBytesUntilTheNewOnesTakeItsPlace) {
  const std::string old = "[ BIND_T [+ GRAD_MAX = 4 +]  ] \n[ LABEL_T  ] \n";
  writeFile(path("in"), "[ CALL_T ]\n");
  writeFile(path("out"), old);
  ::chmod(path("out").c_str(), 0640);
  // Compared inside EXPECT_TRUE so that a failure does not print megabytes of blanks.
  EXPECT_TRUE(replaceThroughStreaming(path("in"), path("out"), old) ==
              "[ BIND_T  ] \n[ CALL_T  ] \n" + std::string(3 << 20, ' ') + "\n");
  // 0640 was set on the old file, so a replacement that only took a new file's permissions would
  // show.
  EXPECT_EQ(permissions(path("out")), 0640u) << "the replaced file's permissions are kept";
  EXPECT_EQ(folderEntries(dir_), (std::vector<std::string>{"in", "out"}));
}

TEST_F(ModuleFile, NewOutputHasThePermissionsOfANewFile) {
  writeFile(path("in"), "[ CALL_T ]\n");
  for (mode_t mask : {022, 077}) {
    SCOPED_TRACE(mask);
    // Removed in each round, since an existing file would hand its permissions on to its
    // replacement.
    std::filesystem::remove(path("out"));
    // The mask belongs to the whole process, so the previous one is put back before anything is
    // checked and later tests are not affected.
    mode_t previous = ::umask(mask);
    { Module m(path("in").c_str(), path("out").c_str(), nullptr, Module::OutputMode::Replace); }
    ::umask(previous);
    // The result is that of an ordinary new file: 0666 becomes 0644 under the mask 022 and 0600
    // under 077.
    EXPECT_EQ(permissions(path("out")), 0666u & ~mask);
    EXPECT_EQ(readFile(path("out")), "");
  }
}

// What is not a regular file of its own is written directly: a link stays a
// link (a symbolic one, or a hard one), a pipe gets the output as it comes.
TEST_F(ModuleFile, OutputsThatAreNotARegularFileOfTheirOwnAreWrittenDirectly) {
  writeFile(path("in"), "[ CALL_T ]\n");
  const std::string expected = "[ BIND_T  ] \n[ CALL_T  ] \n";
  // The module ends with the lambda, so the output is closed on return. The pipe's reader depends
  // on that to see the end of its input.
  auto replace = [&](const std::string& out) {
    Module m(path("in").c_str(), out.c_str(), nullptr, Module::OutputMode::Replace);
    m.toText(m.fromText(), nullptr);
  };
  writeFile(path("target"), "[ BIND_T  ] \n[ LABEL_T  ] \n[ LABEL_T  ] \n");
  // The link holds a relative name, which is resolved from the link's own folder and so reaches
  // the target beside it.
  std::filesystem::create_symlink("target", path("symbolic"));
  replace(path("symbolic"));
  // Moving a new file onto this name would have turned the link into a regular file and left the
  // target with its old text.
  EXPECT_TRUE(std::filesystem::is_symlink(path("symbolic")));
  EXPECT_EQ(readFile(path("target")), expected);

  // Emptied first, so that the expected text can only come from the run through the hard link.
  writeFile(path("target"), "");
  std::filesystem::create_hard_link(path("target"), path("hard"));
  replace(path("hard"));
  // Read through the other name. Had the output been a new file moved to "hard", the two names
  // would have parted and this one would still be empty.
  EXPECT_EQ(readFile(path("target")), expected);

  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  std::string piped;
  // Opening a pipe waits until the other end is opened too, so reading and writing need separate
  // threads.
  std::thread reader([&] { piped = readFile(path("pipe")); });
  replace(path("pipe"));
  // The join must come before piped is read, because the other thread fills it.
  reader.join();
  EXPECT_EQ(piped, expected);

  // A device has to be written in place too. There is no text to compare, so this asks only that
  // the run completes.
  replace("/dev/null");
  // Exactly the names made above: none of the four outputs left a temporary file.
  EXPECT_EQ(folderEntries(dir_), (std::vector<std::string>{"hard", "in", "pipe", "symbolic", "target"}));
}

class ModuleDeathTest : public zeltest::TempDirTest {};

// A failure or a signal while the new output is written beside the old one
// leaves the output empty and no temporary file.
TEST_F(ModuleDeathTest, FailureWhileWritingEmptiesTheOutputAndLeavesNothingBeside) {
  writeFile(path("in"), "[ CALL_T ]\n");
  writeFile(path("out"), "[ BIND_T  ] \n[ LABEL_T  ] \n");
  expectExit(
      [&] {
        Module m(path("in").c_str(), path("out").c_str(), nullptr, Module::OutputMode::Replace);
        m.scanInput();
        m.beginOutput();
        // Enough text to go past what is gathered in memory, so that part of the new output is
        // already on disk when the failure comes.
        m.writeText(std::string(3 << 20, ' '));
        // The base class's process ends the program with status 1 and serves here as a failure in
        // the middle of writing.
        m.process(nullptr);
      },
      1);
  EXPECT_EQ(readFile(path("out")), "");
  // Beside the input and the output only the files child.err and child.out may be there.
  EXPECT_EQ(folderEntries(dir_), (std::vector<std::string>{"child.err", "child.out", "in", "out"}));
  // Run in a child process of its own. The expected end is death by the signal itself, so any
  // cleanup must still let the signal take effect and may not turn it into a normal exit.
  EXPECT_EXIT(
      {
        Module m(path("in").c_str(), path("out").c_str(), nullptr, Module::OutputMode::Replace);
        m.scanInput();
        m.beginOutput();
        m.writeText(std::string(3 << 20, ' '));
        std::raise(SIGTERM);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_EQ(readFile(path("out")), "");
  EXPECT_EQ(folderEntries(dir_), (std::vector<std::string>{"child.err", "child.out", "in", "out"}));
}

// From the opening on, a failure empties a replaced output.
TEST_F(ModuleDeathTest, FailureEmptiesAReplacedOutputBeforeAnythingIsWritten) {
  writeFile(path("in"), "[ CALL_T ]\n");
  writeFile(path("out"), "[ BIND_T  ] \n[ LABEL_T  ] \n");
  zeltest::ProcessOutput o = expectExit(
      [&] {
        Module m(path("in").c_str(), path("out").c_str(), nullptr, Module::OutputMode::Replace);
        // The input is read in full and then process fails, so no byte of new output exists at the
        // time of the failure.
        m.process(m.fromText());
      },
      1);
  EXPECT_EQ(o.err, "Module Error: the \"process\" method not defined!\n");
  EXPECT_EQ(readFile(path("out")), "");
}

// So does a termination, a hang-up or an interrupt, which still ends the
// process; once the output is finished they find it alone.
TEST_F(ModuleDeathTest, SignalEmptiesAReplacedOutputAndStillEndsTheProcess) {
  writeFile(path("in"), "[ CALL_T ]\n");
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    // Filled again for each signal, so that an empty file afterwards is the work of this round's
    // signal.
    writeFile(path("out"), "[ BIND_T  ] \n[ LABEL_T  ] \n");
    EXPECT_EXIT(
        {
          Module m(path("in").c_str(), path("out").c_str(), nullptr, Module::OutputMode::Replace);
          std::raise(signal);
        },
        ::testing::KilledBySignal(signal), "");
    EXPECT_EQ(readFile(path("out")), "");
  }
  // Here the signal comes after toText has finished the output, so the cleanup must no longer
  // apply and the new text stays.
  EXPECT_EXIT(
      {
        Module m(path("in").c_str(), path("out").c_str(), nullptr, Module::OutputMode::Replace);
        m.toText(m.fromText(), nullptr);
        std::raise(SIGTERM);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_EQ(readFile(path("out")), "[ BIND_T  ] \n[ CALL_T  ] \n");
}

TEST_F(ModuleDeathTest, UnreadableInputStopsBeforeTheOutputIsMade) {
  const std::string out = path("out");
  // A missing path cannot be opened at all. A directory can be opened for reading but gives no
  // bytes, so it needs a check of its own to end in the same message.
  for (const std::string& in : {path("missing"), dir_}) {
    SCOPED_TRACE(in);
    zeltest::ProcessOutput o =
        expectExit([&] { Module m(in.c_str(), out.c_str(), nullptr); }, 1);
    EXPECT_EQ(o.out, "Module error: cannot open " + in + " for reading");
    EXPECT_EQ(o.err, "");
    // The input is checked before the output is opened, so a mistyped input name neither creates
    // nor empties a file.
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

TEST_F(ModuleDeathTest, UnwritableOutput) {
  writeFile(path("in"), "[ CALL_T ]\n");
  // The parent folders do not exist either, so opening cannot create the file.
  const std::string out = path("no/such/dir");
  zeltest::ProcessOutput o =
      expectExit([&] { Module m(path("in").c_str(), out.c_str(), nullptr); }, 1);
  EXPECT_EQ(o.out, "Module error: cannot open " + out + " for writing");
  EXPECT_EQ(o.err, "");
}

TEST_F(ModuleDeathTest, OutputThatIsTheInputIsRefusedWithoutTruncating) {
  writeFile(path("in"), "[ CALL_T ]\n");
  const std::string in = path("in");
  // A different spelling of the same file: comparing the two names as text would not notice it.
  const std::string sameViaOtherName = dir_ + "/./in";
  zeltest::ProcessOutput o =
      expectExit([&] { Module m(in.c_str(), sameViaOtherName.c_str(), nullptr); }, 1);
  EXPECT_EQ(o.out, "Module error: cannot write " + sameViaOtherName + ": it is the input file\n");
  // The contents are intact, so the check comes before the step that empties the output.
  EXPECT_EQ(readFile(in), "[ CALL_T ]\n");
}

TEST_F(ModuleDeathTest, FromTextNeedsBothFiles) {
  // The text is malformed on purpose. Reading it would end in another message on standard error,
  // which tells the order of the two checks apart.
  writeFile(path("in"), "not a tree\n");
  zeltest::ProcessOutput noInput = expectExit(
      [&] {
        // The constructor accepts a null name, and the lack of a file is reported only when
        // fromText needs it.
        Module m(nullptr, path("out").c_str(), nullptr);
        m.fromText();
      },
      1);
  EXPECT_EQ(noInput.out, "Module error: no input file given\n");
  EXPECT_EQ(noInput.err, "");
  // The missing output is found before the (malformed) input is read.
  zeltest::ProcessOutput noOutput = expectExit(
      [&] {
        Module m(path("in").c_str(), nullptr, nullptr);
        m.fromText();
      },
      1);
  EXPECT_EQ(noOutput.out, "Output file not specified!!\n");
  EXPECT_EQ(noOutput.err, "");
}

TEST_F(ModuleDeathTest, ToTextWithoutAnyStream) {
  zeltest::ProcessOutput o = expectExit(
      [] {
        Module m(nullptr, nullptr, nullptr);
        // Neither a stream is passed nor an output file named, so there is nowhere for the text to
        // go.
        m.toText(nullptr, nullptr);
      },
      1);
  EXPECT_EQ(o.out, "Output file not specified!!\n");
  EXPECT_EQ(o.err, "");
}

TEST_F(ModuleDeathTest, DefaultProcess) {
  zeltest::ProcessOutput o = expectExit(
      [] {
        Module m(nullptr, nullptr, nullptr);
        m.process(nullptr);
      },
      1);
  EXPECT_EQ(o.out, "");
  // This message goes to standard error, unlike those about missing files above, which go to
  // standard output.
  EXPECT_EQ(o.err, "Module Error: the \"process\" method not defined!\n");
}

TEST_F(ModuleDeathTest, TopLevelWordMustOpenANode) {
  // The first text starts with a bare word. The second has one closing bracket too many after a
  // complete tree, and reading must stop there even though a good tree follows.
  for (const char* text : {"CALL_T ]", "[ CALL_T ] ] [ LABEL_T ]"}) {
    SCOPED_TRACE(text);
    zeltest::ProcessOutput o = expectExit(
        [&] {
          Module m(nullptr, nullptr, nullptr);
          std::istringstream in(text);
          m.readTrees(in);
        },
        1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "Error: incorrect ZEL text format\n");
  }
}

}  // namespace
