// Writes a large SYLK file in the shape that FileMaker's "Output to..." gives: an ID line,
// the bounds line, one C;Y..;X1 cell and then C;X.. cells per row, CR LF line ends, the E
// line. By default values are 10 to 40 bytes and most hold commas or runs of blanks.
//
//   make_sylk [--rows N] [--lengths MIN-MAX] [--commas N] OUTPUT MEGABYTES [FIELDS] [SEED]
//
// --rows stops after N rows (a size of 0 then sets no limit of its own), --lengths sets the
// range of value lengths, --commas puts a comma in about one value in N and none elsewhere.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: make_sylk [--rows N] [--lengths MIN-MAX] [--commas N] OUTPUT MEGABYTES "
               "[FIELDS] [SEED]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  long long rowLimit = 0;
  std::size_t shortest = 10, longest = 40;
  unsigned commaOneIn = 0;  // 0: the default mix of commas and blanks
  int at = 1;
  for (; at + 1 < argc && std::strncmp(argv[at], "--", 2) == 0; at += 2) {
    if (std::strcmp(argv[at], "--rows") == 0) {
      rowLimit = std::atoll(argv[at + 1]);
    } else if (std::strcmp(argv[at], "--lengths") == 0) {
      if (std::sscanf(argv[at + 1], "%zu-%zu", &shortest, &longest) != 2 || shortest < 1 ||
          longest < shortest) {
        return usage();
      }
    } else if (std::strcmp(argv[at], "--commas") == 0) {
      commaOneIn = static_cast<unsigned>(std::atoi(argv[at + 1]));
    } else {
      return usage();
    }
  }
  if (argc - at < 2) return usage();
  const char* path = argv[at];
  const long long target = std::atoll(argv[at + 1]) * 1000 * 1000;
  const int fields = argc - at > 2 ? std::atoi(argv[at + 2]) : 6;
  std::mt19937 random(argc - at > 3 ? static_cast<unsigned>(std::atoi(argv[at + 3])) : 1);
  FILE* out = std::fopen(path, "wb");
  if (out == nullptr) return 1;
  static char buffer[1 << 20];
  std::setvbuf(out, buffer, _IOFBF, sizeof buffer);

  std::fputs("ID;PWXL;N;E\r\n", out);
  long boundsAt = std::ftell(out);
  std::fprintf(out, "B;Y%010d;X%d\r\n", 0, fields);  // the row count is filled in at the end

  const char* words[] = {"Smith", "John", "Main Street", "Springfield", "4711", "Apt. 3",
                         "Oak", "Lane", "Cupertino", "CA 95014", "Order", "invoice", "blue"};
  long long written = std::ftell(out);
  int rows = 0;
  std::string value;
  auto more = [&] {
    if (rowLimit > 0) return rows < rowLimit && (target == 0 || written < target);
    return written < target;
  };
  while (more()) {
    ++rows;
    for (int column = 1; column <= fields; ++column) {
      std::size_t length = shortest + random() % (longest - shortest + 1);
      bool withComma = commaOneIn > 0 && random() % commaOneIn == 0;
      value.clear();
      while (value.size() < length) {
        if (!value.empty()) {
          if (commaOneIn > 0) {
            value += withComma && value.find(',') == std::string::npos ? ", "
                     : random() % 8 == 0                                  ? "   "
                                                                          : " ";
          } else {
            switch (random() % 8) {
              case 0: value += ", "; break;
              case 1: value += "  ,   "; break;
              case 2: value += "   "; break;
              default: value += ' '; break;
            }
          }
        }
        value += words[random() % (sizeof words / sizeof *words)];
      }
      value.resize(length);
      if (value.back() == ' ' || value.back() == ',') value.back() = 'x';
      // A value whose comma was cut off, or that is one word, gets it inside.
      if (withComma && value.find(',') == std::string::npos) value[length / 2] = ',';
      int count = column == 1
                      ? std::fprintf(out, "C;Y%d;X1;K\"%s\"\r\n", rows, value.c_str())
                      : std::fprintf(out, "C;X%d;K\"%s\"\r\n", column, value.c_str());
      written += count;
    }
  }
  std::fputs("E\r\n", out);
  std::fseek(out, boundsAt, SEEK_SET);
  std::fprintf(out, "B;Y%010d;X%d\r\n", rows, fields);
  std::fclose(out);
  std::printf("%d rows of %d fields\n", rows, fields);
  return 0;
}
