// The first reading of a large file in chunks, each read on a thread of its own and the
// chunks then put together in file order, so that the survey is the one a single pass gives.
// A chunk is read without the records before it: from its first record that names both its
// column and its row, it counts what it can alone (the reach of its cells, the last row and
// column, the records skipped, the charset's evidence) and notes the pictures and formats,
// whose meaning waits for the records before it. Putting them together reads in turn what a
// chunk could not: its first records, and its rest from a record that failed or that its
// notes had no room for, or from its start when cells' formats held apart before it may be
// replaced by formats it did not note. Every failure is thus met in file order by a reading
// that knows every record before it, and gives the text and line a single pass gives.
#pragma once

#include <cstdint>
#include <vector>

#include "sheet/SpreadsheetFile.h"
#include "sheet/SurveyPass.h"

namespace sylk2tav {

// Files smaller than this are read in one pass: their threads would cost more than they save.
inline constexpr std::uint64_t kLeastChunkedBytes = std::uint64_t{4} << 20;
inline constexpr unsigned kMostSurveyThreads = 8;

// Where the chunks start: 0, then the first record start at or after each multiple of
// `chunkBytes` (never between the CR and LF of a line end), each once; the file's size ends
// the list.
std::vector<std::uint64_t> chunkStarts(const SpreadsheetFile& file, std::uint64_t chunkBytes);

// Reads the whole file into `progress` (which starts empty) in chunks of about `chunkBytes`,
// on up to `threads` threads, this one among them.
void surveyInChunks(const SpreadsheetFile& file, std::uint64_t chunkBytes, unsigned threads,
                    const std::vector<bool>& chosen, bool guessCharset, SurveyProgress& progress);

}  // namespace sylk2tav
