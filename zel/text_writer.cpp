// The tree writer: one node with its attributes in list order and then its
// children. From version 13 on, a newline follows every node's attributes;
// before that a whole tree is one line.
#include <cstring>

#include "node.h"

namespace {

// "+]" inside a value would end the attribute early, so it is written "+$]".
void writeValue(std::ostream& out, const char* value) {
  const char* start = value;
  for (const char* p = value; *p; ++p) {
    if (p[0] == '+' && p[1] == ']') {
      out.write(start, p + 1 - start);
      out.put('$');
      start = p + 1;
    }
  }
  out << start;
}

}  // namespace

void ZEL::ZEL2Text(std::ostream& out, int version) {
  out << "[ " << type2Name(type_) << ' ';
  if (attrs_) {
    for (Element* e = attrs_->head(); e; e = e->getNext()) {
      const Attr* attr = static_cast<const Attr*>(e->getData());
      out << "[+ " << attr->name() << " = ";
      writeValue(out, attr->val().text());
      out << " +] ";
    }
  }
  if (version >= 13) out << '\n';
  for (PCCTS_AST* child = down_; child; child = child->right())
    static_cast<ZEL*>(child)->ZEL2Text(out, version);
  out << " ] ";
}
