#include "base/TextOps.h"

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include "base/Failure.h"

namespace sylk2tav {
namespace {

constexpr std::size_t kNumberWindow = 128;
constexpr std::size_t kSignificantDigits = 19;

// A product or quotient of two doubles is rounded once only where double arithmetic is
// done in double. The x87 does it in its 64-bit registers and rounds a second time on the
// store to 53 bits, which leaves one result in a few thousand a unit off, and with it now
// and then the single a count is kept in (even std::from_chars takes that road there).
// Such a machine takes every number through the C library's conversion, which builds the
// bits with integer arithmetic.
constexpr bool kDoubleArithmeticRoundsOnce = FLT_EVAL_METHOD == 0 || FLT_EVAL_METHOD == 1;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the characters of a decimal number, passing over the blanks between them.
class NumberScanner {
 public:
  explicit NumberScanner(std::string_view text) : text_(text) {}
  char peek() {
    while (at_ < text_.size() && isBlank(text_[at_])) ++at_;
    return at_ < text_.size() ? text_[at_] : '\0';
  }
  void take() { ++at_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

int digitValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

double ampersandNumber(std::string_view text) {
  std::size_t at = 1;
  int base = 8;
  if (at < text.size() && (text[at] == 'H' || text[at] == 'h')) {
    base = 16;
    ++at;
  } else if (at < text.size() && (text[at] == 'O' || text[at] == 'o')) {
    ++at;
  } else if (at >= text.size() || !isDigit(text[at])) {
    return 0;
  }
  std::uint32_t value = 0;
  for (; at < text.size() && digitValue(text[at]) < base; ++at) {
    value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digitValue(text[at]));
    if (value > 0xFFFF) raiseFailure("a number in the file exceeds 16 bits");
  }
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

}  // namespace

double leadingNumber(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && isBlank(text[start])) ++start;
  text = text.substr(start, kNumberWindow);
  if (!text.empty() && text[0] == '&') return ampersandNumber(text);

  // The usual case, a column number before its ";": plain digits up to a byte that can
  // neither continue a number nor be passed over.
  std::size_t plain = 0;
  std::uint32_t small = 0;
  while (plain < text.size() && plain < 9 && isDigit(text[plain])) {
    small = small * 10 + static_cast<std::uint32_t>(text[plain++] - '0');
  }
  if (plain > 0 && plain < text.size() && plain < 9 && text[plain] == ';') return small;

  NumberScanner scan(text);
  bool negative = false;
  if (scan.peek() == '+' || scan.peek() == '-') {
    negative = scan.peek() == '-';
    scan.take();
  }
  std::uint64_t digits = 0;  // the significant digits, without leading zeros, as a whole number
  std::size_t digitCount = 0;
  long exponent = 0;  // the decimal exponent that applies to `digits`
  bool anyDigit = false;
  bool seenPoint = false;
  for (char c = scan.peek();; c = scan.peek()) {
    if (isDigit(c)) {
      scan.take();
      anyDigit = true;
      if (digitCount == 0 && c == '0') {
        if (seenPoint) --exponent;
      } else if (digitCount < kSignificantDigits) {
        digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
        ++digitCount;
        if (seenPoint) --exponent;
      } else if (!seenPoint) {
        ++exponent;  // a dropped digit still shifts the magnitude
      }
    } else if (c == '.' && !seenPoint) {
      scan.take();
      seenPoint = true;
    } else {
      break;
    }
  }
  char letter = scan.peek();
  if (letter == 'E' || letter == 'e' || letter == 'D' || letter == 'd') {
    scan.take();
    bool negativeExponent = false;
    if (scan.peek() == '+' || scan.peek() == '-') {
      negativeExponent = scan.peek() == '-';
      scan.take();
    }
    long written = 0;
    while (isDigit(scan.peek())) {
      if (written < 100000) written = written * 10 + (scan.peek() - '0');
      scan.take();
    }
    exponent += negativeExponent ? -written : written;
  }
  if (!anyDigit || digitCount == 0) return 0;
  double value;
  if (kDoubleArithmeticRoundsOnce && digitCount <= 15 && exponent >= -22 && exponent <= 22) {
    // Both operands are exact, so the one rounding gives the correctly rounded result.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    double whole = static_cast<double>(digits);
    value = exponent >= 0 ? whole * kPowers[exponent] : whole / kPowers[-exponent];
  } else {
    char literal[48];
    char* end = std::to_chars(literal, literal + 24, digits).ptr;
    *end++ = 'e';
    end = std::to_chars(end, literal + sizeof literal - 1, exponent).ptr;
    *end = '\0';
    errno = 0;
    value = std::strtod(literal, nullptr);
    if (errno == ERANGE && std::isinf(value)) {
      raiseFailure("a number in the file is too large");
    }
  }
  return negative ? -value : value;
}

void raiseItemTooShort() { raiseFailure("an item of the file is too short"); }

float toSingle(double value) {
  // From here on a value rounds to infinity: FLT_MAX plus half of its last unit.
  static const double kFirstBeyondSingle = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
  if (!(std::fabs(value) < kFirstBeyondSingle)) {
    raiseFailure("a count in the file is beyond the single-precision range");
  }
  return static_cast<float>(value);
}

}  // namespace sylk2tav
