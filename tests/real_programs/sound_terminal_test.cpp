// The real sound_select program on a real terminal: tmux at 80x25, keys typed, the pane read
// cell by cell, and "SOUNDSEL.BAT" read back from the scratch directory.

#include <gtest/gtest.h>

#include <string>

#include "pane_check.h"
#include "sound_fixture.h"
#include "text_colour.h"
#include "tmux_session.h"

namespace {

using sound_test::driver_bytes;
using sound_test::scratch_directory;
using tmux_test::pane_screen;
using tmux_test::tmux_session;

constexpr uint8_t white_on_blue = text_attribute(white, blue),
                  black_on_grey = text_attribute(black, light_grey),
                  white_on_black = text_attribute(white, black),
                  white_on_red = text_attribute(white, red);
const std::string menu_title = "Digitized Sound Driver Selection Menu";

class SoundTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmux_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    // Directory order, name order and description order all differ.
    dir.write("ZED.COM", driver_bytes("Alpha Card"));
    dir.write("ABC.COM", driver_bytes("Beta Card"));
    dir.write("MIDDLE12.COM", driver_bytes("Gamma Card"));
    dir.write("SOUNDRV.COM", driver_bytes("Sound kernel"));
    dir.write("PLAIN.COM", driver_bytes("Not a driver", "karnef"));
  }

  scratch_directory dir;
};

// The characters in columns from to to of a row, as the pane shows them.
std::string cells_text(const pane_screen& screen, int row, int from, int to) {
  std::string text;
  for (int column = from; column <= to; ++column)
    text += char(screen.at(column, row).character);
  return text;
}

TEST_F(SoundTerminal, AChoiceWritesTheDriverBatchAndLeavesTheTitleScreen) {
  tmux_session session(SOUND_SELECT_PROGRAM, dir.path().string());
  ASSERT_TRUE(session.wait_for_text("Gamma Card")) << session.capture().dump();
  const pane_screen menu = session.capture();
  EXPECT_EQ(cells_text(menu, 1, 29, 53), " VELTRO/KARNEF Demo Disk ");
  EXPECT_EQ(cells_text(menu, 3, 23, 59), menu_title);
  EXPECT_EQ(cells_text(menu, 24, 29, 53), "Press ESC to cancel DEMO.");
  EXPECT_EQ(menu.at(1, 1).character, 218);
  EXPECT_EQ(menu.at(40, 3).attribute, white_on_blue);
  EXPECT_EQ(cells_text(menu, 6, 28, 52), " Sound Drivers Available ");
  EXPECT_EQ(menu.at(16, 6).character, 201);
  EXPECT_EQ(menu.at(63, 20).character, 188);
  EXPECT_EQ(menu.at(16, 6).attribute, black_on_grey);
  // The three drivers in description order from row 7, the bar on the first; the kernel and
  // the lower-case signature are not listed; the box is not scrolled, so no " MORE ".
  EXPECT_EQ(cells_text(menu, 7, 36, 45), "Alpha Card");
  EXPECT_EQ(cells_text(menu, 8, 37, 45), "Beta Card");
  EXPECT_EQ(cells_text(menu, 9, 36, 45), "Gamma Card");
  EXPECT_EQ(cells_text(menu, 10, 17, 62), std::string(46, ' '));
  EXPECT_EQ(menu.at(17, 7).attribute, white_on_black);
  EXPECT_EQ(menu.at(62, 7).attribute, white_on_black);
  EXPECT_EQ(menu.at(40, 8).attribute, black_on_grey);
  EXPECT_EQ(cells_text(menu, 20, 19, 24), std::string(6, char(205)));
  EXPECT_NE(menu.at(19, 20).attribute, white_on_red);
  EXPECT_FALSE(menu.contains("Sound kernel"));
  EXPECT_FALSE(menu.contains("Not a driver"));
  EXPECT_EQ(session.pane_format("#{cursor_flag}"), "0");

  session.send_keys({"Down", "Down"});
  ASSERT_TRUE(session.wait_for([](const pane_screen& s) {
    return s.at(40, 9).attribute == white_on_black;
  })) << session.capture().dump();
  session.send_keys({"Enter"});
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_status(), 0);

  EXPECT_EQ(dir.read("SOUNDSEL.BAT"), "MIDDLE12.COM>NUL\r\nPART2\r\n");
  // The title screen stands; the box and the hint are gone, blank in white on blue. Giving the
  // terminal back may scroll a full screen up one row to make room for the shell's prompt.
  const pane_screen last = session.capture();
  const int scrolled = cells_text(last, 3, 23, 59) == menu_title ? 0 : 1;
  EXPECT_EQ(cells_text(last, 3 - scrolled, 23, 59), menu_title) << last.dump();
  if (scrolled == 0) {
    EXPECT_EQ(cells_text(last, 1, 29, 53), " VELTRO/KARNEF Demo Disk ");
  }
  for (int row = 4; row <= 24; ++row) {
    const int shown = row - scrolled;
    EXPECT_EQ(cells_text(last, shown, 2, 79), std::string(78, ' ')) << "row " << row;
    EXPECT_EQ(last.at(1, shown).character, 179) << "row " << row;
    EXPECT_EQ(last.at(80, shown).character, 179) << "row " << row;
    for (int column = 1; column <= 80; ++column)
      ASSERT_EQ(last.at(column, shown).attribute, white_on_blue) << column << "," << row;
  }
  EXPECT_EQ(last.at(1, 25 - scrolled).character, 192);
  EXPECT_EQ(last.at(80, 25 - scrolled).character, 217);
}

TEST_F(SoundTerminal, EscapeWritesClsAndLeavesAPlainScreen) {
  tmux_session session(SOUND_SELECT_PROGRAM, dir.path().string());
  ASSERT_TRUE(session.wait_for_text("Gamma Card")) << session.capture().dump();
  session.send_keys({"Down", "Escape"});
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_status(), 0);

  EXPECT_EQ(dir.read("SOUNDSEL.BAT"), "CLS\r\n");
  pane_check::expect_plain_last_screen(session);
}

}  // namespace
