// The whole program on a real terminal (tmux at 80 x 25): what a person sees and types.
#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <cstring>
#include <thread>

#include "support/Fifo.h"
#include "support/Process.h"
#include "support/SignalName.h"
#include "support/TempDirectory.h"
#include "support/TmuxSession.h"

namespace sylk2tav {
namespace {

using testing::readFile;
using testing::signalName;
using testing::TempDirectory;
using testing::TmuxSession;
using testing::writeFile;

std::string shades() {
  std::string text;
  for (int i = 0; i < 23; ++i) text += "\u2592";
  return text;
}

const char* kPrompt = "converted (include the filebname extension): ";
const char* kQuestion = "Existing CONVERT catalog will be erased. OK to continue? (Y/N)?";

struct TerminalRun : ::testing::Test {
  TempDirectory directory;
  TmuxSession session{directory.path()};
  void SetUp() override { ASSERT_TRUE(session.waitFor("filebname extension):")) << session.text(); }
};

TEST_F(TerminalRun, TheStartScreenStandsOnItsRows) {
  EXPECT_EQ(session.row(1), shades() + " Filemaker + Conversion Utility " + shades());
  EXPECT_EQ(session.row(2), shades() + "    Mac Format To IBM Format    " + shades());
  EXPECT_EQ(session.row(3), std::string(79, '_'));
  EXPECT_EQ(session.row(4), "Start by having FILEMAKER + create an output file. Use the");
  EXPECT_EQ(session.row(7), "use this utility to convert it to the TAV format.");
  EXPECT_EQ(session.row(8), std::string(79, '-'));
  EXPECT_EQ(session.row(10), "Enter drive, path, and the name of the file to be");
  EXPECT_EQ(session.row(11), "converted (include the filebname extension):");
  auto cursor = session.cursor();
  EXPECT_EQ(cursor.row, 11);
  EXPECT_EQ(cursor.column, 46);
  EXPECT_TRUE(cursor.visible);
}

TEST_F(TerminalRun, EscAtTheQuestionAborts) {
  session.type("data.slk");
  session.press("Enter");
  ASSERT_TRUE(session.waitFor(kQuestion));
  EXPECT_FALSE(session.cursor().visible);
  session.press("Escape");
  ASSERT_TRUE(session.waitFor("EXIT:0")) << session.text();
  EXPECT_EQ(session.row(16), "Conversion aborted.");
  EXPECT_EQ(session.row(17), "EXIT:0");
  EXPECT_TRUE(session.terminalRestored()) << session.text();
}

TEST_F(TerminalRun, NoAtTheQuestionAborts) {
  session.press("Enter");
  ASSERT_TRUE(session.waitFor(kQuestion));
  session.type("n");
  ASSERT_TRUE(session.waitFor("EXIT:0"));
  EXPECT_EQ(session.row(16), "Conversion aborted.");
}

TEST_F(TerminalRun, YesBlanksTheQuestionRow) {
  session.type("missing.slk");
  session.press("Enter");
  ASSERT_TRUE(session.waitFor(kQuestion));
  session.type("y");
  ASSERT_TRUE(session.waitFor("EXIT:1")) << session.text();
  EXPECT_EQ(session.row(14), "");
  EXPECT_EQ(session.row(16), "The entry numbers above have been converted.");
  EXPECT_TRUE(session.terminalRestored());
}

TEST_F(TerminalRun, LineEditingLeavesTheExpectedLine) {
  session.type("abc def ghi");
  session.press("Home");
  session.type("Z");
  session.press("End BSpace C-Left IC");
  session.type("12");
  session.press("Left DC Home C-Right C-e Tab");
  session.type("q");
  ASSERT_TRUE(session.waitFor(std::string(kPrompt) + "Zbc     q"));
  session.press("Escape");
  // An ESC that a key follows at once is Alt with that key: the next key waits for the erase.
  ASSERT_TRUE(session.waitForRow(11, "converted (include the filebname extension):"));
  session.type("path/");
  session.press("Left Left BSpace");
  session.type("x");
  session.press("Right Right");
  session.type("f");
  ASSERT_TRUE(session.waitFor(std::string(kPrompt) + "pax/ f")) << session.text();
  session.press("Enter");
  ASSERT_TRUE(session.waitFor(kQuestion));
  EXPECT_EQ(session.row(11), std::string(kPrompt) + "pax/ f");
}

class TerminalBreak : public TerminalRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(TerminalBreak, ShowsBreakAndWaitsForAKey) {
  session.type("half");
  session.press("Home");
  session.press(GetParam());
  ASSERT_TRUE(session.waitFor("Hit any key to return to system")) << session.text();
  EXPECT_EQ(session.row(11), std::string(kPrompt) + "half*Break*");
  EXPECT_EQ(session.row(12), "Hit any key to return to system");
  // Keys typed during the pause are discarded, so keep offering one until the program ends.
  bool ended = false;
  for (int attempt = 0; attempt < 40 && !ended; ++attempt) {
    session.type("k");
    ended = session.waitFor("EXIT:", 0.3);
  }
  ASSERT_TRUE(session.waitFor("EXIT:0")) << session.text();
  EXPECT_EQ(session.row(13), "EXIT:0");
  EXPECT_EQ(session.text().find("converted."), std::string::npos);
  EXPECT_TRUE(session.terminalRestored()) << session.text();
}

INSTANTIATE_TEST_SUITE_P(Keys, TerminalBreak, ::testing::Values("C-c", "'C-\\'"),
                         [](const auto& caseInfo) {
                           return std::string(caseInfo.index == 0 ? "CtrlC" : "CtrlBackslash");
                         });

TEST_F(TerminalRun, ASmallerTerminalShowsWhatFitsAndAResizeRedrawsAll) {
  session.type("abc");
  session.resize(60, 20);
  session.type("d");
  ASSERT_TRUE(session.waitFor("extension): abcd")) << session.text();
  std::string title = shades() + " Filemaker + Conversion Utility ";
  EXPECT_EQ(session.row(1), title + shades().substr(0, 5 * 3));  // 60 columns of it
  EXPECT_EQ(session.row(3), std::string(60, '_'));
  session.resize(80, 25);
  session.type("e");
  ASSERT_TRUE(session.waitFor("extension): abcde")) << session.text();
  ASSERT_TRUE(session.waitFor(title + shades())) << session.text();
  EXPECT_EQ(session.row(3), std::string(79, '_'));
}

// Smaller from the start: one line on standard error says that the screen is cut, once,
// however the size changes later, and the dialogue goes on in what fits.
TEST(TerminalSize, ASmallerTerminalIsSaidToCutTheScreenOnce) {
  TempDirectory directory;
  TmuxSession session(directory.path(), "", "2> err.txt", TmuxSession::Start::Foreground, 70, 20);
  ASSERT_TRUE(session.waitFor("filebname extension):")) << session.text();
  session.resize(60, 18);
  session.press("Enter");
  ASSERT_TRUE(session.waitFor("OK to continue?")) << session.text();
  session.type("n");
  ASSERT_TRUE(session.waitFor("EXIT:0")) << session.text();
  EXPECT_EQ(session.row(16), "Conversion aborted.");
  EXPECT_EQ(readFile(directory.path() / "err.txt"),
            "sylk2tav: warning: the terminal has 70 columns and 20 rows: the screen of 80 x 25 "
            "is cut to them\n");
}

// On the terminal itself the screen would draw over the line at once: it comes after the
// run, below the last screen, where it can be read.
TEST(TerminalSize, OnTheTerminalItselfTheLineComesAfterTheRun) {
  TempDirectory directory;
  TmuxSession session(directory.path(), "", "", TmuxSession::Start::Foreground, 70, 20);
  ASSERT_TRUE(session.waitFor("filebname extension):")) << session.text();
  EXPECT_EQ(session.text().find("cut to them"), std::string::npos) << session.text();
  session.press("Enter");
  ASSERT_TRUE(session.waitFor("OK to continue?")) << session.text();
  session.type("n");
  ASSERT_TRUE(session.waitFor("EXIT:0")) << session.text();
  std::string text = session.text();
  std::size_t aborted = text.find("Conversion aborted.");
  std::size_t said = text.find("of 80 x 25 is cut to them");
  ASSERT_NE(said, std::string::npos) << text;
  EXPECT_LT(aborted, said) << text;
}

TEST(TerminalSize, AFullSizedTerminalIsNotSaidToCutIt) {
  TempDirectory directory;
  TmuxSession session(directory.path(), "", "2> err.txt");
  ASSERT_TRUE(session.waitFor("filebname extension):")) << session.text();
  session.press("Enter");
  ASSERT_TRUE(session.waitFor(kQuestion)) << session.text();
  session.type("n");
  ASSERT_TRUE(session.waitFor("EXIT:0")) << session.text();
  EXPECT_EQ(readFile(directory.path() / "err.txt"), "");
}

TEST(TerminalLocale, WithoutUtf8TheShadeShowsAsQuestionMarks) {
  TempDirectory directory;
  TmuxSession session(directory.path(), "LANG=C");
  ASSERT_TRUE(session.waitFor("filebname extension):")) << session.text();
  EXPECT_EQ(session.row(1), std::string(23, '?') + " Filemaker + Conversion Utility " +
                                std::string(23, '?'));
}

TEST_F(TerminalRun, SigtermWhileWaitingRestoresTheTerminal) {
  session.type("abc");
  ::kill(session.programPid(), SIGTERM);
  ASSERT_TRUE(session.waitFor("EXIT:143")) << session.text();
  EXPECT_TRUE(session.terminalRestored()) << session.text();
}

class TerminalSignal : public TerminalRun, public ::testing::WithParamInterface<int> {};

TEST_P(TerminalSignal, AtAPromptRestoresTheTerminalAndEndsWithItsNumber) {
  session.type("abc");
  ASSERT_TRUE(session.waitFor(std::string(kPrompt) + "abc"));
  ::kill(session.programPid(), GetParam());
  ASSERT_TRUE(session.waitFor("EXIT:" + std::to_string(128 + GetParam()))) << session.text();
  EXPECT_TRUE(session.terminalRestored()) << session.text();
  EXPECT_TRUE(session.modesAsBefore());
}

constexpr int kTerminatingSignals[] = {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                                       SIGXCPU,
#ifdef SIGPOLL
                                       SIGPOLL,
#endif
#ifdef SIGPWR
                                       SIGPWR,
#endif
};

INSTANTIATE_TEST_SUITE_P(Signals, TerminalSignal, ::testing::ValuesIn(kTerminatingSignals),
                         [](const auto& caseInfo) { return signalName(caseInfo.param); });

// A stop from outside: SIGTSTP hands the terminal back before the program stops; SIGSTOP,
// SIGTTIN and SIGTTOU stop it with no warning. Either way, taken back with the shell's fg,
// it has the terminal's modes again, draws its whole screen and goes on with the line.
class TerminalStop : public TerminalRun, public ::testing::WithParamInterface<int> {};

TEST_P(TerminalStop, AtAPromptTheProgramStopsAndGoesOnWithTheLine) {
  session.type("abc");
  ASSERT_TRUE(session.waitFor(std::string(kPrompt) + "abc"));
  ::kill(session.programPid(), GetParam());
  std::string stoppedModes = session.waitForStop();
  ASSERT_NE(stoppedModes, "") << session.text();
  if (GetParam() == SIGTSTP) {
    EXPECT_TRUE(TmuxSession::cooked(stoppedModes)) << stoppedModes;
    EXPECT_TRUE(session.cursor().visible);
  }
  session.press("C-l");  // while stopped the terminal is the shell's: it draws over the screen
  session.resumeFromShell();
  ASSERT_TRUE(session.waitFor("Start by having FILEMAKER")) << session.text();
  EXPECT_EQ(session.row(1), shades() + " Filemaker + Conversion Utility " + shades());
  EXPECT_EQ(session.row(11), std::string(kPrompt) + "abc");
  session.type("def");
  session.press("Enter");
  ASSERT_TRUE(session.waitFor(kQuestion)) << session.text();
  EXPECT_EQ(session.row(11), std::string(kPrompt) + "abcdef");
  session.press("Escape");
  ASSERT_TRUE(session.waitFor("EXIT:0")) << session.text();
  EXPECT_TRUE(session.terminalRestored()) << session.text();
  EXPECT_TRUE(session.modesAsBefore());
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalStop,
                         ::testing::Values(SIGTSTP, SIGSTOP, SIGTTIN, SIGTTOU),
                         [](const auto& caseInfo) { return signalName(caseInfo.param); });

// The handler stays armed: every stop hands the terminal back, and every fg takes it again.
TEST_F(TerminalRun, ASecondStopHandsTheTerminalBackAgain) {
  std::string typed;
  for (const char* more : {"ab", "cd"}) {
    typed += more;
    session.type(more);
    ASSERT_TRUE(session.waitFor(std::string(kPrompt) + typed)) << session.text();
    ::kill(session.programPid(), SIGTSTP);
    std::string stoppedModes = session.waitForStop();
    ASSERT_NE(stoppedModes, "") << session.text();
    EXPECT_TRUE(TmuxSession::cooked(stoppedModes)) << stoppedModes;
    EXPECT_TRUE(session.cursor().visible);
    session.resumeFromShell();
    ASSERT_TRUE(session.waitFor("Start by having FILEMAKER")) << session.text();
  }
  session.type("e");
  ASSERT_TRUE(session.waitFor(std::string(kPrompt) + "abcde")) << session.text();
  session.press("Enter");
  ASSERT_TRUE(session.waitFor(kQuestion)) << session.text();
  session.press("Escape");
  ASSERT_TRUE(session.waitFor("EXIT:0")) << session.text();
  EXPECT_TRUE(session.modesAsBefore());
}

// A shell's kill %1 of a stopped job sends SIGTERM, then SIGCONT: the program goes on in
// the background, where the terminal is the shell's, and ends at once without touching it.
TEST_F(TerminalRun, StoppedThenKilledItEndsWithoutTouchingTheShellsTerminal) {
  session.type("abc");
  ASSERT_TRUE(session.waitFor(std::string(kPrompt) + "abc"));
  int pid = session.programPid();
  ::kill(pid, SIGTSTP);
  ASSERT_NE(session.waitForStop(), "") << session.text();
  ::kill(pid, SIGTERM);
  ::kill(pid, SIGCONT);
  ASSERT_TRUE(session.waitForProgramEnd()) << session.text();
  session.resumeFromShell();
  ASSERT_TRUE(session.waitFor("EXIT:143")) << session.text();
  EXPECT_TRUE(session.modesAsBefore());
  EXPECT_EQ(session.row(11), std::string(kPrompt) + "abc");  // nothing drawn after the stop
  EXPECT_TRUE(session.cursor().visible);
}

// Started with "&", the program stops before it changes anything on the terminal; after fg
// it runs the dialogue there, once, as if started in the foreground.
TEST(TerminalBackground, AProgramStartedInTheBackgroundRunsItsDialogueAfterFg) {
  TempDirectory directory;
  TmuxSession session(directory.path(), "", "", TmuxSession::Start::Background);
  std::string stoppedModes = session.waitForStop();
  ASSERT_NE(stoppedModes, "") << session.text();
  EXPECT_TRUE(TmuxSession::cooked(stoppedModes)) << stoppedModes;
  EXPECT_EQ(session.text().find("Filemaker"), std::string::npos) << session.text();
  session.resumeFromShell();
  ASSERT_TRUE(session.waitFor("filebname extension):")) << session.text();
  EXPECT_EQ(session.row(1), shades() + " Filemaker + Conversion Utility " + shades());
  session.type("x");
  session.press("Enter");
  ASSERT_TRUE(session.waitFor(kQuestion)) << session.text();
  session.press("Escape");
  ASSERT_TRUE(session.waitFor("EXIT:0")) << session.text();
  EXPECT_EQ(session.row(16), "Conversion aborted.");
  EXPECT_EQ(session.row(17), "EXIT:0");
  EXPECT_EQ(session.text().find("sylk2tav:"), std::string::npos) << session.text();
  EXPECT_TRUE(session.terminalRestored()) << session.text();
  EXPECT_TRUE(session.modesAsBefore());
}

// 07h of the console reaches the terminal: Up, which line entry refuses, rings its bell.
TEST_F(TerminalRun, ARefusedKeyRingsTheTerminalsBell) {
  EXPECT_FALSE(session.bellRang());
  session.press("Up");
  EXPECT_TRUE(session.waitForBell()) << session.text();
}

// Alt with a key comes as ESC and that key at once: one key that only beeps, rather than an
// Esc that erases the line, then the key typed.
TEST_F(TerminalRun, AltWithALetterBeepsAndChangesNothing) {
  session.type("abcdef");
  session.press("Home Right Right");
  ASSERT_TRUE(session.waitFor(std::string(kPrompt) + "abcdef"));
  EXPECT_FALSE(session.bellRang());
  session.press("M-x");
  ASSERT_TRUE(session.waitForBell()) << session.text();
  session.type("Z");
  ASSERT_TRUE(session.waitFor(std::string(kPrompt) + "abZdef")) << session.text();
  EXPECT_EQ(session.row(11), std::string(kPrompt) + "abZdef");
}

}  // namespace
}  // namespace sylk2tav

namespace sylk2tav {
namespace {

std::string sylkOfRows(int rows, int fields) {
  std::string text = "ID;PWXL\r\nB;Y" + std::to_string(rows) + ";X" + std::to_string(fields) + "\r\n";
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= fields; ++column) {
      std::string value = "r" + std::to_string(row) + "c" + std::to_string(column);
      text += column == 1 ? "C;Y" + std::to_string(row) + ";X1;K\"" + value + "\"\r\n"
                          : "C;X" + std::to_string(column) + ";K\"" + value + "\"\r\n";
    }
  }
  return text + "E\r\n";
}

struct TerminalConversion : ::testing::Test {
  TempDirectory directory;
  void convert(TmuxSession& session, int fields, const std::string& path = "data.slk") {
    ASSERT_TRUE(session.waitFor("filebname extension):"));
    session.type(path);
    session.press("Enter");
    ASSERT_TRUE(session.waitFor("(Y/N)?"));
    session.type("y");
    for (int field = 1; field <= fields; ++field) {
      char prompt[64];
      std::snprintf(prompt, sizeof prompt, "Enter the name of field number %2d:", field);
      ASSERT_TRUE(session.waitFor(prompt)) << session.text();
      session.type("name" + std::to_string(field));
      session.press("Enter");
    }
    ASSERT_TRUE(session.waitFor("EXIT:0")) << session.text();
  }
};

TEST_F(TerminalConversion, TheFinalScreenShowsTheLastRecordAndTheClosingMessage) {
  writeFile("data.slk", sylkOfRows(2, 2));
  TmuxSession session(directory.path());
  convert(session, 2);
  EXPECT_EQ(session.row(2), shades() + "      Converting The Files      " + shades());
  EXPECT_EQ(session.row(3), "Record number:        2 of        2");
  EXPECT_EQ(session.row(4), "r2c1");
  EXPECT_EQ(session.row(5), "r2c2");
  EXPECT_EQ(session.row(6), "");
  EXPECT_EQ(session.row(7), "");
  EXPECT_EQ(session.row(8), "The entry numbers above have been converted.");
  EXPECT_EQ(session.row(9), "EXIT:0");
  EXPECT_TRUE(session.terminalRestored());
}

TEST_F(TerminalConversion, TwentyOneFieldsScrollTheBannerAway) {
  writeFile("data.slk", sylkOfRows(3, 21));
  TmuxSession session(directory.path());
  convert(session, 21);
  std::string screen = session.text();
  EXPECT_EQ(screen.find("Filemaker"), std::string::npos) << screen;
  EXPECT_EQ(session.row(20), "r3c21");
  EXPECT_EQ(session.row(21), "");
  EXPECT_EQ(session.row(22), "");
  EXPECT_EQ(session.row(23), "The entry numbers above have been converted.");
  EXPECT_EQ(session.row(24), "EXIT:0");
}

TEST_F(TerminalConversion, ATypedNameWithAnAccentOpensTheFileOfThatName) {
  writeFile("caf\u00e9.slk", sylkOfRows(2, 1));
  TmuxSession session(directory.path());
  convert(session, 1, "caf\u00e9.slk");
  EXPECT_EQ(session.row(3), "Record number:        2 of        2");
  EXPECT_EQ(session.text().find("sylk2tav:"), std::string::npos) << session.text();
  EXPECT_EQ(testing::readFile("CONVERT.DAT").substr(67 * 2 + 4, 4), "r2c1");  // one field
}

// With the screen going to a file, standard error (the terminal) shows a progress line while
// the records are written, never wider than the terminal, and nothing of it is left when the
// run ends. The source is a FIFO that this test feeds a row at a time until the line shows,
// so the run is surely still converting when the pane is read, however fast or slow the
// machine.
struct ProgressCase {
  const char* name;
  std::string path;
  int columns;            // the terminal is made this wide before the rows come
  std::string shownPart;  // what the line shows of the path and the share read
};

void PrintTo(const ProgressCase& c, std::ostream* out) { *out << c.name; }

class TerminalProgress : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(TerminalProgress, ShowsWhileRecordsAreWrittenAndIsErasedAtTheEnd) {
  const ProgressCase& c = GetParam();
  TempDirectory directory;
  constexpr int kRows = 5000;
  std::string head = "ID;PWXL\r\nB;Y" + std::to_string(kRows) + ";X1\r\n";
  auto row = [](int number) { return "C;Y" + std::to_string(number) + ";X1;K\"r\"\r\n"; };
  testing::Fifo source(c.path);
  auto feed = [&source](const std::string& bytes) { source.feed(bytes); };
  writeFile("answers", c.path + "\nyValue\n");
  TmuxSession session(directory.path(), "", "< answers > screen.txt");
  if (c.columns != 80) session.resize(c.columns, 25);
  feed(head);
  int fed = 0;
  bool shown = false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!shown && fed < kRows - 1 && std::chrono::steady_clock::now() < deadline) {
    feed(row(++fed));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (fed % 20 == 0) shown = session.text().find("record") != std::string::npos;
  }
  ASSERT_TRUE(shown) << session.text();
  EXPECT_EQ(session.row(1).rfind("sylk2tav: ", 0), 0u) << session.text();
  EXPECT_NE(session.row(1).find(c.shownPart), std::string::npos) << session.text();
  EXPECT_LT(session.row(1).size(), static_cast<std::size_t>(c.columns)) << session.text();
  EXPECT_EQ(session.row(2), "") << session.text();  // nothing wrapped onto the next row
  std::string rest;
  for (int number = fed + 1; number <= kRows; ++number) rest += row(number);
  feed(rest + "E\r\n");
  source.close();
  ASSERT_TRUE(session.waitFor("EXIT:0", 15)) << session.text();
  EXPECT_EQ(session.row(1), "EXIT:0");  // the progress line is gone, and nothing else was said
  EXPECT_EQ(session.row(2), "");

  // The transcript and the catalog are what a run without a terminal anywhere writes.
  TempDirectory plain;
  std::string rows;
  for (int number = 1; number <= kRows; ++number) rows += row(number);
  writeFile(c.path, head + rows + "E\r\n");
  auto redirected = testing::runSylk2tav(plain.path(), c.path + "\nyValue\n");
  EXPECT_EQ(redirected.err, "");
  EXPECT_EQ(testing::readFile(directory.path() / "screen.txt"), redirected.out);
  EXPECT_EQ(testing::readFile(directory.path() / "CONVERT.DAT"), testing::readFile("CONVERT.DAT"));
}

const std::string kFiftyCharacters = std::string(46, 'p') + ".slk";

INSTANTIATE_TEST_SUITE_P(
    Widths, TerminalProgress,
    ::testing::Values(ProgressCase{"AShortPath", "data.slk", 80, " of 'data.slk' read, "},
                      ProgressCase{"AFiftyCharacterPath", kFiftyCharacters, 80, "pppp.slk' read, "},
                      ProgressCase{"FiftyColumns", "data.slk", 50, " MB read, "}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
}  // namespace sylk2tav
