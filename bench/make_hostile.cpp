// Writes the SYLK files that once took the general reading quadratic time or unbounded
// memory (read with sylk2tav --general), for bench/hostile. Each has one column.
//
//   make_hostile SHAPE COUNT OUTPUT
//
//   long-picture   a date picture "yy" followed by COUNT '-', given to the one cell
//   in-order       COUNT rows in order, one cell each
//   far-format     the same, with an F record naming row COUNT as line 2
//   far-empty-cell the same, with a C record without a value naming row COUNT as line 2
//   codes          COUNT F records of distinct format codes, then one cell
//   pictures       COUNT P records of the same picture "0.0", then one cell using it
//   long-pictures  COUNT distinct pictures of 1 MiB less 16 bytes each (a line holds 1 MiB)
//   held-pictures  8 distinct pictures of 32767 bytes each, given COUNT times over
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: make_hostile long-picture|in-order|far-format|far-empty-cell|codes|"
               "pictures|long-pictures|held-pictures COUNT OUTPUT\n");
  return 2;
}

// A picture of `bytes` bytes that differs from the others by `number`; it shows more text
// than a cell may, so no cell is shown through it.
std::string longPicture(std::size_t bytes, long number) {
  std::string tail = std::to_string(number);
  return "0.0" + std::string(bytes - 3 - tail.size(), '-') + tail;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return usage();
  const std::string shape = argv[1];
  const long count = std::atol(argv[2]);
  FILE* out = std::fopen(argv[3], "wb");
  if (out == nullptr || count < 1) return usage();
  std::string text = "ID;PWXL;N;E\r\n";
  auto flush = [&] {
    std::fwrite(text.data(), 1, text.size(), out);
    text.clear();
  };
  auto rows = [&](const char* lineTwo) {
    if (lineTwo != nullptr) text += std::string(lineTwo) + std::to_string(count) + ";X1\r\n";
    for (long row = 1; row <= count; ++row) {
      text += "C;Y" + std::to_string(row) + ";X1;K" + std::to_string(row) + "\r\n";
      if (text.size() > (1 << 20)) flush();
    }
  };
  if (shape == "long-picture") {
    text += "P;Pyy" + std::string(static_cast<std::size_t>(count), '-') + "\r\nF;P0;FG0G;Y1;X1\r\nC;K1\r\n";
  } else if (shape == "in-order") {
    rows(nullptr);
  } else if (shape == "far-format") {
    rows("F;P0;FF2G;Y");
  } else if (shape == "far-empty-cell") {
    rows("C;Y");
  } else if (shape == "codes") {
    for (long code = 0; code < count; ++code) {
      text += "F;FF" + std::to_string(code) + "G;Y1;X1\r\n";
      if (text.size() > (1 << 20)) flush();
    }
    text += "C;K1.5\r\n";
  } else if (shape == "pictures") {
    for (long picture = 0; picture < count; ++picture) {
      text += "P;P0.0\r\n";
      if (text.size() > (1 << 20)) flush();
    }
    text += "F;P0;FG0G;Y1;X1\r\nC;K1.5\r\n";
  } else if (shape == "long-pictures" || shape == "held-pictures") {
    const bool held = shape == "held-pictures";
    const long pictures = held ? 8 * count : count;
    for (long picture = 0; picture < pictures; ++picture) {
      text += "P;P" + longPicture(held ? 32767 : (1 << 20) - 16, held ? picture % 8 : picture) + "\r\n";
      flush();
    }
    text += "F;P0;FG0G;Y1;X1\r\nC;K1.5\r\n";
  } else {
    return usage();
  }
  text += "E\r\n";
  flush();
  return std::fclose(out) == 0 ? 0 : 1;
}
