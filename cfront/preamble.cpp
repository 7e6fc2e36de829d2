// Writing the preamble (preamble.h).
#include "cfront/preamble.h"

#include <algorithm>
#include <cstddef>
#include <unordered_set>

#include "cfront/c_text.h"
#include "cfront/chain_failure.h"
#include "cfront/struct_activity.h"

namespace cfront {
namespace {

struct Item {
  std::size_t begin = 0, end = 0;
  std::string text;
};

// The entities the preamble declares or copies, each once.
class DeclSet {
 public:
  bool insert(const Decl* d) { return seen_.insert(d).second; }
  bool contains(const Decl* d) const { return seen_.count(d) != 0; }

 private:
  std::unordered_set<const Decl*> seen_;
};

struct Needs {
  DeclSet functions;
  DeclSet globals;
};

void noteUses(const TranslationUnit& unit, const TopItem& function, Needs& needs) {
  for (const Decl* d : unit.uses(function)) {
    if (d->kind == Decl::Kind::Function) needs.functions.insert(d);
    if (d->kind == Decl::Kind::Variable) needs.globals.insert(d);
  }
}

}  // namespace

std::string makePreamble(const TranslationUnit& unit, FilePlan& file, const std::vector<std::string>& parserArgs,
                         const std::vector<Function>& functions) {
  const std::string& src = file.source;
  Needs needs;
  for (const Decl* f : file.passiveCallees) needs.functions.insert(f);
  for (const Decl* g : file.globalsUsed) needs.globals.insert(g);

  std::vector<const TopItem*> mainItems;
  for (const TopItem& c : unit.items())
    if (c.fromMainFile) mainItems.push_back(&c);

  // Static functions copied whole need what their bodies use; follow that
  // to the end (each function once).
  DeclSet copied;
  for (bool grew = true; grew;) {
    grew = false;
    for (const TopItem* c : mainItems) {
      if (c->kind != TopItem::Kind::Function || !c->isDefinition) continue;
      if (c->storage != Storage::Static) continue;
      if (!needs.functions.contains(c->decl) || !copied.insert(c->decl)) continue;
      noteUses(unit, *c, needs);
      grew = true;
    }
  }

  auto inBodies = [&](std::size_t offset) {
    for (const Function& f : functions)
      if (offset >= f.bodyBegin && offset < f.bodyEnd) return true;
    return false;
  };

  std::vector<Item> items;
  for (const TopItem* c : mainItems) {
    Range s = c->range;
    if (inBodies(s.begin)) continue;
    Item item;
    item.begin = s.begin;
    item.end = s.end;
    switch (c->kind) {
      case TopItem::Kind::Include:
      case TopItem::Kind::MacroDefinition:
        item.begin = directiveStart(src, s.begin);
        item.end = logicalLineEnd(src, s.end > 0 ? s.end - 1 : 0);
        item.text = src.substr(item.begin, item.end - item.begin);
        if (item.text.empty() || item.text.back() != '\n') item.text += '\n';
        break;
      case TopItem::Kind::Typedef:
      case TopItem::Kind::Struct:
      case TopItem::Kind::Union:
      case TopItem::Kind::Enum: {
        std::size_t past = pastSemicolon(src, s.end);
        if (past != std::string::npos) item.end = past;
        item.text = src.substr(item.begin, item.end - item.begin);
        if (item.text.back() != ';') item.text += ';';
        item.text += '\n';
        break;
      }
      case TopItem::Kind::Variable: {
        if (!needs.globals.contains(c->decl)) continue;
        if (c->storage == Storage::Static || c->storage == Storage::Extern) {
          std::size_t past = pastSemicolon(src, s.end);
          if (past != std::string::npos) item.end = past;
          item.text = src.substr(item.begin, item.end - item.begin);
          if (item.text.back() != ';') item.text += ';';
          item.text += '\n';
        } else {
          item.text = "extern " + c->declarator + ";\n";
        }
        break;
      }
      case TopItem::Kind::Function: {
        if (!needs.functions.contains(c->decl)) continue;
        bool definition = c->isDefinition;
        if (definition && c->storage == Storage::Static) {
          item.text = src.substr(s.begin, s.end - s.begin) + "\n";
        } else {
          std::size_t end = definition ? c->body.begin : s.end;
          item.text = oneLine(src, s.begin, end) + ";\n";
        }
        break;
      }
      default:
        continue;
    }
    items.push_back(std::move(item));
  }
  // #undef K between two #define K keeps the second from redefining the
  // first: each is copied where it stands. Every F_d follows the preamble,
  // so a body that names K before an #undef K would read the last K.
  for (const Undef& undef : undefDirectives(src)) {
    const std::size_t at = undef.at;
    if (inBodies(at)) continue;
    for (const Function& f : functions)
      if (f.bodyEnd <= at && wordAt(src, f.bodyBegin, f.bodyEnd, undef.name) != std::string::npos)
        refuse(at, "an #undef of '" + undef.name + "', which the differentiated function '" + f.name +
                       "' reads before it, is not supported: every derivative function follows all the "
                       "directives of the file");
    Item item;
    item.begin = directiveStart(src, at);
    item.end = logicalLineEnd(src, at);
    item.text = src.substr(item.begin, item.end - item.begin);
    if (item.text.back() != '\n') item.text += '\n';
    items.push_back(std::move(item));
  }
  // Declarations inside others (the struct of a typedef) go with them;
  // two global variables of one declaration are copied once.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.begin != b.begin ? a.begin < b.begin : a.end > b.end;
  });
  std::string out;
  for (const std::string& arg : parserArgs) {
    if (arg.compare(0, 2, "-D") != 0) continue;
    std::string def = arg.substr(2);
    std::size_t eq = def.find('=');
    out += "#define " + (eq == std::string::npos ? def + " 1" : def.substr(0, eq) + " " + def.substr(eq + 1)) + "\n";
  }
  std::size_t coveredEnd = 0;
  bool any = false;
  for (const Item& item : items) {
    if (any && item.end <= coveredEnd && item.begin < coveredEnd) continue;
    out += item.text;
    coveredEnd = std::max(coveredEnd, item.end);
    any = true;
  }
  for (const Record* r : file.derivativeStructs) out += derivativeStructDefinition(file.derivPrefix, *r);
  for (const Function& f : functions) out += f.header + ";\n";
  return out;
}

}  // namespace cfront
