#include "driver/Warnings.h"

#include <cstdio>

#include "driver/ConversionState.h"
#include "driver/Stages.h"

namespace sylk2tav {
namespace {

// Room for the longest count a single holds: a sign and the 39 digits of 3.4e38.
std::string number(double value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.0f", value);
  return text;
}

std::string place(const Losses::Place& where) {
  return "record " + number(where.record) + ", field " + std::to_string(where.field);
}

// "3 values were longer ... and were cut ...; the first in X" or "1 value was ...: X".
std::string counted(int how, const std::string& one, const std::string& many,
                    const std::string& where) {
  if (how == 1) return "1 " + one + ": " + where;
  return std::to_string(how) + " " + many + "; the first in " + where;
}

}  // namespace

std::vector<std::string> warningLines(const ConversionState& state) {
  const Losses& losses = state.losses;
  std::vector<std::string> lines;
  if (losses.longValues > 0) {
    lines.push_back(counted(losses.longValues,
                            "value was longer than 50 bytes and was cut to 50",
                            "values were longer than 50 bytes and were cut to 50",
                            place(losses.firstLongValue)));
  }
  if (losses.longNames > 0) {
    lines.push_back(counted(losses.longNames,
                            "field name was longer than 14 bytes and was cut to 14",
                            "field names were longer than 14 bytes and were cut to 14",
                            "field " + std::to_string(losses.firstLongName)));
  }
  if (losses.cellsOutside > 0) {
    std::string fields = "fields 1 to " + std::to_string(state.fieldCount);
    lines.push_back(counted(losses.cellsOutside, "cell named a column outside " + fields,
                            "cells named a column outside " + fields,
                            "record " + number(losses.firstCellOutside.record) + ", column " +
                                std::to_string(losses.firstCellOutside.field)));
  }
  if (losses.lastCellLost) {
    lines.push_back("the last cell of '" + state.openPath + "' (record " +
                    number(losses.lastCellRecord) +
                    ") was not converted: the file ends right after it, without an E line");
  }
  std::string lineFeeds = lineFeedAloneDiagnosis(state);
  if (!lineFeeds.empty()) lines.push_back(lineFeeds + ", so its records may not be its rows");
  if (losses.recordsCounted && losses.recordsWritten != state.recordCount) {
    lines.push_back("'" + state.openPath + "' declares " + number(state.recordCount) +
                    " records; " + number(losses.recordsWritten) +
                    (losses.recordsWritten == 1 ? " was" : " were") + " converted");
  }
  return lines;
}

}  // namespace sylk2tav
