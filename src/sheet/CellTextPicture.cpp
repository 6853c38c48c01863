// Reading a picture (an Excel-style number format) into the sections that appendNumber shows
// a number by.
#include <algorithm>
#include <charconv>
#include <memory>

#include "sheet/CellText.h"
#include "sheet/NumberFormatParts.h"

namespace sylk2tav {
namespace {

// ASCII's case alone: the codes of a picture are ASCII, and the C library's tolower would
// follow the locale, which the host's charset may set while the reading threads run.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsWithNoCase(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (lower(text[i]) != lower(word[i])) return false;
  }
  return true;
}

// The sections of a picture, split at the ';' outside quotes, escapes and brackets.
std::vector<std::string_view> splitSections(std::string_view picture) {
  std::vector<std::string_view> sections;
  std::size_t start = 0;
  bool quoted = false, bracketed = false;
  for (std::size_t i = 0; i < picture.size(); ++i) {
    char c = picture[i];
    if (quoted) {
      quoted = c != '"';
    } else if (bracketed) {
      bracketed = c != ']';
    } else if (c == '"') {
      quoted = true;
    } else if (c == '[') {
      bracketed = true;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;
    } else if (c == ';') {
      sections.push_back(picture.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(picture.substr(start));
  return sections;
}

// Reads one section into `section`; false when it holds what this reader cannot show.
class SectionParser {
 public:
  SectionParser(std::string_view text, NumberSection& section) : text_(text), s_(section) {}

  bool parse() {
    s_.kind = holdsDateCodes() ? NumberSection::Kind::DateTime : NumberSection::Kind::Fixed;
    if (s_.kind == NumberSection::Kind::Fixed && holdsFraction()) return parseFraction();
    while (at_ < text_.size()) {
      if (!(s_.kind == NumberSection::Kind::DateTime ? dateStep() : numberStep())) return false;
    }
    flushLiteral();
    if (s_.kind == NumberSection::Kind::DateTime) resolveMinutes();
    return withinBounds();
  }

 private:
  // What a cell may show stays small whatever a hostile picture asks for: at most 30
  // decimals as spreadsheets allow, and a number's or a date's text a few hundred bytes.
  bool withinBounds() const {
    constexpr std::size_t kMostText = 255;
    std::size_t text = s_.prefix.size() + s_.suffix.size() + s_.pieces.size();
    for (const DatePiece& piece : s_.pieces) {
      text += piece.text.size();
      if (piece.width > 10) return false;
    }
    if (s_.interleaved && s_.thousands) return false;
    return text + s_.integerLayout.size() <= kMostText && s_.decimalsMost <= 30 &&
           s_.exponentDigits <= 10 && s_.integerPlaces <= 64 && s_.percents <= 10 &&
           s_.thousandths <= 10;
  }

  enum class Literal { None, Taken, Refused };

  // Takes the literal text that a quoted text, an escape or a bracket stands for; None when
  // the next character begins none of them, Refused for a bracket this reader cannot show.
  Literal literalStep() {
    char c = text_[at_];
    if (c == '"') {
      std::size_t end = text_.find('"', at_ + 1);
      if (end == std::string_view::npos) end = text_.size();
      literal_.append(text_.substr(at_ + 1, end - at_ - 1));
      at_ = end + 1;
    } else if (c == '\\') {
      if (at_ + 1 < text_.size()) literal_ += text_[at_ + 1];
      at_ += 2;
    } else if (c == '_') {
      literal_ += ' ';  // the width of the next character: one blank in text
      at_ += 2;
    } else if (c == '*') {
      at_ += 2;  // a fill to the column's width: nothing in text
    } else if (c == '[') {
      return bracketStep() ? Literal::Taken : Literal::Refused;
    } else {
      return Literal::None;
    }
    return Literal::Taken;
  }

  // [Red], [Color5], [$-409] and [>=100] and [$€-407] (the currency text is shown).
  bool bracketStep() {
    std::size_t end = text_.find(']', at_);
    if (end == std::string_view::npos) end = text_.size();
    std::string_view inside = text_.substr(at_ + 1, end - at_ - 1);
    at_ = end + 1;
    if (!inside.empty() && inside[0] == '$') {
      literal_.append(inside.substr(1, inside.find('-') == std::string_view::npos
                                           ? std::string_view::npos
                                           : inside.find('-') - 1));
      return true;
    }
    if (!inside.empty() && (inside[0] == '<' || inside[0] == '>' || inside[0] == '=')) {
      return condition(inside);
    }
    char first = inside.empty() ? 0 : lower(inside[0]);
    if (first == 'h' || first == 'm' || first == 's') {
      for (char c : inside) {
        if (lower(c) != first) return false;
      }
      flushLiteral();
      DatePiece::Kind kind = first == 'h'   ? DatePiece::Kind::ElapsedHours
                             : first == 'm' ? DatePiece::Kind::ElapsedMinutes
                                            : DatePiece::Kind::ElapsedSeconds;
      s_.pieces.push_back(DatePiece{kind, static_cast<int>(inside.size()), {}});
      return s_.kind == NumberSection::Kind::DateTime;
    }
    // Colours are not text; other codes (native digits, calendars) change what is shown.
    return startsWithNoCase(inside, "color") ||
           (inside.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") ==
                std::string_view::npos &&
            !startsWithNoCase(inside, "dbnum") && !startsWithNoCase(inside, "natnum"));
  }

  bool condition(std::string_view inside) {
    std::size_t length = 1;
    char op = inside[0];
    if (inside.size() > 1 && (inside[1] == '=' || inside[1] == '>')) {
      length = 2;
      op = inside[1] == '>' ? 'n' : (op == '<' ? 'l' : 'g');
    }
    std::string_view bound = inside.substr(length);
    std::from_chars_result read =
        std::from_chars(bound.data(), bound.data() + bound.size(), s_.conditionBound);
    s_.conditionOp = op;
    return read.ec == std::errc() && read.ptr == bound.data() + bound.size();
  }

  // A '/' outside quotes with a digit placeholder before it: # ?/?, 0 ??/??, ?/8.
  bool holdsFraction() const {
    bool placeholders = false;
    for (std::size_t i = 0; i < text_.size(); ++i) {
      char c = text_[i];
      if (c == '"') {
        i = text_.find('"', i + 1);
        if (i == std::string_view::npos) return false;
      } else if (c == '\\' || c == '_' || c == '*') {
        ++i;
      } else if (c == '[') {
        i = text_.find(']', i);
        if (i == std::string_view::npos) return false;
      } else if (c == '0' || c == '#' || c == '?') {
        placeholders = true;
      } else if (c == '/' && placeholders) {
        return true;
      }
    }
    return false;
  }

  // Places of a fraction: [prefix] [whole places, text] numerator places / denominator
  // places or digits [suffix].
  bool parseFraction() {
    struct Places {
      int zeros = 0, blanks = 0, all = 0;
    };
    Places groups[2];
    int groupCount = 0;
    bool inGroup = false, slash = false;
    std::string between;
    while (at_ < text_.size()) {
      char c = text_[at_];
      bool placeholder = c == '0' || c == '#' || c == '?';
      if (slash) {
        if (placeholder && s_.fixedDenominator == 0) {
          ++s_.denominatorPlaces;
          if (c == '?') ++s_.denominatorBlanks;
          ++at_;
          continue;
        }
        if (c >= '1' && c <= '9' && s_.denominatorPlaces == 0 && s_.fixedDenominator == 0) {
          std::size_t end = text_.find_first_not_of("0123456789", at_);
          if (end == std::string_view::npos) end = text_.size();
          if (end - at_ > 4) return false;
          std::from_chars(text_.data() + at_, text_.data() + end, s_.fixedDenominator);
          at_ = end;
          continue;
        }
        if (s_.denominatorPlaces == 0 && s_.fixedDenominator == 0) return false;
        sawDigits_ = true;  // what follows is the suffix
      } else if (placeholder) {
        if (!inGroup) {
          if (groupCount == 2) return false;
          ++groupCount;
          inGroup = true;
          if (groupCount == 2) between = literal_;
          if (groupCount == 1) flushLiteral();
          literal_.clear();
        }
        Places& group = groups[groupCount - 1];
        ++group.all;
        if (c == '0') ++group.zeros;
        if (c == '?') ++group.blanks;
        ++at_;
        continue;
      } else if (c == '/' && inGroup) {
        if (!literal_.empty()) return false;
        slash = true;
        inGroup = false;
        ++at_;
        continue;
      }
      if (c == '.' || c == ',' || c == '%' || c == '@' || c == 'E' || c == 'e' || c == '/')
        return false;
      inGroup = false;
      Literal taken = literalStep();
      if (taken == Literal::Refused) return false;
      if (taken == Literal::None) {
        literal_ += c;
        ++at_;
      }
    }
    if (!slash || (s_.denominatorPlaces == 0 && s_.fixedDenominator == 0)) return false;
    flushLiteral();
    s_.kind = NumberSection::Kind::Fraction;
    const Places& numerator = groups[groupCount - 1];
    s_.numeratorZeros = numerator.zeros;
    s_.numeratorBlanks = numerator.blanks;
    s_.numeratorPlaces = numerator.all;
    if (groupCount == 2) {
      s_.wholePart = true;
      s_.integerZeros = groups[0].zeros;
      s_.integerBlanks = groups[0].blanks;
      s_.integerPlaces = groups[0].all;
      s_.middle = between;
    }
    return s_.denominatorPlaces <= 4 && withinBounds();
  }

  bool holdsDateCodes() const {
    for (std::size_t i = 0; i < text_.size(); ++i) {
      char c = lower(text_[i]);
      if (c == '"') {
        i = text_.find('"', i + 1);
        if (i == std::string_view::npos) return false;
      } else if (c == '\\' || c == '_' || c == '*') {
        ++i;
      } else if (c == '[') {
        char next = i + 1 < text_.size() ? lower(text_[i + 1]) : 0;
        if (next == 'h' || next == 'm' || next == 's') return true;
        i = text_.find(']', i);
        if (i == std::string_view::npos) return false;
      } else if (c == 'g' && startsWithNoCase(text_.substr(i), "general")) {
        i += 6;
      } else if (c == 'y' || c == 'm' || c == 'd' || c == 'h' || c == 's' ||
                 startsWithNoCase(text_.substr(i), "am/pm") ||
                 startsWithNoCase(text_.substr(i), "a/p")) {
        return true;
      }
    }
    return false;
  }

  bool numberStep() {
    char c = text_[at_];
    bool placeholder = c == '0' || c == '#' || c == '?';
    if (placeholder) {
      if (literalAfterDigits_) {
        // Text between the digits of the whole part (000-00-0000, (###) ###-####) is laid
        // out among them; between decimals or exponent digits it is not shown.
        if (s_.decimalPoint || inExponent_ ||
            literal_.find_first_of(kPlaceholderCodes) != std::string::npos) {
          return false;
        }
        s_.integerLayout += literal_;
        literal_.clear();
        literalAfterDigits_ = false;
        s_.interleaved = true;
      }
      flushLiteral();
      ++at_;
      if (inExponent_) {
        ++s_.exponentDigits;
      } else if (s_.decimalPoint) {
        ++s_.decimalsMost;
        if (c == '0') s_.decimalsShown = s_.decimalsMost;
        if (c == '?') s_.decimalsBlank = s_.decimalsMost - s_.decimalsShown;
      } else {
        ++s_.integerPlaces;
        if (c == '0') ++s_.integerZeros;
        if (c == '?') ++s_.integerBlanks;
        s_.integerLayout += c == '0' ? kZeroCode : c == '#' ? kDigitCode : kBlankCode;
      }
      sawDigits_ = true;
      return true;
    }
    if (c == '.' && !s_.decimalPoint && !inExponent_ && !literalAfterDigits_) {
      flushLiteral();
      s_.decimalPoint = true;
      sawDigits_ = true;
      ++at_;
      return true;
    }
    if (c == ',' && sawDigits_ && !inExponent_ && !literalAfterDigits_) {
      std::size_t end = text_.find_first_not_of(',', at_);
      bool between =
          end < text_.size() && (text_[end] == '0' || text_[end] == '#' || text_[end] == '?');
      if (between) {
        s_.thousands = true;
      } else {
        s_.thousandths +=
            static_cast<int>((end == std::string_view::npos ? text_.size() : end) - at_);
      }
      at_ = end == std::string_view::npos ? text_.size() : end;
      return true;
    }
    if ((c == 'E' || c == 'e') && sawDigits_ && !inExponent_ && at_ + 1 < text_.size() &&
        (text_[at_ + 1] == '+' || text_[at_ + 1] == '-')) {
      flushLiteral();
      s_.kind = NumberSection::Kind::Scientific;
      s_.exponentPlus = text_[at_ + 1] == '+';
      s_.exponentLetter = c;
      inExponent_ = true;
      at_ += 2;
      return true;
    }
    if (c == '/' && sawDigits_) return false;  // fractions
    if (c == '@') {
      s_.kind = NumberSection::Kind::Text;
      flushLiteral();
      sawDigits_ = true;
      ++at_;
      return true;
    }
    if (startsWithNoCase(text_.substr(at_), "general")) {
      if (sawDigits_) return false;
      flushLiteral();
      s_.kind = NumberSection::Kind::General;
      sawDigits_ = true;
      at_ += 7;
      return true;
    }
    Literal taken = literalStep();
    if (taken == Literal::Refused) return false;
    if (taken == Literal::None) {
      if (c == '%') ++s_.percents;
      literal_ += c;
      ++at_;
    }
    if (sawDigits_ && !literal_.empty()) literalAfterDigits_ = true;
    return true;
  }

  bool dateStep() {
    char c = lower(text_[at_]);
    // Only a code letter's run is counted: counting the rest of a literal run again at
    // each of its characters made a long run of one literal quadratic.
    std::size_t run = 1;
    if (c == 'y' || c == 'm' || c == 'd' || c == 'h' || c == 's') {
      while (at_ + run < text_.size() && lower(text_[at_ + run]) == c) ++run;
    }
    int width = static_cast<int>(run);
    auto piece = [&](DatePiece::Kind kind, int shown) {
      flushLiteral();
      s_.pieces.push_back(DatePiece{kind, shown, {}});
      at_ += run;
      return true;
    };
    switch (c) {
      case 'y':
        return piece(DatePiece::Kind::Year, width <= 2 ? 2 : 4);
      case 'm':
        return piece(DatePiece::Kind::Month, std::min(width, 5));
      case 'd':
        return piece(DatePiece::Kind::Day, std::min(width, 4));
      case 'h':
        return piece(DatePiece::Kind::Hour, std::min(width, 2));
      case 's':
        return piece(DatePiece::Kind::Second, std::min(width, 2));
      default:
        break;
    }
    if (c == '.' && at_ + 1 < text_.size() && text_[at_ + 1] == '0' && !s_.pieces.empty() &&
        (s_.pieces.back().kind == DatePiece::Kind::Second ||
         s_.pieces.back().kind == DatePiece::Kind::ElapsedSeconds) &&
        literal_.empty()) {
      std::size_t zeros = text_.find_first_not_of('0', at_ + 1);
      if (zeros == std::string_view::npos) zeros = text_.size();
      flushLiteral();
      s_.pieces.push_back(DatePiece{DatePiece::Kind::Fraction,
                                    static_cast<int>(std::min<std::size_t>(zeros - at_ - 1, 3)),
                                    {}});
      at_ = zeros;
      return true;
    }
    for (std::string_view form : {std::string_view("am/pm"), std::string_view("a/p")}) {
      if (startsWithNoCase(text_.substr(at_), form)) {
        flushLiteral();
        std::string_view written = text_.substr(at_, form.size());
        std::size_t slash = written.find('/');
        std::string both(written.substr(0, slash));
        both += '/';
        both.append(written.substr(slash + 1));
        s_.pieces.push_back(DatePiece{DatePiece::Kind::AmPm, static_cast<int>(slash), both});
        at_ += form.size();
        return true;
      }
    }
    if (c == '0' || c == '#' || c == '?' || c == '@') return false;
    Literal taken = literalStep();
    if (taken == Literal::Refused) return false;
    if (taken == Literal::None) {
      literal_ += text_[at_];
      ++at_;
    }
    return true;
  }

  // Text between pieces: in a date section a piece of its own, in a number section the
  // prefix before the digits or the suffix after them.
  void flushLiteral() {
    if (literal_.empty()) return;
    if (s_.kind == NumberSection::Kind::DateTime) {
      s_.pieces.push_back(DatePiece{DatePiece::Kind::Literal, 0, literal_});
    } else if (sawDigits_) {
      s_.suffix += literal_;
    } else {
      s_.prefix += literal_;
    }
    literal_.clear();
  }

  // An m next to an hour or before a second is a minute (h:mm, mm:ss).
  void resolveMinutes() {
    std::vector<DatePiece>& pieces = s_.pieces;
    auto codeNear = [&](std::size_t from, int direction) -> const DatePiece* {
      for (long i = static_cast<long>(from) + direction;
           i >= 0 && i < static_cast<long>(pieces.size()); i += direction) {
        if (pieces[i].kind != DatePiece::Kind::Literal) return &pieces[i];
      }
      return nullptr;
    };
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (pieces[i].kind != DatePiece::Kind::Month || pieces[i].width > 2) continue;
      const DatePiece* before = codeNear(i, -1);
      const DatePiece* after = codeNear(i, +1);
      bool afterHour = before != nullptr && (before->kind == DatePiece::Kind::Hour ||
                                             before->kind == DatePiece::Kind::ElapsedHours);
      bool beforeSecond = after != nullptr && (after->kind == DatePiece::Kind::Second ||
                                               after->kind == DatePiece::Kind::ElapsedSeconds);
      if (afterHour || beforeSecond) pieces[i].kind = DatePiece::Kind::Minute;
    }
  }

  std::string_view text_;
  NumberSection& s_;
  std::size_t at_ = 0;
  std::string literal_;
  bool sawDigits_ = false;
  bool literalAfterDigits_ = false;
  bool inExponent_ = false;
};

}  // namespace

NumberFormat NumberFormat::general() {
  return NumberFormat();
}

NumberFormat NumberFormat::fromPicture(std::string_view picture) {
  if (picture.empty() || (picture.size() == 7 && startsWithNoCase(picture, "general"))) {
    return general();
  }
  auto parts = std::make_shared<Parts>();
  std::vector<std::string_view> texts = splitSections(picture);
  // Spreadsheets give at most four (positive, negative, zero, text); a picture of thousands
  // of empty sections would cost a section's memory for each ';'.
  constexpr std::size_t kMostSections = 4;
  if (texts.size() > kMostSections) {
    parts->applicable = false;
    texts.clear();
  }
  for (std::string_view text : texts) {
    NumberSection section;
    if (!SectionParser(text, section).parse()) {
      parts->applicable = false;
      break;
    }
    if (section.kind != NumberSection::Kind::Text) parts->sections.push_back(std::move(section));
  }
  NumberFormat format;
  format.parts_ = std::move(parts);
  return format;
}

}  // namespace sylk2tav
