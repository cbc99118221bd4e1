// The terminal backend on a real terminal: the demo program driven in tmux.

#include <gtest/gtest.h>

#include "tmux_session.h"

namespace {

TEST(TerminalTmux, DemoShowsItsScreen) {
  if (!tmux_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  tmux_test::tmux_session session(TERMINAL_DEMO, "/tmp");
  ASSERT_TRUE(session.wait_for_text("keys read: 0"));
  session.send_keys({"q"});
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_status(), 0);
}

}  // namespace
