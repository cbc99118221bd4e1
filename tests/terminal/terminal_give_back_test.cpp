// The give-back a signal handler writes, cut into a screen update at every byte: read through
// libvterm (with the Linux console's PC set where the entry has one), every cell still shows
// what it showed before the update or after it, nothing else, and what follows the give-back
// shows as plain text in the terminal's default colours, on the line below the screen.

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <memory>
#include <string>

#include "console.h"
#include "output_buffer.h"
#include "screen_painter.h"
#include "terminal_caps.h"
#include "terminal_profile.h"
#include "vterm_terminal.h"

namespace {

std::string code_point(uint32_t glyph) {
  char text[16];
  snprintf(text, sizeof text, "U+%04X", glyph);
  return text;
}

// One row more than the screen: the give-back leaves the shell below it without scrolling.
constexpr int terminal_rows = screen_rows + 1;

struct screen {
  screen_cell cells[screen_cell_count];
  screen_cell& at(int row, int column) { return cells[row * screen_columns + column]; }
};

void fill(screen* s, int top, int left, int bottom, int right, uint8_t character,
          uint8_t attribute) {
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c)
      s->at(r, c) = {character, attribute};
}

void write_text(screen* s, int row, int column, const char* text, uint8_t attribute) {
  for (int i = 0; text[i]; ++i)
    s->at(row, column + i) = {static_cast<uint8_t>(text[i]), attribute};
}

// A menu: single frame, text, a bar, a double-framed list.
void menu(screen* s) {
  fill(s, 0, 0, 24, 79, ' ', 0x1F);
  fill(s, 0, 0, 0, 79, 0xC4, 0x1F);
  fill(s, 24, 0, 24, 79, 0xC4, 0x1F);
  write_text(s, 2, 4, "Select the driver:", 0x1E);
  fill(s, 5, 15, 19, 62, ' ', 0x70);
  fill(s, 5, 15, 5, 62, 0xCD, 0x70);
  fill(s, 19, 15, 19, 62, 0xCD, 0x70);
  for (int r = 6; r < 19; ++r)
    s->at(r, 15) = s->at(r, 62) = {0xBA, 0x70};
  s->at(5, 15) = {0xC9, 0x70};
  s->at(5, 62) = {0xBB, 0x70};
  write_text(s, 7, 18, "Driver one", 0x1F);
  write_text(s, 8, 18, "Driver two", 0x70);
}

// The bar moved down a row and an advisory box drawn over the list, with a face and arrows.
void advisory(screen* s) {
  fill(s, 7, 16, 7, 61, ' ', 0x70);
  write_text(s, 7, 18, "Driver one", 0x70);
  fill(s, 8, 16, 8, 61, ' ', 0x1F);
  write_text(s, 8, 18, "Driver two", 0x1F);
  fill(s, 11, 20, 15, 57, ' ', 0x4F);
  fill(s, 11, 20, 11, 57, 0xCD, 0x4F);
  fill(s, 15, 20, 15, 57, 0xC4, 0x4F);
  write_text(s, 13, 23, "Press any key", 0xCE);
  s->at(13, 21) = {0x01, 0x4F};
  s->at(13, 55) = {0x1A, 0x4F};
  s->at(13, 56) = {0x18, 0x4F};
}

struct give_back_case {
  const char* terminal_type;
  bool utf8;
};

std::ostream& operator<<(std::ostream& out, const give_back_case& c) {
  return out << c.terminal_type << (c.utf8 ? " UTF-8" : " C");
}

class GiveBack : public testing::TestWithParam<give_back_case> {
 protected:
  void SetUp() override {
    if (!vterm_test::available()) GTEST_SKIP() << vterm_test::missing_message;
    terminal_caps caps;
    if (!terminal_caps_load(&caps, GetParam().terminal_type, -1))
      GTEST_SKIP() << "no terminfo entry for " << GetParam().terminal_type;
    terminal_profile_init(&profile_, caps, GetParam().utf8, true);
    output_init(&out_, -1);
    painter_init(&painter_, &profile_, &out_, terminal_rows, screen_columns);
  }

  std::string paint(screen* s) {
    out_.length = 0;
    painter_paint(&painter_, s->cells, 1, 1, no_cursor);
    return std::string(out_.bytes, static_cast<size_t>(out_.length));
  }
  std::string leave_sets() {
    out_.length = 0;
    painter_leave_character_sets(&painter_);
    return std::string(out_.bytes, static_cast<size_t>(out_.length));
  }
  std::string give_back() const {
    output_buffer bytes;
    output_init(&bytes, -1);
    painter_output_give_back(&painter_, &bytes);
    return std::string(bytes.bytes, static_cast<size_t>(bytes.length));
  }

  std::unique_ptr<vterm_test::terminal> fed(const std::string& bytes) const {
    auto terminal = std::make_unique<vterm_test::terminal>(terminal_rows, screen_columns,
                                                           GetParam().utf8, profile_.pc_charset);
    terminal->feed(bytes);
    return terminal;
  }

  terminal_profile profile_;
  output_buffer out_;
  screen_painter painter_;
};

bool same_cell(const vterm_test::cell& a, const vterm_test::cell& b) {
  return a.glyph == b.glyph && a.foreground == b.foreground && a.background == b.background &&
         a.bold == b.bold && a.blink == b.blink && a.reverse == b.reverse;
}

// The first cell that shows neither what before nor what after shows, or "".
std::string stray_cell(const vterm_test::terminal& shown, const vterm_test::terminal& before,
                       const vterm_test::terminal& after) {
  for (int r = 0; r < screen_rows; ++r)
    for (int c = 0; c < screen_columns; ++c)
      if (!same_cell(shown.at(r, c), before.at(r, c)) && !same_cell(shown.at(r, c), after.at(r, c)))
        return "row " + std::to_string(r + 1) + ", column " + std::to_string(c + 1) + " shows " +
               code_point(shown.at(r, c).glyph);
  return "";
}

// After the give-back, "q" and a control code: q shows as itself (no line-drawing set left on)
// in default colours at the start of the row below the screen, and the control code shows
// nothing (no PC set left on, where it would be a face).
std::string after_give_back(const vterm_test::terminal& terminal) {
  if (terminal.cursor_row() != screen_rows || terminal.cursor_column() != 0)
    return "the cursor is at row " + std::to_string(terminal.cursor_row() + 1) + ", column " +
           std::to_string(terminal.cursor_column() + 1);
  return "";
}

std::string probe(vterm_test::terminal* terminal) {
  terminal->feed("q\x01");
  const vterm_test::cell q = terminal->at(screen_rows, 0), next = terminal->at(screen_rows, 1);
  if (q.glyph != 'q') return "q shows as " + code_point(q.glyph);
  if (q.foreground != -1 || q.background != -1 || q.bold || q.blink || q.reverse)
    return "q is not in the default colours";
  if (next.glyph != ' ') return "a control code shows as " + code_point(next.glyph);
  return "";
}

// Where the give-back comes: the update it cuts short may switch sets on, change colours and
// move the cursor; a bell before it has left the sets, so the painter may know them off.
TEST_P(GiveBack, AtAnyByteOfAnUpdateLeavesEveryCellAsBeforeOrAfter) {
  for (const bool bell_first : {false, true}) {
    SCOPED_TRACE(bell_first ? "after a bell" : "after a paint");
    painter_init(&painter_, &profile_, &out_, terminal_rows, screen_columns);
    screen s;
    menu(&s);
    const std::string start = paint(&s) + (bell_first ? leave_sets() : "");
    const std::string restore = give_back();
    screen changed = s;
    advisory(&changed);
    const std::string update = paint(&changed);
    ASSERT_GT(update.size(), 40u);
    const auto before = fed(start);
    const auto after = fed(start + update);
    for (size_t cut = 0; cut <= update.size(); ++cut) {
      // Cut inside a glyph's UTF-8, the terminal is left a malformed sequence that it shows as
      // U+FFFD whatever comes next: no give-back can help that, so such cuts are not checked.
      if (GetParam().utf8 && cut < update.size() && (update[cut] & 0xC0) == 0x80) continue;
      SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes of the update");
      auto shown = fed(start + update.substr(0, cut) + restore);
      ASSERT_EQ(stray_cell(*shown, *before, *after), "");
      ASSERT_EQ(after_give_back(*shown), "");
      ASSERT_EQ(probe(shown.get()), "");
    }
  }
}

// By bytes: CAN ends a sequence cut short, but inside the PC set the Linux console shows it as
// a glyph, so there the set is left (rmpch starts with ESC, which ends a sequence too) first.
TEST_P(GiveBack, EndsACutSequenceBeforeAnythingElseAndLeavesTheSets) {
  screen s;
  menu(&s);
  paint(&s);
  const std::string restore = give_back();
  const terminal_caps& caps = profile_.caps;
  const size_t cancel = restore.find('\x18');
  ASSERT_NE(cancel, std::string::npos);
  if (profile_.pc_charset) {
    EXPECT_EQ(restore.rfind(caps.exit_pc_charset, 0), 0u) << "the PC set left first";
    EXPECT_EQ(cancel, strlen(caps.exit_pc_charset));
    EXPECT_EQ(restore.find(caps.enter_pc_charset, 1), std::string::npos);
  } else {
    EXPECT_EQ(cancel, 0u) << "CAN first";
    if (caps.exit_line_drawing[0]) {
      EXPECT_NE(restore.find(caps.exit_line_drawing), std::string::npos) << "line drawing left";
    }
  }
  EXPECT_NE(restore.find(caps.show_cursor), std::string::npos);
}

const give_back_case give_back_cases[] = {
    {"linux", false},
    {"linux", true},
    {"ansi", false},
    {"xterm-256color", false},
    {"xterm-256color", true},
    {"xterm-mono", false},
    {"vt100", false},
    {"screen-256color", false},
    {"rxvt-unicode-256color", false},
};

INSTANTIATE_TEST_SUITE_P(Terminals, GiveBack, testing::ValuesIn(give_back_cases));

}  // namespace
