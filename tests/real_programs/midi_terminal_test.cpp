// The real midi_select program on a real terminal: tmux at 80x25, keys typed, the pane read
// cell by cell, and the files it wrote checked from the shell.

#include <stdio.h>

#include <string>

#include <gtest/gtest.h>

#include "midi_fixture.h"
#include "pane_check.h"
#include "text_colour.h"
#include "tmux_session.h"

namespace {

using midi_test::scratch_directory;
using tmux_test::pane_screen;
using tmux_test::tmux_session;

constexpr uint8_t white_on_blue = text_attribute(white, blue),
                  black_on_grey = text_attribute(black, light_grey),
                  white_on_black = text_attribute(white, black);

// What a shell command prints, its last line end removed.
std::string shell_output(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char chunk[256];
  for (size_t got; (got = fread(chunk, 1, sizeof chunk, pipe)) > 0;)
    output.append(chunk, got);
  pclose(pipe);
  if (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

using pane_check::expect_plain_last_screen;
using pane_check::expect_shell_modes;

class MidiTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmux_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_F(MidiTerminal, AChoiceInstallsTheDriverWithItsTimeAndWritesTheLoaderBatch) {
  scratch_directory dir;
  dir.add_driver("ZED", "Alpha Card", "alpha driver");
  const std::string big = midi_test::driver_blob(70000, 3);
  dir.add_driver("ABC", "Beta Card", big);
  dir.add_driver("MID", "Gamma Card", "gamma driver");
  midi_test::set_modification_time(dir.path() / "ABC.ADV", {981173106, 123456789});

  tmux_session session(MIDI_SELECT_PROGRAM, dir.path().string());
  ASSERT_TRUE(session.wait_for_text("Beta Card")) << session.capture().dump();
  const pane_screen menu = session.capture();
  // The title screen, white on blue in its single frame, and the box for three drivers on
  // rows 12 to 16, the bar on the first entry.
  EXPECT_NE(menu.row_text(1).find(" VELTRO/KARNEF Demo Disk "), std::string::npos);
  EXPECT_EQ(menu.at(1, 1).character, 218);
  EXPECT_EQ(menu.at(30, 1).attribute, white_on_blue);
  EXPECT_EQ(menu.at(28, 3).character, 'M');
  EXPECT_EQ(menu.at(28, 3).attribute, white_on_blue);
  EXPECT_EQ(menu.at(29, 24).character, 'P');
  EXPECT_EQ(menu.at(16, 12).character, 201);
  EXPECT_EQ(menu.at(16, 12).attribute, black_on_grey);
  EXPECT_EQ(menu.at(63, 16).character, 188);
  EXPECT_EQ(menu.at(36, 13).character, 'A');  // "Alpha Card" centred on column 40
  EXPECT_EQ(menu.at(36, 13).attribute, white_on_black);
  EXPECT_EQ(menu.at(17, 13).attribute, white_on_black);
  EXPECT_EQ(menu.at(37, 14).character, 'B');
  EXPECT_EQ(menu.at(37, 14).attribute, black_on_grey);
  EXPECT_EQ(session.pane_format("#{cursor_flag}"), "0");

  session.send_keys({"Down"});
  ASSERT_TRUE(session.wait_for([](const pane_screen& s) {
    return s.at(37, 14).attribute == white_on_black;
  })) << session.capture().dump();
  session.send_keys({"Enter"});
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_status(), 0);
  expect_plain_last_screen(session);
  expect_shell_modes(session);

  EXPECT_EQ(dir.read("MIDISEL.BAT"), "VELTRO 64>NUL\r\nPART3\r\n");
  EXPECT_EQ(dir.read("VELTRO.ADV"), big);
  const std::string in = "cd " + tmux_test::quoted(dir.path().string()) + " && ";
  EXPECT_EQ(shell_output(in + "TZ=UTC stat -c %y VELTRO.ADV"),
            "2001-02-03 04:05:06.123456789 +0000");
  EXPECT_EQ(shell_output(in + "cmp ABC.ADV VELTRO.ADV && echo same"), "same");
}

// Reproducible builds date their files 1970-01-01 00:00:00.0; the installed driver keeps that.
TEST_F(MidiTerminal, ADriverDatedAtTheEpochIsInstalledDatedAtTheEpoch) {
  scratch_directory dir;
  dir.add_driver("REPRO", "Reproducible Card", "reproducible driver");
  midi_test::set_modification_time(dir.path() / "REPRO.ADV", {0, 0});

  tmux_session session(MIDI_SELECT_PROGRAM, dir.path().string());
  ASSERT_TRUE(session.wait_for_text("Reproducible Card")) << session.capture().dump();
  session.send_keys({"Enter"});
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_status(), 0);
  const std::string in = "cd " + tmux_test::quoted(dir.path().string()) + " && ";
  EXPECT_EQ(shell_output(in + "TZ=UTC stat -c %y VELTRO.ADV"),
            "1970-01-01 00:00:00.000000000 +0000");
}

TEST_F(MidiTerminal, EscapeCancelsCopiesNothingAndGivesTheTerminalBack) {
  scratch_directory dir;
  dir.add_driver("ONE", "One Card");
  dir.add_driver("TWO", "Two Card");

  tmux_session session(MIDI_SELECT_PROGRAM, dir.path().string());
  ASSERT_TRUE(session.wait_for_text("Two Card")) << session.capture().dump();
  session.send_keys({"Down", "Escape"});
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_status(), 0);
  expect_plain_last_screen(session);
  expect_shell_modes(session);

  EXPECT_EQ(dir.read("MIDISEL.BAT"), "CLS\r\n");
  EXPECT_FALSE(dir.exists("VELTRO.ADV"));
}

TEST_F(MidiTerminal, ControlBytesInADescriptionShowAsTheirGlyphs) {
  scratch_directory dir;
  // Escape sequences that would turn text red, shift out, switch to the line-drawing set and
  // clear the screen (an 8-bit CSI), and DEL: each byte must reach the screen as its code page
  // 437 glyph. (A bell byte would ring: the console acts on it.)
  const std::string description =
      "\x1b[31mRED\x1b[0m\x0e\x1b(0x\x9b"
      "2J\x7f";
  dir.write("CTRL.ADD", description + "\r\n");
  dir.add_driver("PLAIN", "Plain Card");

  tmux_session session(MIDI_SELECT_PROGRAM, dir.path().string());
  ASSERT_TRUE(session.wait_for_text("Plain Card")) << session.capture().dump();
  const pane_screen menu = session.capture();
  // The box for two drivers spans rows 12 to 15; the sorted list starts with the ESC byte.
  const int first_column = 40 - int(description.size()) / 2 + 1;
  for (size_t i = 0; i < description.size(); ++i) {
    const tmux_test::pane_cell& cell = menu.at(first_column + int(i), 13);
    EXPECT_EQ(cell.character, static_cast<unsigned char>(description[i])) << "byte " << i;
    EXPECT_EQ(cell.attribute, white_on_black) << "byte " << i;
  }
  EXPECT_TRUE(
      menu.contains("\u2190[31mRED\u2190[0m\u266b\u2190(0x\u00a2"
                    "2J\u2302"))
      << menu.dump();
  // Nothing after the description changed colour or character set.
  EXPECT_EQ(menu.at(37, 14).character, 'l');  // "Plain Card" centred on column 40
  EXPECT_EQ(menu.at(37, 14).attribute, black_on_grey);
  EXPECT_EQ(menu.at(63, 15).character, 188);

  session.send_keys({"Escape"});
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_status(), 0);
  expect_plain_last_screen(session);
  expect_shell_modes(session);
}

}  // namespace
