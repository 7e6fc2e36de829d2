// Numbers as text: the locale-free conversions give exactly what printf,
// atoi, atof and sscanf give in the "C" locale, and keep giving it after a
// host program has switched to a locale whose decimal point is ','.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <zel/tree/node.h>
#include <zel/support/number_text.h>
#include <zel/object/object.h>

namespace {

// Texts that probe the corners of atoi, atof and sscanf "%lf%s": signs,
// white space, hexadecimal, infinities and NaNs, unfinished exponents,
// trailing words and overflow.
const char* const TRICKY_TEXTS[] = {
    "", "0", "-0", "+7", "12abc", " 42", "\t-3.5", "1.5e3", "1.", ".5", "-.5e-3", "1e", "1e+",
    "1.0e", "1.0E+", "1.5e 3", "0x", "0x.", "0x1p", "0x1.8p1", "0X1.P", "-", "+.", ".", ".e1", "1..",
    "+-1.", "1.5\n", " 1.5 ", "1.5 x", "1.5x", "1.e5.", "1e5e", "nan", "nan(", "nan(abc)",
    "-nan(1)x", "inf", "inf.", "infin", "infinity", "-INF", "99999999999", "-99999999999",
    "2147483648", "1e400", "1e-400", "4.9e-324", "2.2250738585072014e-308", "123456789.123456789",
};

std::string printed(const char* format, double value) {
  char buf[100];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

std::string formattedDouble(double value) {
  char buf[100];
  formatDouble(buf, value);
  return buf;
}

// The value and verdict of sscanf "%lf%s" as the generator's constant test
// reads them, with the scratch buffer starting empty.
bool scannedBySscanf(const char* text, double* value) {
  std::vector<char> rest(std::strlen(text) + 1, '\0');
  return std::sscanf(text, "%lf%s", value, rest.data()) >= 1 && rest[0] == '\0';
}

bool sameDouble(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return a == b && std::signbit(a) == std::signbit(b);
}

std::vector<double> sampleDoubles() {
  std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 0.5, 1.0 / 3.0, 1e300, -1e-300,
                                DBL_MAX, DBL_MIN, DBL_TRUE_MIN, 123456789.0,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  std::mt19937_64 random(20261218);
  for (int i = 0; i < 20000; ++i) {
    uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    values.push_back(value);
  }
  return values;
}

TEST(NumberText, FormatsAsPrintfDoes) {
  for (double value : sampleDoubles()) {
    ASSERT_EQ(formattedDouble(value), printed("%.15e", value)) << "bits of " << value;
  }
  for (int value : {0, 1, -1, 42, INT_MAX, INT_MIN}) {
    char buf[100];
    formatInt(buf, value);
    EXPECT_EQ(std::string(buf), std::to_string(value));
  }
}

TEST(NumberText, ReadsAsAtoiAtofAndSscanfDo) {
  for (const char* text : TRICKY_TEXTS) {
    EXPECT_EQ(textToInt(text), std::atoi(text)) << '"' << text << '"';
    EXPECT_TRUE(sameDouble(textToDouble(text), std::atof(text))) << '"' << text << '"';
    double expected = 0, actual = 0;
    bool expectedWhole = scannedBySscanf(text, &expected);
    ASSERT_EQ(scanWholeNumber(text, &actual), expectedWhole) << '"' << text << '"';
    if (expectedWhole) {
      EXPECT_TRUE(sameDouble(actual, expected)) << '"' << text << '"';
    }
  }
  // Every text the writer produces reads back to the same value.
  for (double value : sampleDoubles()) {
    std::string text = formattedDouble(value);
    double scanned = 0;
    ASSERT_TRUE(scanWholeNumber(text.c_str(), &scanned)) << text;
    ASSERT_TRUE(sameDouble(scanned, std::atof(text.c_str()))) << text;
    ASSERT_TRUE(sameDouble(textToDouble(text.c_str()), std::atof(text.c_str()))) << text;
  }
}

// Builds a German locale (decimal comma) in a temporary folder with
// localedef and switches the process to it; restores "C" on destruction.
class CommaLocale {
 public:
  CommaLocale() {
    std::string folder = ::testing::TempDir() + "zel-locales";
    std::string command = "mkdir -p '" + folder + "' && localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return;
    setenv("LOCPATH", folder.c_str(), 1);
    active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  }
  ~CommaLocale() {
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
  }
  bool active() const { return active_; }

 private:
  bool active_ = false;
};

TEST(NumberText, SameBytesUnderADecimalCommaLocale) {
  CommaLocale locale;
  if (!locale.active()) GTEST_SKIP() << "localedef could not build de_DE.UTF-8 here";
  ASSERT_EQ(printed("%.1f", 1.5), "1,5") << "the locale should use a decimal comma";

  EXPECT_STREQ(ZELString(1.5).text(), "1.500000000000000e+00");
  EXPECT_EQ(static_cast<double>(ZELString("2.25")), 2.25);
  EXPECT_EQ(textToDouble("-0.125e1"), -1.25);
  double value = 0;
  EXPECT_TRUE(scanWholeNumber("0.5", &value));
  EXPECT_EQ(value, 0.5);
  EXPECT_TRUE(scanWholeNumber("1.0e", &value));
  EXPECT_EQ(value, 1.0);
  EXPECT_FALSE(scanWholeNumber("1,5", &value));

  ZEL node(CONST_T);
  node.addAttr("VALUE_A", 0.75);
  const char* text = nullptr;
  ASSERT_TRUE(node.getAttr("VALUE_A", &text));
  EXPECT_STREQ(text, "7.500000000000000e-01");
  double read = 0;
  ASSERT_TRUE(node.getAttr("VALUE_A", &read));
  EXPECT_EQ(read, 0.75);
}

}  // namespace
