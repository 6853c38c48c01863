// The least work the catalog format allows: read the SYLK file once and make one positioned
// write of a data record's length per row. sylk2tav's times are measured against it.
//
//   floor INPUT OUTPUT FIELDS
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: floor INPUT OUTPUT FIELDS\n");
    return 2;
  }
  int in = ::open(argv[1], O_RDONLY);
  int out = ::open(argv[2], O_RDWR | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0) return 1;
  const std::size_t recordLength = 50 * static_cast<std::size_t>(std::atoi(argv[3])) + 17;
  std::vector<char> record(recordLength, ' ');
  std::vector<char> buffer(64 * 1024);
  long long rows = 0;
  // A row begins at every line that starts "C;Y"; look for "\nC;Y" across buffer edges.
  char tail[3] = {0, 0, 0};
  for (;;) {
    ssize_t count = ::read(in, buffer.data(), buffer.size());
    if (count <= 0) break;
    for (ssize_t at = 0; at < count; ++at) {
      char c = buffer[static_cast<std::size_t>(at)];
      if (c == 'Y' && tail[2] == ';' && tail[1] == 'C' && tail[0] == '\n') {
        ++rows;
        if (::pwrite(out, record.data(), recordLength,
                     static_cast<off_t>(rows * static_cast<long long>(recordLength))) < 0) {
          return 1;
        }
      }
      tail[0] = tail[1];
      tail[1] = tail[2];
      tail[2] = c;
    }
  }
  std::printf("%lld rows\n", rows);
  return 0;
}
