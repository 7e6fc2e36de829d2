// Locale-free number conversions; see number_text.h.
//
// Formatting uses std::to_chars, which is defined to produce what printf
// produces in the "C" locale. Reading uses the C library under a "C" locale
// object (strtol_l, strtod_l, and sscanf inside uselocale), so atoi, atof and
// sscanf keep their exact semantics, quirks included. The constant test takes
// a fast path for plain decimal numbers, where sscanf and strtod are known to
// read the same characters and the same value.
#include <zel/support/number_text.h>

#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

#include <zel/support/check.h>

namespace {

locale_t cLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  ZEL_INVARIANT(locale != static_cast<locale_t>(0), "zel/object");
  return locale;
}

void endText(std::to_chars_result result) {
  ZEL_INVARIANT(result.ec == std::errc(), "zel/object");
  *result.ptr = '\0';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// [+-]? digits* '.' digits* ([eE] [+-]? digits+)? with at least one digit
// before the exponent, then nothing at all: the texts getConst and the
// writer produce. Returns false for anything else.
bool isPlainDecimal(const char* p) {
  if (*p == '+' || *p == '-') ++p;
  int digits = 0;
  while (isDigit(*p)) ++p, ++digits;
  if (*p == '.') ++p;
  while (isDigit(*p)) ++p, ++digits;
  if (digits == 0) return false;
  if (*p == 'e' || *p == 'E') {
    ++p;
    if (*p == '+' || *p == '-') ++p;
    if (!isDigit(*p)) return false;
    while (isDigit(*p)) ++p;
  }
  return *p == '\0';
}

}  // namespace

void formatInt(char (&buf)[100], int value) {
  endText(std::to_chars(buf, buf + sizeof buf - 1, value));
}

void formatDouble(char (&buf)[100], double value) {
  endText(std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::scientific, 15));
}

int textToInt(const char* text) {
  return static_cast<int>(strtol_l(text, nullptr, 10, cLocale()));
}

double textToDouble(const char* text) { return strtod_l(text, nullptr, cLocale()); }

namespace {

// The texts getConst gives 0, 1 and -1, the most frequent by far, are
// known without converting them.
bool knownConstant(const char* text, double* value) {
  static const char* const texts[] = {"0.000000000000000e+00", "1.000000000000000e+00", "-1.000000000000000e+00"};
  static const double values[] = {0.0, 1.0, -1.0};
  for (int i = 0; i < 3; ++i) {
    if (std::strcmp(text, texts[i]) == 0) {
      *value = values[i];
      return true;
    }
  }
  return false;
}

}  // namespace

bool scanWholeNumber(const char* text, double* value) {
  if (knownConstant(text, value)) return true;
  if (isPlainDecimal(text)) {
    // from_chars rounds as strtod does and reads no locale; it takes no '+'.
    const char* digits = text[0] == '+' ? text + 1 : text;
    std::from_chars_result read = std::from_chars(digits, digits + std::strlen(digits), *value);
    if (read.ec == std::errc() && *read.ptr == '\0') return true;
    *value = strtod_l(text, nullptr, cLocale());  // out of range: as strtod has it
    return true;
  }
  std::string rest(std::strlen(text) + 1, '\0');
  locale_t previous = uselocale(cLocale());
  int read = std::sscanf(text, "%lf%s", value, &rest[0]);
  uselocale(previous);
  return read >= 1 && rest[0] == '\0';
}
