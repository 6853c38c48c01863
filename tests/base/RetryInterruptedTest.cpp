#include "base/Signals.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "base/Failure.h"

namespace sylk2tav {
namespace {

// A call that gives the results of a script in turn, -1 with errno for a failure.
struct ScriptedCall {
  struct Answer {
    int result;
    int error;
  };
  std::vector<Answer> script;
  int made = 0;
  int operator()() {
    Answer answer = script[static_cast<std::size_t>(made++)];
    if (answer.result < 0) errno = answer.error;
    return answer.result;
  }
};

class RetryInterrupted : public ::testing::Test {
 protected:
  void TearDown() override { terminationSignal = 0; }
};

TEST_F(RetryInterrupted, MakesTheCallAgainWhileASignalInterruptsIt) {
  ScriptedCall call{{{-1, EINTR}, {-1, EINTR}, {7, 0}}};
  EXPECT_EQ(retryInterrupted(call), 7);
  EXPECT_EQ(call.made, 3);
}

TEST_F(RetryInterrupted, GivesAnyOtherFailureBackAtOnce) {
  ScriptedCall call{{{-1, EIO}, {7, 0}}};
  EXPECT_EQ(retryInterrupted(call), -1);
  EXPECT_EQ(errno, EIO);
  EXPECT_EQ(call.made, 1);
}

// The flag is looked at between tries only: a call whose first try succeeds is not cut
// short by a signal that came before it, and an interrupted one ends the run.
TEST_F(RetryInterrupted, ATerminatingSignalEndsTheRetriesAndNotTheFirstTry) {
  terminationSignal = 15;
  ScriptedCall succeeds{{{0, 0}}};
  EXPECT_EQ(retryInterrupted(succeeds), 0);
  ScriptedCall interrupted{{{-1, EINTR}, {7, 0}}};
  try {
    retryInterrupted(interrupted);
    FAIL() << "no SignalExit";
  } catch (const SignalExit& exit) {
    EXPECT_EQ(exit.signalNumber, 15);
  }
  EXPECT_EQ(interrupted.made, 1);
}

TEST_F(RetryInterrupted, RunsWhatTheCallerGivesBetweenTries) {
  ScriptedCall call{{{-1, EINTR}, {-1, EINTR}, {3, 0}}};
  int between = 0;
  EXPECT_EQ(retryInterrupted(call, [&] { ++between; }), 3);
  EXPECT_EQ(between, 2);
}

}  // namespace
}  // namespace sylk2tav
