// Writing the preamble (preamble.h).
#include "cfront/preamble.h"

#include <algorithm>
#include <cctype>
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
  const TopItem* include = nullptr;  // an #include's item
  bool configures = false;           // a feature-test macro's #define
};

// Whether a macro's name is reserved, as the feature-test macros'
// (_GNU_SOURCE, __STDC_WANT_LIB_EXT1__) are: an underscore, then a capital
// letter or another underscore.
bool isReservedName(const std::string& name) {
  return name.size() > 1 && name[0] == '_' && (name[1] == '_' || std::isupper(static_cast<unsigned char>(name[1])));
}

// The entities the preamble declares or copies, each once.
class EntitySet {
 public:
  bool insert(const Decl* d) { return seen_.insert(d).second; }
  bool contains(const Decl* d) const { return seen_.count(d) != 0; }

 private:
  std::unordered_set<const Decl*, ByPlace> seen_;
};

struct Needs {
  EntitySet functions;
  EntitySet globals;
};

void noteUses(const TranslationUnit& unit, const TopItem& function, Needs& needs) {
  for (const Decl* d : unit.uses(function)) {
    if (d->kind == Decl::Kind::Function) needs.functions.insert(d);
    if (d->kind == Decl::Kind::Variable) needs.globals.insert(d);
  }
}

// Whether a header's item gives a symbol of external linkage to the file
// that includes it: a function with a body that is not static (nor a
// C99 inline definition), a variable that is not static or only extern.
bool definesExternally(const TopItem& c) {
  if (c.storage == Storage::Static) return false;
  if (c.kind == TopItem::Kind::Function) return c.isDefinition && !(c.isInline && c.storage == Storage::None);
  if (c.kind == TopItem::Kind::Variable) return c.storage == Storage::None || c.isDefinition;
  return false;
}

// The first of the items that declare or define what the words name (an
// enum by a constant too).
const TopItem* named(const std::vector<const TopItem*>& items, const std::unordered_set<std::string>& words) {
  for (const TopItem* c : items) {
    if (c->kind == TopItem::Kind::Include || c->kind == TopItem::Kind::MacroExpansion) continue;
    if (words.count(c->name)) return c;
    for (const std::string& e : c->enumerators)
      if (words.count(e)) return c;
  }
  return nullptr;
}

// The first item of the header read through the #include include that
// defines something of external linkage, and in items all of its items.
const TopItem* externalDefinition(const TranslationUnit& unit, const std::string& src, const TopItem& include,
                                  std::vector<const TopItem*>& items) {
  const std::size_t begin = directiveStart(src, include.range.begin);
  const std::size_t end = logicalLineEnd(src, include.range.begin);
  const TopItem* defined = nullptr;
  for (const TopItem& c : unit.items()) {
    if (c.fromMainFile || c.includedAt < begin || c.includedAt >= end) continue;
    items.push_back(&c);
    if (!defined && definesExternally(c)) defined = &c;
  }
  return defined;
}

}  // namespace

Preamble makePreamble(const TranslationUnit& unit, FilePlan& file, const std::vector<std::string>& parserArgs,
                      const std::vector<Function>& functions) {
  const std::string& src = file.source;
  Needs needs;
  for (const Decl* f : file.passiveCallees) needs.functions.insert(f);
  for (const Decl* g : file.globalsUsed) needs.globals.insert(g);

  std::vector<const TopItem*> mainItems;
  std::size_t firstInclude = std::string::npos;
  for (const TopItem& c : unit.items()) {
    if (!c.fromMainFile) continue;
    mainItems.push_back(&c);
    if (c.kind == TopItem::Kind::Include) firstInclude = std::min(firstInclude, c.range.begin);
  }

  // Static functions copied whole need what their bodies use; follow that
  // to the end (each function once).
  EntitySet copied;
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
        if (c->kind == TopItem::Kind::Include) item.include = c;
        item.configures = c->kind == TopItem::Kind::MacroDefinition && s.begin < firstInclude && isReservedName(c->name);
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
  // #include "lib.h"  whose header defines a function or a variable of
  // external linkage (a header of inline functions that SOURCE, defining
  // COMPILE_INLINE_STATIC first, has define them once for the program):
  // copied, OUTPUT.c would define them a second time beside SOURCE's
  // object. It is left out when the output names nothing of the header
  // (the words of all OUTPUT.c holds but the #include lines), and refused
  // when it does. Every other #include is copied.
  std::unordered_set<std::string> outputWords;
  bool wordsRead = false;
  auto keptInclude = [&](const Item& item) {
    std::vector<const TopItem*> headerItems;
    const TopItem* defined = item.include ? externalDefinition(unit, src, *item.include, headerItems) : nullptr;
    if (!defined) return true;
    if (!wordsRead) {
      std::string text;
      for (const Item& other : items)
        if (!other.include) text += other.text;
      for (const Function& f : functions) text += f.header + src.substr(f.bodyBegin, f.bodyEnd - f.bodyBegin);
      outputWords = identifiersOf(text);
      wordsRead = true;
    }
    const TopItem* used = named(headerItems, outputWords);
    if (!used) return false;
    refuse(item.begin, "the header '" + item.include->name + "' defines '" + defined->name +
                           "' with external linkage here, and the derivative functions need '" + used->name +
                           "' from it: OUTPUT.c would define '" + defined->name +
                           "' a second time beside SOURCE's object; include a header that only declares what "
                           "they use");
  };
  items.erase(std::remove_if(items.begin(), items.end(), [&](const Item& item) { return !keptInclude(item); }),
              items.end());
  // Declarations inside others (the struct of a typedef) go with them;
  // two global variables of one declaration are copied once.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.begin != b.begin ? a.begin < b.begin : a.end > b.end;
  });
  Preamble out;
  for (const std::string& arg : parserArgs) {
    if (arg.compare(0, 2, "-D") != 0) continue;
    std::string def = arg.substr(2);
    std::size_t eq = def.find('=');
    const std::string name = eq == std::string::npos ? def : def.substr(0, eq);
    (isReservedName(name) ? out.configuration : out.text) +=
        "#define " + (eq == std::string::npos ? def + " 1" : name + " " + def.substr(eq + 1)) + "\n";
  }
  std::size_t coveredEnd = 0;
  bool any = false;
  for (const Item& item : items) {
    if (any && item.end <= coveredEnd && item.begin < coveredEnd) continue;
    (item.configures ? out.configuration : out.text) += item.text;
    coveredEnd = std::max(coveredEnd, item.end);
    any = true;
  }
  for (const Record* r : file.derivativeStructs) out.text += derivativeStructDefinition(file.derivPrefix, *r);
  for (const Function& f : functions) out.text += f.header + ";\n";
  return out;
}

}  // namespace cfront
