// Writes a large SYLK file in the shape that FileMaker's "Output to..." gives: an ID line,
// the bounds line, one C;Y..;X1 cell and then C;X.. cells per row, CR LF line ends, the E
// line. Values are 10 to 40 bytes; some hold commas or runs of blanks.
//
//   make_sylk OUTPUT MEGABYTES [FIELDS] [SEED]
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_sylk OUTPUT MEGABYTES [FIELDS] [SEED]\n");
    return 2;
  }
  const long long target = std::atoll(argv[2]) * 1000 * 1000;
  const int fields = argc > 3 ? std::atoi(argv[3]) : 6;
  std::mt19937 random(argc > 4 ? static_cast<unsigned>(std::atoi(argv[4])) : 1);
  FILE* out = std::fopen(argv[1], "wb");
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
  while (written < target) {
    ++rows;
    for (int column = 1; column <= fields; ++column) {
      std::size_t length = 10 + random() % 31;
      value.clear();
      while (value.size() < length) {
        if (!value.empty()) {
          switch (random() % 8) {
            case 0: value += ", "; break;
            case 1: value += "  ,   "; break;
            case 2: value += "   "; break;
            default: value += ' '; break;
          }
        }
        value += words[random() % (sizeof words / sizeof *words)];
      }
      value.resize(length);
      if (value.back() == ' ' || value.back() == ',') value.back() = 'x';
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
