// Writes a large SYLK file in the shape that FileMaker's "Output to..." gives: an ID line,
// the bounds line, one C;Y..;X1 cell and then C;X.. cells per row, CR LF line ends, the E
// line. By default values are 10 to 40 bytes and most hold commas or runs of blanks.
//
//   make_sylk [--rows N] [--lengths MIN-MAX] [--commas N] [--excel] OUTPUT MEGABYTES [FIELDS] [SEED]
//
// --rows stops after N rows (a size of 0 then sets no limit of its own), --lengths sets the
// range of value lengths, --commas puts a comma in about one value in N and none elsewhere.
// --excel writes the shape Excel gives instead (read with sylk2tav --general): P pictures,
// fonts, a sheet default and a column format at the top, no bounds of use, C;Y<r>;X1 and
// then C;X<c> cells; the last three columns hold whole numbers, two-decimal numbers under
// the column's "0.00" picture, and whole numbers again; the others strings, about one in
// eight with a ";" (written ";;").
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: make_sylk [--rows N] [--lengths MIN-MAX] [--commas N] [--excel] OUTPUT MEGABYTES "
               "[FIELDS] [SEED]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  long long rowLimit = 0;
  std::size_t shortest = 10, longest = 40;
  unsigned commaOneIn = 0;  // 0: the default mix of commas and blanks
  bool excel = false;
  int at = 1;
  for (; at + 1 < argc && std::strncmp(argv[at], "--", 2) == 0; at += 2) {
    if (std::strcmp(argv[at], "--excel") == 0) {
      excel = true;
      --at;
    } else if (std::strcmp(argv[at], "--rows") == 0) {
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
  if (excel) {
    std::fputs("P;PGeneral\r\nP;P0\r\nP;P0.00\r\nP;P#,##0\r\nP;P#,##0.00\r\n"
               "P;FCalibri;M220;L9\r\nP;ECalibri;M220;L9\r\n",
               out);
  }
  long boundsAt = std::ftell(out);
  std::fprintf(out, "B;Y%010d;X%d\r\n", 0, fields);  // the row count is filled in at the end
  if (excel) {
    std::fprintf(out, "O;L;D;V0;K47;G100 0.001\r\nF;P0;DG0G10;M300\r\nF;W1 %d 12\r\n"
                      "F;P2;FF2G;C%d\r\n",
                 fields, fields - 1);
  }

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
      if (excel) {
        const char* cell = column == 1 ? "C;Y%d;X1;K" : "C;X%d;K";
        int count = std::fprintf(out, cell, column == 1 ? rows : column);
        if (column >= fields - 2 && fields >= 4) {
          auto number = static_cast<unsigned>(random() % 100000);
          if (column == fields - 1) {
            auto cents = static_cast<unsigned>(random() % 100);
            // Excel writes the shortest form: 12.5, not 12.50; 12, not 12.00.
            count += cents == 0 ? std::fprintf(out, "%u\r\n", number)
                     : cents % 10 == 0 ? std::fprintf(out, "%u.%u\r\n", number, cents / 10)
                                       : std::fprintf(out, "%u.%02u\r\n", number, cents);
          } else {
            count += std::fprintf(out, "%u\r\n", number);
          }
        } else {
          std::size_t length = shortest + random() % (longest - shortest + 1);
          value.clear();
          while (value.size() < length) {
            if (!value.empty()) value += ' ';
            value += words[random() % (sizeof words / sizeof *words)];
          }
          value.resize(length);
          if (value.back() == ' ') value.back() = 'x';
          if (random() % 8 == 0) value.replace(length / 2, 1, ";;");
          count += std::fprintf(out, "\"%s\"\r\n", value.c_str());
        }
        written += count;
        continue;
      }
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
  if (excel) std::printf("Excel's shape, ");
  std::printf("%d rows of %d fields\n", rows, fields);
  return 0;
}
