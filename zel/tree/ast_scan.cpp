// The template scanner of the tree interface.
//
// ast_scan matches a tree against a template written as text, for example
// "#( 10 %1:36 #( %2:18 . . ) )": a pound sign and parentheses around a root
// and its children, a decimal node type, a period for any node, and
// "%N:" in front of a type or a period to store that node in the N-th label
// argument. The template is parsed into a small tree of _scanast records,
// matched, and freed.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <zel/tree/ast.h>

namespace {

enum ScanToken { END = 0, LPAREN = 1, RPAREN = 2, PERCENT = 3, INT = 4, COLON = 5, POUND = 6, PERIOD = 7 };

const char* const scan_token_tbl[] = {"<end-of-string>", "LPAREN", "RPAREN", "PERCENT",
                                      "INT",             "COLON",  "POUND",  "PERIOD"};

const char* scan_token_str(int token) {
  if (token < 0 || token > PERIOD) return "<invalid-token>";
  return scan_token_tbl[token];
}

struct _scanast {
  _scanast* right = nullptr;
  _scanast* down = nullptr;
  int token = 0;  // node type; 0 matches any node
  int label = 0;  // 1 and up; 0 when unlabelled
};

// Longest number a template may hold: a node type fits an int.
constexpr int MAX_NUMBER_DIGITS = 9;

struct stringlexer {
  int c;
  const char* input;
  const char* p;
  char text[MAX_NUMBER_DIGITS + 1];
};

struct stringparser {
  int token;
  stringlexer* lexer;
  int num_labels;
};

class Scanner {
 public:
  Scanner(PCCTS_AST& owner, const char* templ) : owner_(owner) {
    lexer_.input = lexer_.p = templ;
    lexer_.c = *lexer_.p;
    lexer_.text[0] = '\0';
    parser_.lexer = &lexer_;
    parser_.num_labels = 0;
    parser_.token = gettok();
  }
  ~Scanner() { freeTree(root_); }

  _scanast* parse() {
    if (parser_.token != POUND) owner_.panic("bad tree in scan()");
    root_ = parseTree();
    match(END);
    return root_;
  }
  int maxLabel() const { return maxLabel_; }

 private:
  void advance() { lexer_.c = *lexer_.p ? *++lexer_.p : '\0'; }

  int gettok() {
    while (lexer_.c == ' ' || lexer_.c == '\t' || lexer_.c == '\n' || lexer_.c == '\r') advance();
    lexer_.text[0] = '\0';
    if (lexer_.c == '\0') return END;
    if (lexer_.c >= '0' && lexer_.c <= '9') {
      int n = 0;
      while (lexer_.c >= '0' && lexer_.c <= '9') {
        if (n == MAX_NUMBER_DIGITS) owner_.panic("scan: out of memory");
        lexer_.text[n++] = static_cast<char>(lexer_.c);
        advance();
      }
      lexer_.text[n] = '\0';
      return INT;
    }
    int token = END;
    switch (lexer_.c) {
      case '(': token = LPAREN; break;
      case ')': token = RPAREN; break;
      case '%': token = PERCENT; break;
      case ':': token = COLON; break;
      case '#': token = POUND; break;
      case '.': token = PERIOD; break;
      default: {
        char message[40];
        std::snprintf(message, sizeof message, "invalid char in scan: '%c'", lexer_.c);
        owner_.panic(message);
      }
    }
    advance();
    return token;
  }

  void match(int token) {
    if (parser_.token != token) {
      char message[80];
      std::snprintf(message, sizeof message, "mismatch token in scan(): %s",
                    scan_token_str(parser_.token));
      owner_.panic(message);
    }
    parser_.token = gettok();
  }

  _scanast* newNode() {
    _scanast* node = new _scanast;
    return node;
  }

  // tree: POUND LPAREN element element* RPAREN
  _scanast* parseTree() {
    match(POUND);
    match(LPAREN);
    _scanast* root = parseElement();
    _scanast* last = nullptr;
    while (parser_.token != RPAREN) {
      _scanast* child = parseElement();
      if (last)
        last->right = child;
      else
        root->down = child;
      last = child;
    }
    match(RPAREN);
    return root;
  }

  // element: tree | INT | PERIOD | PERCENT INT COLON (INT | PERIOD)
  _scanast* parseElement() {
    if (parser_.token == POUND) return parseTree();
    int label = 0;
    if (parser_.token == PERCENT) {
      match(PERCENT);
      label = std::atoi(lexer_.text);
      match(INT);
      if (label == 0) owner_.panic("%%0 is an invalid label");
      if (parser_.token != COLON) match(COLON);
      parser_.token = gettok();
      if (parser_.token == POUND) owner_.panic("can only label tokens");
      ++parser_.num_labels;
      if (label > maxLabel_) maxLabel_ = label;
    }
    _scanast* node = newNode();
    node->label = label;
    if (parser_.token == INT) {
      node->token = std::atoi(lexer_.text);
      match(INT);
    } else {
      match(PERIOD);
    }
    return node;
  }

  static void freeTree(_scanast* node) {
    while (node) {
      _scanast* next = node->right;
      freeTree(node->down);
      delete node;
      node = next;
    }
  }

  PCCTS_AST& owner_;
  stringlexer lexer_;
  stringparser parser_;
  _scanast* root_ = nullptr;
  int maxLabel_ = 0;
};

int scanmatch(PCCTS_AST& owner, _scanast* u, PCCTS_AST* t, PCCTS_AST*** labels, int* stored) {
  for (; u; u = u->right, t = t->right()) {
    if (!t) return 0;
    if (u->token != 0 && u->token != t->type()) return 0;
    if (u->label) {
      if (!labels) owner.panic("label found in template, but no array of labels");
      *labels[u->label - 1] = t;
      ++*stored;
    }
    if (u->down) {
      if (!t->down() || !scanmatch(owner, u->down, t->down(), labels, stored)) return 0;
    }
  }
  return 1;
}

}  // namespace

int PCCTS_AST::ast_scan(const char* templ, ...) {
  Scanner scanner(*this, templ ? templ : "");
  _scanast* tree = scanner.parse();
  std::vector<PCCTS_AST**> labels(scanner.maxLabel());
  va_list args;
  va_start(args, templ);
  for (PCCTS_AST**& label : labels) {
    label = va_arg(args, PCCTS_AST**);
    *label = nullptr;
  }
  va_end(args);
  int stored = 0;
  scanmatch(*this, tree, this, labels.empty() ? nullptr : labels.data(), &stored);
  return stored;
}
