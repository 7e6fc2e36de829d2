// Putting a statement's replacement together (replacement.h).
#include "cfront/walk/replacement.h"

#include <utility>

namespace cfront {

void Replacement::text(const std::string& t) {
  if (!pieces.empty() && pieces.back().kind == Piece::Kind::Text) {
    std::string& last = pieces.back().text;
    if (!last.empty() && last.back() != ' ') last += ' ';
    last += t;
    return;
  }
  Piece p;
  p.text = pieces.empty() ? t : " " + t;
  pieces.push_back(std::move(p));
}

void Replacement::blankBefore() {
  if (!pieces.empty() && pieces.back().kind == Piece::Kind::Text) {
    pieces.back().text += " ";
  } else if (!pieces.empty()) {
    Piece blank;
    blank.text = " ";
    pieces.push_back(std::move(blank));
  }
}

void Replacement::block(std::size_t statement, Precision precision) {
  blankBefore();
  Piece p;
  p.kind = Piece::Kind::Block;
  p.statement = statement;
  p.precision = precision;
  pieces.push_back(std::move(p));
}

void Replacement::appendTo(std::vector<Piece>& out) {
  // Several blocks (a = b = e;  s += c / ++y;) are one statement too, so
  // that the body of a for or an if without braces holds them all.
  std::size_t blocks = 0;
  for (const Piece& p : pieces) blocks += p.kind == Piece::Kind::Block ? 1 : 0;
  bool braces = !decls.empty() || blocks > 1 || braced;
  if (braces) {
    Piece open;
    open.text = "{ " + decls;
    out.push_back(std::move(open));
  }
  for (Piece& p : pieces) {
    if (p.kind == Piece::Kind::Text && !out.empty() && out.back().kind == Piece::Kind::Text)
      out.back().text += p.text;
    else
      out.push_back(std::move(p));
  }
  if (braces) {
    if (!out.empty() && out.back().kind == Piece::Kind::Text) {
      out.back().text += " }";
    } else {
      Piece close;
      close.text = " }";
      out.push_back(std::move(close));
    }
  }
}

}  // namespace cfront
