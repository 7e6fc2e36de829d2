// Tests of the plan file (cfront/plan_file.h) and of c2zel --plan.
//
// Round trip: the plan of every golden case of c2zel that succeeds (with its
// options) and of the C chain's kernels, in forward and in reverse mode,
// reads back equal, field by field, to the plan made, and c2zel --plan
// writes exactly those bytes without
// changing STATEMENTS.zel, whose bindings carry the plan's key. Refusal: a small
// plan's file cut at every length, each byte of it changed and another
// version are all refused with their reason; so are damaged contents behind
// a checksum made to match (the reader's own checks, not the checksum, must
// hold then), without a crash or a read past the end. The key reads back as
// it was written, and its hash tells another source or other options apart.
// The statements' texts are not in the file (only their number is, with
// where each one's C statement begins).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "c2zel/options.h"
#include "cfront/chain_bindings.h"
#include "cfront/make_plan.h"
#include "cfront/plan_file.h"

namespace {

// A file that can't be opened gives an empty string, not a failure. A case without an args file
// therefore has no options, and the tests that compare two written files first assert that the
// runs ended with status 0.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

void expectSamePlan(const cfront::Plan& a, const cfront::Plan& b, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(a.sourcePath, b.sourcePath);
  EXPECT_EQ(a.source, b.source);
  EXPECT_EQ(a.preamble, b.preamble);
  EXPECT_EQ(a.configuration, b.configuration);
  // The statements' texts are not kept, only their number and places.
  EXPECT_EQ(a.statements.size(), b.statements.size());
  EXPECT_EQ(a.statementOffsets, b.statementOffsets);
  ASSERT_EQ(a.functions.size(), b.functions.size());
  for (std::size_t i = 0; i < a.functions.size(); ++i) {
    const cfront::Function& f = a.functions[i];
    const cfront::Function& g = b.functions[i];
    EXPECT_EQ(f.name, g.name);
    EXPECT_EQ(f.returnsDouble, g.returnsDouble);
    EXPECT_EQ(f.reverse, g.reverse);
    EXPECT_EQ(f.header, g.header);
    EXPECT_EQ(f.bodyBegin, g.bodyBegin);
    EXPECT_EQ(f.bodyEnd, g.bodyEnd);
    ASSERT_EQ(f.edits.size(), g.edits.size());
    for (std::size_t e = 0; e < f.edits.size(); ++e) {
      EXPECT_EQ(f.edits[e].begin, g.edits[e].begin);
      EXPECT_EQ(f.edits[e].end, g.edits[e].end);
      ASSERT_EQ(f.edits[e].pieces.size(), g.edits[e].pieces.size());
      for (std::size_t p = 0; p < f.edits[e].pieces.size(); ++p) {
        const cfront::Piece& x = f.edits[e].pieces[p];
        const cfront::Piece& y = g.edits[e].pieces[p];
        EXPECT_EQ(x.kind, y.kind);
        EXPECT_EQ(x.text, y.text);
        EXPECT_EQ(x.statement, y.statement);
      }
    }
    ASSERT_EQ(f.names.size(), g.names.size());
    for (auto x = f.names.begin(), y = g.names.begin(); x != f.names.end(); ++x, ++y) {
      EXPECT_EQ(x->first, y->first);
      EXPECT_EQ(x->second.value, y->second.value);
      EXPECT_EQ(x->second.deriv, y->second.deriv);
    }
  }
}

// Decodes bytes, checks that they were made for key and, when usable, gives
// the plan the source back.
bool decoded(const std::string& bytes, const cfront::PlanKey& key, const cfront::Plan& made, cfront::Plan& plan,
             std::string& reason) {
  cfront::PlanKey back;
  if (!cfront::decodePlan(bytes, plan, back, reason)) return false;
  EXPECT_EQ(back.sourceHash, key.sourceHash);
  EXPECT_EQ(back.options.functions, key.options.functions);
  EXPECT_EQ(back.options.parserArgs, key.options.parserArgs);
  plan.sourcePath = made.sourcePath;
  plan.source = made.source;
  return true;
}

struct Source {
  std::string name;
  std::string path;
  std::vector<std::string> args;  // c2zel's options
};

// Empty lines are dropped, as the golden-case test does with the same args files, so both hand
// c2zel the same words.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(line);
  return out;
}

// The golden cases of c2zel that give statements, and the kernels.
std::vector<Source> sources() {
  std::vector<Source> out;
  for (const char* name : {"arrays_and_options", "calls_and_intrinsics", "straight_line"}) {
    const std::string dir = std::string(C2ZEL_CASES_DIR) + "/" + name;
    out.push_back(Source{name, dir + "/source.c", lines(readFile(dir + "/args"))});
  }
  out.push_back(Source{"kernels", CCHAIN_KERNELS, {}});
  out.push_back(Source{"kernels_one_function", CCHAIN_KERNELS, {"--function", "rk4_step", "-DUNUSED=1"}});
  // Reverse mode: its functions' flag and its Reverse pieces, one with the
  // ways back of calls.
  out.push_back(Source{"kernels_reverse", CCHAIN_KERNELS,
                       {"--reverse", "--function", "rotate2", "--function", "norm3_hypot", "--function",
                        "rk4_step"}});
  return out;
}

c2zel::Options optionsOf(const Source& s, const std::string& output) {
  std::vector<std::string> words = {"c2zel", s.path, output};
  words.insert(words.end(), s.args.begin(), s.args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(&w[0]);
  c2zel::Options options;
  EXPECT_EQ(c2zel::parseOptions(static_cast<int>(argv.size()), argv.data(), options), c2zel::Request::Run);
  return options;
}

// A temporary folder that lives as long as the object: the destructor removes it with whatever the
// runs left there. Tests declare one inside their loop to start each source with an empty folder.
class Folder {
 public:
  Folder() {
    // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the X's
    // in place.
    char pattern[] = "/tmp/c2zel_plan_file_XXXXXX";
    if (mkdtemp(pattern)) path_ = pattern;
  }
  ~Folder() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  std::string file(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Gives the exit status, or -1 when the shell did not exit normally, so that such an end can't
// pass for the status 1 that the failing runs are checked for.
int run(const std::string& command) {
  int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(PlanFile, EveryPlanReadsBackAsItWasMade) {
  for (const Source& s : sources()) {
    Folder folder;
    const c2zel::Options options = optionsOf(s, folder.file("out.zel"));
    cfront::Plan made;
    std::ostringstream errors;
    ASSERT_TRUE(cfront::makePlan(s.path, options.front, made, errors)) << s.name << ": " << errors.str();
    EXPECT_FALSE(made.statements.empty()) << s.name;
    // The key is made from the source text the plan holds and from the front options it was made
    // with. The output path isn't part of it.
    const cfront::PlanKey key{cfront::sourceHash(made.source), options.front};
    const std::string bytes = cfront::encodePlan(made, key);
    cfront::Plan back;
    std::string reason;
    ASSERT_TRUE(decoded(bytes, key, made, back, reason)) << s.name << ": " << reason;
    expectSamePlan(back, made, s.name);
  }
}

TEST(PlanFile, C2zelWritesThePlanAndTheSameStatements) {
  for (const Source& s : sources()) {
    Folder folder;
    std::string args;
    for (const std::string& a : s.args) args += " '" + a + "'";
    const std::string c2zel = std::string("'") + C2ZEL_BINARY + "' '" + s.path + "' ";
    ASSERT_EQ(run(c2zel + "'" + folder.file("without.zel") + "'" + args), 0) << s.name;
    ASSERT_EQ(run(c2zel + "'" + folder.file("with.zel") + "'" + args + " --plan '" + folder.file("plan") + "'"), 0)
        << s.name;
    EXPECT_EQ(readFile(folder.file("with.zel")), readFile(folder.file("without.zel"))) << s.name;
    ASSERT_EQ(run(c2zel + "'" + folder.file("joined.zel") + "'" + args + " '--plan=" + folder.file("joined") + "'"),
              0);
    EXPECT_EQ(readFile(folder.file("joined")), readFile(folder.file("plan"))) << s.name;

    const c2zel::Options options = optionsOf(s, folder.file("out.zel"));
    cfront::Plan made;
    std::ostringstream errors;
    ASSERT_TRUE(cfront::makePlan(s.path, options.front, made, errors)) << errors.str();
    const cfront::PlanKey key{cfront::sourceHash(made.source), options.front};
    EXPECT_EQ(readFile(folder.file("plan")), cfront::encodePlan(made, key)) << s.name;
    const std::string binding =
        std::string("[+ ") + cfront::PLAN_KEY_BINDING + " = " + cfront::planKeyHash(key) + " +]";
    EXPECT_NE(readFile(folder.file("with.zel")).find(binding), std::string::npos) << s.name;
    cfront::Plan back;
    cfront::PlanKey backKey;
    std::string reason;
    ASSERT_TRUE(cfront::readPlanFile(folder.file("plan"), back, backKey, reason)) << reason;
    EXPECT_EQ(cfront::planKeyHash(backKey), cfront::planKeyHash(key)) << s.name;
  }
}

// The first run fails on a syntax error, the second has a good source but a plan path in a folder
// that doesn't exist. Both use the same out.zel, so its absence at the end covers the two of them.
TEST(PlanFile, AFailedRunWritesNoPlan) {
  Folder folder;
  writeFile(folder.file("bad.c"), "double f(double x) { return x +; }\n");
  EXPECT_EQ(run(std::string("'") + C2ZEL_BINARY + "' '" + folder.file("bad.c") + "' '" + folder.file("out.zel") +
                "' --plan '" + folder.file("plan") + "' 2> /dev/null"),
            1);
  // access gives 0 when the file exists, so a nonzero result means that it was not written.
  EXPECT_NE(access(folder.file("plan").c_str(), F_OK), 0);
  EXPECT_NE(access(folder.file("out.zel").c_str(), F_OK), 0);
  // A plan that cannot be written stops the run before STATEMENTS.zel.
  writeFile(folder.file("good.c"), "double f(double x) { return x * x; }\n");
  EXPECT_EQ(run(std::string("'") + C2ZEL_BINARY + "' '" + folder.file("good.c") + "' '" + folder.file("out.zel") +
                "' --plan '" + folder.file("no/such/folder/plan") + "' 2> '" + folder.file("stderr") + "'"),
            1);
  EXPECT_EQ(readFile(folder.file("stderr")),
            "c2zel: cannot write " + folder.file("no/such/folder/plan") + ": No such file or directory\n");
  EXPECT_NE(access(folder.file("out.zel").c_str(), F_OK), 0);
}

// Both files are made new and renamed into place: another hard link to an
// old file keeps the old bytes, and a new file has the mode the umask
// leaves of 0666. A plan already written is taken back when the statements
// cannot be written.
TEST(PlanFile, TheFilesAreReplacedByNewOnes) {
  Folder folder;
  writeFile(folder.file("good.c"), "double f(double x) { return x * x; }\n");
  const std::string c2zel = "cd '" + folder.file("") + "' && umask 022 && '" + C2ZEL_BINARY + "' good.c ";
  ASSERT_EQ(run(c2zel + "fresh.zel --plan fresh.plan"), 0);
  for (const char* name : {"fresh.zel", "fresh.plan"}) {
    struct stat made;
    ASSERT_EQ(stat(folder.file(name).c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, 0644u) << name;
  }
  for (const char* name : {"out.zel", "plan"}) {
    writeFile(folder.file(name), "old bytes\n");
    ASSERT_EQ(link(folder.file(name).c_str(), (folder.file(name) + ".link").c_str()), 0);
  }
  ASSERT_EQ(run(c2zel + "out.zel --plan plan"), 0);
  EXPECT_EQ(readFile(folder.file("out.zel")), readFile(folder.file("fresh.zel")));
  EXPECT_EQ(readFile(folder.file("plan")), readFile(folder.file("fresh.plan")));
  EXPECT_EQ(readFile(folder.file("out.zel.link")), "old bytes\n");
  EXPECT_EQ(readFile(folder.file("plan.link")), "old bytes\n");

  EXPECT_EQ(run(c2zel + "no/such/folder/out.zel --plan new.plan 2> stderr"), 1);
  EXPECT_EQ(readFile(folder.file("stderr")), "c2zel: cannot write no/such/folder/out.zel: No such file or directory\n");
  EXPECT_NE(access(folder.file("new.plan").c_str(), F_OK), 0);
}

// The runs start inside the folder so that f.c and ./f.c differ as text but name one file;
// comparing the words of the command line would not notice it. The messages show both paths as
// they were given.
TEST(PlanFile, NoFileOfTheRunIsWrittenOverAnother) {
  Folder folder;
  const std::string source = "double f(double x) { return x * x; }\n";
  writeFile(folder.file("f.c"), source);
  const std::string c2zel = std::string("'") + C2ZEL_BINARY + "' ";
  // The source by another path, as the output.
  EXPECT_EQ(run("cd '" + folder.file("") + "' && " + c2zel + "f.c ./f.c 2> stderr"), 1);
  EXPECT_EQ(readFile(folder.file("stderr")), "c2zel: the output ./f.c is the input f.c itself\n");
  EXPECT_EQ(run("cd '" + folder.file("") + "' && " + c2zel + "f.c out.zel --plan ./f.c 2> stderr"), 1);
  EXPECT_EQ(readFile(folder.file("stderr")), "c2zel: the plan file ./f.c is the input f.c itself\n");
  // Checked after both runs: if the output or the plan were opened for writing before the
  // comparison of the files, the source would be cut to nothing by now.
  EXPECT_EQ(readFile(folder.file("f.c")), source);
  EXPECT_NE(access(folder.file("out.zel").c_str(), F_OK), 0);
}

// An output or a plan file that is a pipe gets the bytes through it and
// stays a pipe, even when the run fails after writing it.
TEST(PlanFile, APipeIsWrittenThroughAndNeverRemoved) {
  Folder folder;
  writeFile(folder.file("good.c"), "double f(double x) { return x * x; }\n");
  ASSERT_EQ(mkfifo(folder.file("pipe").c_str(), 0600), 0);
  // Both ends held here, so that c2zel's open does not wait; a pipe
  // replaced by a file would leave this one empty.
  const int pipe = open(folder.file("pipe").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(pipe, 0);
  const std::string c2zel = std::string("'") + C2ZEL_BINARY + "' '" + folder.file("good.c") + "' ";
  EXPECT_EQ(run(c2zel + "'" + folder.file("out.zel") + "' --plan '" + folder.file("plan") + "'"), 0);
  EXPECT_EQ(run(c2zel + "'" + folder.file("pipe") + "'"), 0);
  std::string got(1 << 16, '\0');
  got.resize(static_cast<std::size_t>(std::max<ssize_t>(read(pipe, &got[0], got.size()), 0)));
  EXPECT_EQ(got, readFile(folder.file("out.zel")));
  // The plan goes into the pipe, then STATEMENTS.zel cannot be written.
  EXPECT_EQ(run(c2zel + "'" + folder.file("no/such/folder/out.zel") + "' --plan '" + folder.file("pipe") +
                "' 2> /dev/null"),
            1);
  got.assign(1 << 16, '\0');
  got.resize(static_cast<std::size_t>(std::max<ssize_t>(read(pipe, &got[0], got.size()), 0)));
  EXPECT_EQ(got, readFile(folder.file("plan")));
  close(pipe);
  struct stat info {};
  ASSERT_EQ(lstat(folder.file("pipe").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A small plan with every kind of field.
struct Small {
  cfront::Plan plan;
  cfront::PlanKey key;
  // Encoded once by smallPlan. A later change to plan or key doesn't reach these bytes, so a test
  // that alters the plan has to encode it again.
  std::string bytes;
};

Small smallPlan() {
  Small s;
  s.plan.preamble = "#include <math.h>\n";
  s.plan.configuration = "#define _GNU_SOURCE 1\n";
  cfront::Function f;
  f.name = "f";
  f.returnsDouble = true;
  f.header = "double f_d(double x, const double *d_x, double *d_return)";
  f.bodyBegin = 2;
  f.bodyEnd = 30;
  cfront::Edit top;
  top.begin = top.end = 3;
  top.pieces.push_back(cfront::Piece{cfront::Piece::Kind::Text, "double d_x_[1];", 0});
  cfront::Edit assign;
  assign.begin = 5;
  assign.end = 12;
  assign.pieces.push_back(cfront::Piece{cfront::Piece::Kind::Block, "", 0});
  assign.pieces.push_back(cfront::Piece{cfront::Piece::Kind::Text, " ", 0});
  assign.pieces.push_back(cfront::Piece{cfront::Piece::Kind::Block, "", 1});
  f.edits = {top, assign};
  f.names["x"] = cfront::ActiveRef{"x", "d_x"};
  f.names["a[i]"] = cfront::ActiveRef{"a[i]", "(d_a + (i) * ad_GRAD_MAX)"};
  s.plan.functions.push_back(f);
  s.plan.statements = {"[ STMTS_T ]", "[ STMTS_T [ ASSGN_T ] ]"};
  s.plan.statementOffsets = {5, 9};
  s.key.sourceHash = cfront::sourceHash("double f(double x) { return x; }\n");
  s.key.options.functions = {"f"};
  s.key.options.parserArgs = {"-Iinc", "-DN=2"};
  s.bytes = cfront::encodePlan(s.plan, s.key);
  return s;
}

// FNV-1a over the little-endian 64-bit words of the bytes (the last one
// filled up with zero bytes), then over their count.
std::uint64_t wordChecksum(const std::string& bytes, std::size_t size) {
  // Worked out here apart from the library, so that a change of the file's checksum shows up as a
  // failed comparison in the small plan's test.
  std::string padded = bytes.substr(0, size);
  // Rounds up to whole words: 14 bytes become 16, while 16 stay 16.
  padded.resize((size + 7) / 8 * 8, '\0');
  std::uint64_t hash = 14695981039346656037ull;
  for (std::size_t at = 0; at < padded.size(); at += 8) {
    std::uint64_t word = 0;
    // Goes from the last byte of the word to the first, so the first ends up lowest on any
    // machine: 01 02 and six zeros give 0x0201. The cast keeps a byte of 0x80 or more from being
    // sign-extended over the rest of the word.
    for (int i = 7; i >= 0; --i) word = word << 8 | static_cast<unsigned char>(padded[at + i]);
    hash = (hash ^ word) * 1099511628211ull;
  }
  // The count tells apart contents that differ just in trailing zero bytes, which the padding
  // would otherwise make equal.
  return (hash ^ size) * 1099511628211ull;
}

// The bytes with their last eight replaced by a checksum that matches the
// rest, as a file damaged before its checksum was made would have.
std::string resealed(std::string bytes) {
  // Shorter bytes have no room for a checksum and come back as they are; without this the
  // subtraction below would wrap round.
  if (bytes.size() < 8) return bytes;
  std::uint64_t sum = wordChecksum(bytes, bytes.size() - 8);
  for (std::size_t i = 0; i < 8; ++i) bytes[bytes.size() - 8 + i] = static_cast<char>((sum >> (8 * i)) & 0xff);
  return bytes;
}

TEST(PlanFile, TheSmallPlanReadsBackAndStartsWithItsFormat) {
  Small s = smallPlan();
  EXPECT_EQ(s.bytes.compare(0, 14, "cfront-plan 4\n"), 0);
  cfront::Plan back;
  cfront::PlanKey key;
  std::string reason;
  ASSERT_TRUE(cfront::decodePlan(s.bytes, back, key, reason)) << reason;
  expectSamePlan(back, s.plan, "small");
  EXPECT_EQ(resealed(s.bytes), s.bytes) << "the checksum is that of the bytes before it";
}

TEST(PlanFile, ACutOffFileIsRefusedAtEveryLength) {
  Small s = smallPlan();
  for (std::size_t n = 0; n < s.bytes.size(); ++n) {
    cfront::Plan back;
    cfront::PlanKey key;
    std::string reason;
    EXPECT_FALSE(cfront::decodePlan(s.bytes.substr(0, n), back, key, reason)) << n;
    EXPECT_FALSE(reason.empty());
    EXPECT_TRUE(back.functions.empty() && back.statements.empty() && back.preamble.empty());
    // Cut inside, with a checksum that matches what is left (at size - 8
    // that is the whole file again).
    if (n >= 14 && n + 8 != s.bytes.size()) {
      EXPECT_FALSE(cfront::decodePlan(resealed(s.bytes.substr(0, n) + "12345678"), back, key, reason)) << n;
    }
  }
}

TEST(PlanFile, EveryChangedByteIsRefused) {
  Small s = smallPlan();
  for (std::size_t i = 0; i < s.bytes.size(); ++i) {
    std::string bytes = s.bytes;
    bytes[i] = static_cast<char>(bytes[i] ^ 0x41);
    cfront::Plan back;
    cfront::PlanKey key;
    std::string reason;
    EXPECT_FALSE(cfront::decodePlan(bytes, back, key, reason)) << i;
  }
  cfront::Plan back;
  cfront::PlanKey key;
  std::string reason;
  EXPECT_FALSE(cfront::decodePlan(s.bytes + "x", back, key, reason));
}

TEST(PlanFile, DamageBehindAMatchingChecksumNeverCrashes) {
  Small s = smallPlan();
  for (std::size_t i = 14; i + 8 < s.bytes.size(); ++i) {
    for (unsigned char value : {0x00, 0x01, 0x7f, 0xff}) {
      std::string bytes = s.bytes;
      bytes[i] = static_cast<char>(value);
      cfront::Plan back;
      cfront::PlanKey key;
      std::string reason;
      if (!cfront::decodePlan(resealed(bytes), back, key, reason)) {
        EXPECT_FALSE(reason.empty());
      }
    }
  }
  // The first count (of the functions given, after the hash's 1 + 16
  // bytes) made 2^63, and then a number of more than 64 bits.
  const std::size_t at = 14 + 17;
  ASSERT_EQ(s.bytes[at], '\x01');
  cfront::Plan back;
  cfront::PlanKey key;
  std::string reason;
  const std::string huge = s.bytes.substr(0, at) + std::string(9, '\x80') + '\x01' + s.bytes.substr(at + 1);
  EXPECT_FALSE(cfront::decodePlan(resealed(huge), back, key, reason));
  EXPECT_EQ(reason, "it holds a wrong count");
  const std::string tooLarge = s.bytes.substr(0, at) + std::string(10, '\x80') + '\x01' + s.bytes.substr(at + 1);
  EXPECT_FALSE(cfront::decodePlan(resealed(tooLarge), back, key, reason));
  EXPECT_EQ(reason, "it holds a number too large");
}

TEST(PlanFile, ContentsThatCannotBeAPlanAreRefused) {
  // Each plan below is encoded whole, checksum and all: the reader's own
  // checks refuse it.
  struct Case {
    const char* name;
    void (*spoil)(cfront::Plan&);
  };
  const Case cases[] = {
      {"block of a missing statement", [](cfront::Plan& p) { p.functions[0].edits[1].pieces[2].statement = 2; }},
      {"blocks out of order",
       [](cfront::Plan& p) { std::swap(p.functions[0].edits[1].pieces[0], p.functions[0].edits[1].pieces[2]); }},
      {"a statement no block names", [](cfront::Plan& p) { p.statements.push_back("[ STMTS_T ]"); }},
      {"edits out of order", [](cfront::Plan& p) { std::swap(p.functions[0].edits[0], p.functions[0].edits[1]); }},
      {"edit past the body", [](cfront::Plan& p) { p.functions[0].edits[1].end = 30; }},
      {"empty body", [](cfront::Plan& p) { p.functions[0].bodyEnd = p.functions[0].bodyBegin; }},
  };
  for (const Case& c : cases) {
    Small s = smallPlan();
    c.spoil(s.plan);
    cfront::Plan back;
    cfront::PlanKey key;
    std::string reason;
    EXPECT_FALSE(cfront::decodePlan(cfront::encodePlan(s.plan, s.key), back, key, reason)) << c.name;
  }
}

TEST(PlanFile, AnotherVersionIsRefused) {
  Small s = smallPlan();
  cfront::Plan back;
  cfront::PlanKey key;
  std::string reason;
  std::string version = s.bytes;
  version[12] = '2';
  EXPECT_FALSE(cfront::decodePlan(resealed(version), back, key, reason));
  EXPECT_EQ(reason, "it is of another version");
  EXPECT_FALSE(cfront::decodePlan("[ BIND_T ]\n", back, key, reason));
  EXPECT_EQ(reason, "it is not a plan file");
}

TEST(PlanFile, TheKeyReadsBackAndItsHashTellsAnotherSourceOrOptionsApart) {
  Small s = smallPlan();
  cfront::Plan back;
  cfront::PlanKey key;
  std::string reason;
  ASSERT_TRUE(cfront::decodePlan(s.bytes, back, key, reason)) << reason;
  EXPECT_EQ(key.sourceHash, s.key.sourceHash);
  EXPECT_EQ(key.options.functions, s.key.options.functions);
  EXPECT_EQ(key.options.parserArgs, s.key.options.parserArgs);
  EXPECT_EQ(cfront::planKeyHash(key), cfront::planKeyHash(s.key));

  cfront::PlanKey other = s.key;
  other.sourceHash = cfront::sourceHash("double f(double x) { return 2 * x; }\n");
  EXPECT_NE(cfront::planKeyHash(other), cfront::planKeyHash(s.key));
  const std::vector<cfront::Options> options = {
      {{}, {"-Iinc", "-DN=2"}},          // every function
      {{"f", "g"}, {"-Iinc", "-DN=2"}},  // one more
      {{"f"}, {"-DN=2", "-Iinc"}},       // the same arguments in another order
      {{"f"}, {"-Iinc", "-DN=3"}},
      {{"f"}, {"-Iinc"}},
      {{"f", "-Iinc"}, {"-DN=2"}},       // the same items, split otherwise
  };
  for (const cfront::Options& o : options) {
    other = s.key;
    other.options = o;
    EXPECT_NE(cfront::planKeyHash(other), cfront::planKeyHash(s.key));
  }
  // The inputs and outputs of a function are part of the key, and read
  // back with it; a function without them keys as before.
  cfront::PlanKey lists = s.key;
  lists.options.functions = {"f", "g"};
  cfront::PlanKey withLists = lists;
  withLists.options.activity["f"].independentsGiven = true;
  withLists.options.activity["f"].independents = {"x", "y"};
  cfront::PlanKey outputsOnly = lists;
  outputsOnly.options.activity["f"].dependentsGiven = true;
  outputsOnly.options.activity["f"].dependents = {"x", "y"};
  EXPECT_NE(cfront::planKeyHash(withLists), cfront::planKeyHash(lists));
  EXPECT_NE(cfront::planKeyHash(outputsOnly), cfront::planKeyHash(withLists));
  cfront::PlanKey emptyLists = lists;
  emptyLists.options.activity["g"];
  EXPECT_EQ(cfront::planKeyHash(emptyLists), cfront::planKeyHash(lists));
  for (const cfront::PlanKey& k : {withLists, outputsOnly}) {
    ASSERT_TRUE(cfront::decodePlan(cfront::encodePlan(s.plan, k), back, key, reason)) << reason;
    EXPECT_EQ(key.options.functions, k.options.functions);
    EXPECT_EQ(key.options.activity.at("f").independents, k.options.activity.at("f").independents);
    EXPECT_EQ(key.options.activity.at("f").dependents, k.options.activity.at("f").dependents);
    EXPECT_EQ(cfront::planKeyHash(key), cfront::planKeyHash(k));
  }
  // The hash of the key as the file holds it: the source's hash as a
  // string of 16 bytes, then two empty lists.
  const cfront::PlanKey plain{"a9e60b66382aafd9", {}};
  EXPECT_EQ(cfront::planKeyHash(plain), cfront::sourceHash("\x10" "a9e60b66382aafd9" + std::string(2, '\0')));
}

TEST(PlanFile, AFileThatCannotBeReadIsNotUsable) {
  Small s = smallPlan();
  cfront::Plan back;
  cfront::PlanKey key;
  std::string reason;
  EXPECT_FALSE(cfront::readPlanFile("/nonexistent/plan", back, key, reason));
  EXPECT_EQ(reason, "it cannot be read");
  Folder folder;
  std::string problem;
  ASSERT_TRUE(cfront::writePlanFile(folder.file("plan"), s.plan, s.key, problem)) << problem;
  EXPECT_EQ(readFile(folder.file("plan")), s.bytes);
  EXPECT_TRUE(cfront::readPlanFile(folder.file("plan"), back, key, reason)) << reason;
}

}  // namespace
