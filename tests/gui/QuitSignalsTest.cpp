#include <gtest/gtest.h>
#include <signal.h>

#include "WaitFor.h"
#include "app/TQuitSignals.h"

namespace kronvel {
namespace {

// A shutdown, Ctrl+C and the end of the session reach the event loop, each
// by its number, and end nothing by themselves; once the catcher goes, the
// signals' former handling is back.
TEST(QuitSignalsTest, EachQuitSignalReachesTheEventLoop) {
  for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signalNumber);
    int asked = 0;
    {
      TQuitSignals catcher;
      ASSERT_TRUE(catcher.Catching());
      QObject::connect(&catcher, &TQuitSignals::QuitAsked,
                       [&asked](int number) { asked = number; });
      ASSERT_EQ(::raise(signalNumber), 0);
      EXPECT_TRUE(test::WaitFor([&asked] { return asked != 0; }, 5000));
      EXPECT_EQ(asked, signalNumber);
    }
    struct sigaction now = {};
    ::sigaction(signalNumber, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
  }
}

}  // namespace
}  // namespace kronvel
