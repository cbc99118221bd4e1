// The console under any sequence of its operations with any arguments, also ones that the
// programs never pass: the input is decoded into calls of window, clrscr, gotoxy, putch, cputs,
// cprintf, textcolor, textbackground, textattr, gettext, puttext, gettextinfo, _setcursortype,
// _wscroll and getch. Nothing may touch memory outside the cell array or the caller's buffer
// (the sanitizers watch), and after every call the window lies on the screen and the cursor
// inside the window.

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "console.h"
#include "fuzz_check.h"
#include "memory_console.h"

namespace {

// Reads the input a piece at a time; zeros once it is used up.
struct input_reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;

  bool done() const { return at >= size; }
  uint8_t byte() { return at < size ? data[at++] : 0; }
  // Mostly small numbers around the screen's range, now and then any 32-bit value.
  int number() {
    const uint8_t first = byte();
    if (first < 0xF0) return first % 100 - 8;
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
      value = value << 8 | byte();
    return static_cast<int>(value);
  }
  std::string text() {
    std::string result;
    for (size_t length = byte() % 24; length > 0 && !done(); --length)
      if (const char c = static_cast<char>(byte())) result.push_back(c);
    return result;
  }
};

bool rectangle_on_screen(int left, int top, int right, int bottom) {
  return left >= 1 && top >= 1 && right <= screen_columns && bottom <= screen_rows &&
         left <= right && top <= bottom;
}

// A buffer of exactly the rectangle's cells when it lies on the screen, else of one byte: any
// copy of a rejected rectangle is then caught as well.
std::vector<uint8_t> buffer_for(int left, int top, int right, int bottom) {
  if (!rectangle_on_screen(left, top, right, bottom)) return std::vector<uint8_t>(1);
  const size_t cells =
      static_cast<size_t>(right - left + 1) * static_cast<size_t>(bottom - top + 1);
  return std::vector<uint8_t>(cells * sizeof(screen_cell));
}

void check_state() {
  text_info info;
  gettextinfo(&info);
  FUZZ_CHECK(rectangle_on_screen(info.winleft, info.wintop, info.winright, info.winbottom));
  const int column = console_cursor_column(), row = console_cursor_row();
  FUZZ_CHECK(column >= info.winleft && column <= info.winright);
  FUZZ_CHECK(row >= info.wintop && row <= info.winbottom);
  FUZZ_CHECK(wherex() == column - info.winleft + 1 && wherey() == row - info.wintop + 1);
  FUZZ_CHECK(info.curx == wherex() && info.cury == wherey());
  const int shape = console_cursor_type();
  FUZZ_CHECK(shape == no_cursor || shape == solid_cursor || shape == normal_cursor);
}

void run_rectangle_copy(input_reader& in, bool to_screen) {
  const int left = in.number(), top = in.number(), right = in.number(), bottom = in.number();
  std::vector<uint8_t> buffer = buffer_for(left, top, right, bottom);
  const bool accepted = to_screen ? puttext(left, top, right, bottom, buffer.data())
                                  : gettext(left, top, right, bottom, buffer.data());
  FUZZ_CHECK(accepted == rectangle_on_screen(left, top, right, bottom));
}

void run_operation(input_reader& in) {
  switch (in.byte() % 16) {
    case 0: {
      const int left = in.number(), top = in.number(), right = in.number();
      window(left, top, right, in.number());
      break;
    }
    case 1:
      clrscr();
      break;
    case 2: {
      const int x = in.number();
      gotoxy(x, in.number());
      break;
    }
    case 3:
      putch(in.number());
      break;
    case 4:
      cputs(in.text().c_str());
      break;
    case 5:
      cprintf("%s%d", in.text().c_str(), in.number());
      break;
    case 6:
      textcolor(in.number());
      break;
    case 7:
      textbackground(in.number());
      break;
    case 8:
      textattr(in.number());
      break;
    case 9:
      run_rectangle_copy(in, false);
      break;
    case 10:
      run_rectangle_copy(in, true);
      break;
    case 11:
      _setcursortype(in.number());
      break;
    case 12:
      _wscroll = in.number();
      break;
    case 13:
      memory_console_push_key(in.number());
      getch();
      break;
    case 14: {  // a long run of one character: wraps and scrolls in whatever window stands
      const int character = in.number();
      for (int count = in.byte() * 8; count > 0; --count)
        putch(character);
      break;
    }
    default:
      console_present();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  memory_console_install();
  _wscroll = 1;
  input_reader in{data, size};
  while (!in.done()) {
    run_operation(in);
    check_state();
  }
  return 0;
}
