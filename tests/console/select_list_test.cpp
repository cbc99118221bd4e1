// The scrolling selection list, cell by cell: every screen it shows at a key wait is compared
// with the screen rebuilt from scratch for the selection at that moment.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console.h"
#include "panel.h"
#include "read_key.h"
#include "screen_check.h"
#include "select_list.h"
#include "text_colour.h"

using namespace screen_test;

namespace {

constexpr uint8_t plain = text_attribute(black, light_grey);  // a row without the bar
constexpr uint8_t bar = text_attribute(white, black);
constexpr uint8_t more = text_attribute(white, red);
constexpr char frame_line = '\xCD';

// The list's own rows; the caller's box lies one cell around them.
struct list_geometry {
  int left, top, right, bottom;
  int rows() const { return bottom - top + 1; }
};

constexpr list_geometry rows_7_to(int bottom) {
  return {17, 7, 62, bottom};
}

// Descriptions of different lengths, odd and even; item 5 has the full 40 characters and item 8
// none at all.
std::string description(int index) {
  if (index == 8) return "";
  std::string text = "Driver " + std::to_string(index) + std::string(size_t(index % 4), '+');
  if (index == 5) text.resize(40, '=');
  return text;
}

// Exactly count records, item_size bytes apart; the bytes after each description are filled, so
// a wrong record size or a read past an item shows.
struct item_table {
  int count;
  uint16_t item_size;
  std::vector<char> bytes;

  item_table(int n, uint16_t size) : count(n), item_size(size), bytes(size_t(n) * size, '#') {
    for (int i = 0; i < n; ++i) {
      const std::string text = description(i);
      std::copy(text.begin(), text.end(), bytes.begin() + long(i) * size);
      bytes[size_t(i) * size + text.size()] = '\0';
    }
  }
  const void* data() const { return bytes.empty() ? nullptr : bytes.data(); }
};

void put_indicator(screen& s, int column, int row, bool items_hidden) {
  if (items_hidden)
    put_text(s, column, row, " MORE ", more);
  else
    put_text(s, column, row, std::string(6, frame_line), plain);
}

// The list as it must look over the freshly drawn box: items first onwards centred on column 40,
// the bar on the row of selection (none when -1), the indicators on the frame lines.
screen expected_list(const screen& box, const list_geometry& g, int count, int first,
                     int selection) {
  screen s = box;
  for (int k = 0; k < g.rows() && first + k < count; ++k) {
    const std::string text = description(first + k);
    put_text(s, 41 - int(text.size()) / 2, g.top + k, text, plain);
  }
  if (selection >= 0) set_attribute(s, g.left, g.right, g.top + selection - first, bar);
  put_indicator(s, g.left + 2, g.top - 1, first != 0);
  put_indicator(s, g.left + 2, g.bottom + 1, first + g.rows() < count);
  return s;
}

// The first item shown for a selection: the bar climbs to the middle row (the upper one of an
// even number), stays there while the list scrolls, and the last item never leaves the bottom.
int expected_first(const list_geometry& g, int count, int selection) {
  const int middle = (g.rows() - 1) / 2;
  return std::clamp(selection - middle, 0, std::max(0, count - g.rows()));
}

struct list_run {
  int16_t result = 0;
  screen box;                // before the call
  std::vector<screen> seen;  // at each key wait
  screen after;              // on return
  text_info state_after{};
  bool keys_ran_out = false;
  std::vector<placed_cursor> cursors, own_cursors;  // at each key wait
  int focus_column_after = 0, focus_row_after = 0;
};

// Draws the box the way both programs do and runs the list in it with keys.
list_run run_list(const list_geometry& g, const item_table& items, int initial,
                  std::vector<int> keys, int box_foreground = 0, int caller_attribute = plain,
                  int cursor_type = normal_cursor) {
  install_script(std::move(keys));
  _setcursortype(cursor_type);
  draw_panel(int16_t(g.left - 1), int16_t(g.top - 1), int16_t(g.right + 1), int16_t(g.bottom + 1),
             7, int16_t(box_foreground), "Midi Drivers Available", 1);
  textattr(caller_attribute);
  list_run run;
  run.box = current_screen();
  run.result =
      select_from_list(int16_t(g.left), int16_t(g.top), int16_t(g.right), int16_t(g.bottom),
                       items.data(), items.item_size, int16_t(items.count), int16_t(initial));
  run.seen = script().seen;
  run.after = current_screen();
  run.state_after = console_state();
  run.keys_ran_out = script_ran_out();
  run.cursors = script().cursors;
  run.own_cursors = script().own_cursors;
  run.focus_column_after = console_focus_column();
  run.focus_row_after = console_focus_row();
  return run;
}

std::vector<int> repeated(int key, int times) {
  return std::vector<int>(size_t(times), key);
}

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(SelectList, FortyItemsInThirteenRowsStartAndFirstScroll) {
  const list_geometry g = rows_7_to(19);
  const item_table items(40, 54);
  const list_run run = run_list(g, items, 0, repeated(key_down, 7) + std::vector<int>{key_enter});
  ASSERT_EQ(run.seen.size(), 8u);
  const screen& start = run.seen[0];
  EXPECT_EQ(row_text(start, 6, 19, 6), std::string(6, frame_line));
  EXPECT_EQ(cell_at(start, 19, 6).attribute, plain);
  EXPECT_EQ(row_text(start, 20, 19, 6), " MORE ");
  EXPECT_EQ(cell_at(start, 24, 20).attribute, more);
  EXPECT_EQ(row_text(start, 7, 37, 8), "Driver 0");
  EXPECT_EQ(row_text(start, 19, 36, 11), " Driver 12 ");
  for (int column = 17; column <= 62; ++column)
    EXPECT_EQ(cell_at(start, column, 7).attribute, bar) << "column " << column;
  EXPECT_EQ(cell_at(start, 16, 7).attribute, plain);  // the frame keeps its colour
  EXPECT_EQ(cell_at(start, 63, 7).attribute, plain);

  const screen& scrolled = run.seen[7];  // the seventh Down moved the rows up
  EXPECT_EQ(row_text(scrolled, 6, 19, 6), " MORE ");
  EXPECT_EQ(row_text(scrolled, 7, 37, 8), "Driver 1");
  EXPECT_EQ(row_text(scrolled, 19, 36, 10), "Driver 13+");
  EXPECT_EQ(row_text(scrolled, 13, 35, 13), " Driver 7+++ ");
  EXPECT_EQ(cell_at(scrolled, 17, 13).attribute, bar);
  EXPECT_EQ(run.result, 7);
}

struct worked_example {
  int rows, count, selection, first, bar_row;
};

std::ostream& operator<<(std::ostream& out, const worked_example& w) {
  return out << w.rows << " rows, " << w.count << " items: selection " << w.selection
             << " -> first " << w.first << ", bar row " << w.bar_row;
}

const worked_example worked_examples[] = {
    {13, 40, 0, 0, 0},    {13, 40, 5, 0, 5},   {13, 40, 6, 0, 6},   {13, 40, 7, 1, 6},
    {13, 40, 20, 14, 6},  {13, 40, 33, 27, 6}, {13, 40, 34, 27, 7}, {13, 40, 39, 27, 12},
    {14, 14, 0, 0, 0},    {14, 14, 6, 0, 6},   {14, 14, 7, 0, 7},   {14, 14, 13, 0, 13},
    {5, 5, 0, 0, 0},      {5, 5, 2, 0, 2},     {5, 5, 3, 0, 3},     {5, 5, 4, 0, 4},
    {13, 15, 6, 0, 6},    {13, 15, 7, 1, 6},   {13, 15, 8, 2, 6},   {13, 15, 9, 2, 7},
    {13, 15, 14, 2, 12},  {14, 40, 7, 1, 6},   {14, 40, 32, 26, 6}, {14, 40, 33, 26, 7},
    {14, 40, 39, 26, 13},
};

// Each selection reached two ways: given as the initial one, and walked to with Down from 0.
TEST(SelectList, WorkedExamples) {
  for (const worked_example& w : worked_examples) {
    SCOPED_TRACE(::testing::Message() << w);
    ASSERT_EQ(w.selection - w.first, w.bar_row) << "case table";
    const list_geometry g = rows_7_to(7 + w.rows - 1);
    const item_table items(w.count, 54);

    const list_run given = run_list(g, items, w.selection, {key_enter});
    ASSERT_EQ(given.seen.size(), 1u);
    EXPECT_TRUE(
        same_screen(expected_list(given.box, g, w.count, w.first, w.selection), given.seen[0]));
    EXPECT_EQ(given.result, w.selection);

    const list_run walked =
        run_list(g, items, 0, repeated(key_down, w.selection) + std::vector<int>{key_enter});
    ASSERT_EQ(walked.seen.size(), size_t(w.selection) + 1);
    EXPECT_TRUE(same_screen(expected_list(walked.box, g, w.count, w.first, w.selection),
                            walked.seen.back()));
    EXPECT_EQ(walked.result, w.selection);
  }
}

struct list_case {
  const char* name;
  list_geometry geometry;
  int count;
  uint16_t item_size;
};

std::ostream& operator<<(std::ostream& out, const list_case& c) {
  return out << c.name;
}

const list_case walks[] = {
    {"13 rows, 40 items", rows_7_to(19), 40, 54},
    {"14 rows, 40 items", rows_7_to(20), 40, 54},
    {"13 rows, 15 items", rows_7_to(19), 15, 54},
    {"14 rows, 14 items: never scrolls", rows_7_to(20), 14, 54},
    {"5 rows, 5 items", rows_7_to(11), 5, 41},
    {"1 row, 3 items", rows_7_to(7), 3, 41},
    {"13 rows, 12 items: a short list", rows_7_to(19), 12, 41},
    {"13 rows, 3 items", rows_7_to(19), 3, 41},
    {"13 rows, 1 item", rows_7_to(19), 1, 41},
    {"columns 20 to 70, rows 3 to 7, 9 items", {20, 3, 70, 7}, 9, 54},
};

// Down (and Right) to one past the last item, Up (and Left) to one past the first, then ESC:
// at every key wait the screen is exactly the one rebuilt for the selection, so moved rows,
// newly written items, the bar and both indicators are all right after each key.
TEST(SelectList, ScrollsBothWaysKeepingTheScreenExact) {
  for (const list_case& c : walks) {
    SCOPED_TRACE(::testing::Message() << c);
    const list_geometry& g = c.geometry;
    const item_table items(c.count, c.item_size);
    const std::vector<char> items_before = items.bytes;
    std::vector<int> keys;
    std::vector<int> selections = {0};
    for (int i = 0; i < c.count; ++i) {
      keys.push_back(i % 2 ? key_right : key_down);
      selections.push_back(std::min(selections.back() + 1, c.count - 1));
    }
    for (int i = 0; i < c.count; ++i) {
      keys.push_back(i % 2 ? key_left : key_up);
      selections.push_back(std::max(selections.back() - 1, 0));
    }
    keys.push_back(key_escape);

    const list_run run = run_list(g, items, 0, keys);
    ASSERT_EQ(run.seen.size(), keys.size());
    for (size_t i = 0; i < run.seen.size(); ++i) {
      const int s = selections[i];
      EXPECT_TRUE(same_screen(expected_list(run.box, g, c.count, expected_first(g, c.count, s), s),
                              run.seen[i]))
          << "at key wait " << i << ", selection " << s;
    }
    EXPECT_EQ(run.result, -1);
    EXPECT_FALSE(run.keys_ran_out);
    EXPECT_EQ(items.bytes, items_before);
  }
}

// With the cursor hidden, it rests on the first character of the selected item's text, on the
// bar, at every key wait of the walks, so that a screen reader reads the selected item; the
// console's own cursor is where it is with the cursor shown, and no focus is left on return.
TEST(SelectList, TheHiddenCursorRestsOnTheSelectedItem) {
  for (const list_case& c : walks) {
    SCOPED_TRACE(::testing::Message() << c);
    const list_geometry& g = c.geometry;
    const item_table items(c.count, c.item_size);
    std::vector<int> keys = repeated(key_down, c.count) + repeated(key_up, c.count);
    keys.push_back(key_escape);
    const list_run hidden = run_list(g, items, 0, keys, 0, plain, no_cursor);
    const list_run shown = run_list(g, items, 0, keys);
    ASSERT_EQ(hidden.cursors.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
      const int s = i <= size_t(c.count) ? std::min(int(i), c.count - 1)
                                         : std::max(0, c.count - 1 - int(i - c.count));
      const int row = g.top + s - expected_first(g, c.count, s);
      const int column = 41 - int(description(s).size()) / 2;
      EXPECT_EQ(hidden.cursors[i], (placed_cursor{column, row, no_cursor}))
          << "at key wait " << i << ", selection " << s;
      EXPECT_EQ(hidden.own_cursors[i].column, shown.cursors[i].column) << "at key wait " << i;
      EXPECT_EQ(hidden.own_cursors[i].row, shown.cursors[i].row) << "at key wait " << i;
      EXPECT_EQ(shown.cursors[i], shown.own_cursors[i]) << "at key wait " << i;
    }
    EXPECT_TRUE(same_state(shown.state_after, hidden.state_after));
    EXPECT_EQ(hidden.focus_column_after, 0);
    EXPECT_EQ(hidden.focus_row_after, 0);
  }
}

struct ending_case {
  const char* name;
  list_geometry geometry;
  int count, initial;
  std::vector<int> keys;  // the last one ends the list
  int selection_shown;    // at the last key
  int16_t result;
};

std::ostream& operator<<(std::ostream& out, const ending_case& c) {
  return out << c.name;
}

// Enter returns the selection and ESC -1; either way no row keeps the bar and the rest of the
// screen stays as it was at the last key wait.
TEST(SelectList, EnterAndEscapeLeaveNoBar) {
  const ending_case cases[] = {
      {"Enter at once", rows_7_to(19), 40, 0, {key_enter}, 0, 0},
      {"Enter after a scroll", rows_7_to(19), 40, 0, repeated(key_down, 7) + std::vector{13}, 7, 7},
      {"ESC after a scroll", rows_7_to(19), 40, 0, repeated(key_down, 7) + std::vector{27}, 7, -1},
      {"Enter on the last item", rows_7_to(19), 40, 39, {key_enter}, 39, 39},
      {"ESC on the last item", rows_7_to(19), 40, 39, {key_escape}, 39, -1},
      {"Enter in a single row", rows_7_to(7), 3, 0, {key_down, key_enter}, 1, 1},
      {"Enter in a short list", rows_7_to(19), 3, 0, {key_down, key_down, key_down, 13}, 2, 2},
      {"ESC in a full list", rows_7_to(11), 5, 4, {key_up, key_escape}, 3, -1},
  };
  for (const ending_case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c);
    const list_geometry& g = c.geometry;
    const list_run run = run_list(g, item_table(c.count, 54), c.initial, c.keys);
    EXPECT_EQ(run.result, c.result);
    EXPECT_FALSE(run.keys_ran_out);
    const int first = expected_first(g, c.count, c.selection_shown);
    EXPECT_TRUE(
        same_screen(expected_list(run.box, g, c.count, first, c.selection_shown), run.seen.back()));
    EXPECT_TRUE(same_screen(expected_list(run.box, g, c.count, first, -1), run.after));
  }
}

TEST(SelectList, KeysItDoesNotHandleChangeNothing) {
  const std::vector<int> idle_keys = {
      key_home, key_end, key_page_up, key_page_down, key_insert, key_delete, key_f1,
      key_f12,  'a',     'j',         ' ',           3,          9};
  const list_geometry g = rows_7_to(19);
  const list_run run = run_list(g, item_table(40, 54), 20, idle_keys + std::vector<int>{key_enter});
  ASSERT_EQ(run.seen.size(), idle_keys.size() + 1);
  const screen middle = expected_list(run.box, g, 40, 14, 20);
  for (size_t i = 0; i < run.seen.size(); ++i)
    EXPECT_TRUE(same_screen(middle, run.seen[i])) << "after key " << (i ? idle_keys[i - 1] : 0);
  EXPECT_EQ(run.result, 20);
}

// The indicators are written again on every pass, so whatever covered them is mended by the
// next key, even one that changes nothing.
TEST(SelectList, IndicatorsAreWrittenOnEveryPass) {
  const list_geometry g = rows_7_to(19);
  const item_table items(40, 54);
  for (int initial : {0, 20, 39}) {
    SCOPED_TRACE(::testing::Message() << "initial " << initial);
    install_script({'x', key_home, key_enter});
    script().at_key_wait = [] {
      screen s = current_screen();
      put_text(s, 19, 6, "XXXXXX", 0x2A);
      put_text(s, 19, 20, "YYYYYY", 0x2A);
      put_screen(s);
    };
    draw_panel(16, 6, 63, 20, 7, 0, "Midi Drivers Available", 1);
    const screen box = current_screen();
    EXPECT_EQ(select_from_list(17, 7, 62, 19, items.data(), 54, 40, int16_t(initial)), initial);
    const std::vector<screen>& seen = script().seen;
    ASSERT_EQ(seen.size(), 3u);
    const screen expected = expected_list(box, g, 40, expected_first(g, 40, initial), initial);
    for (const screen& at_wait : seen)
      EXPECT_TRUE(same_screen(expected, at_wait));
  }
}

// Item text, blanks and frame-line pieces take the current attribute; once a " MORE " was
// written, that is the attribute of the frame cell the list read at the start.
TEST(SelectList, AttributeOnReturn) {
  struct attribute_case {
    const char* name;
    list_geometry geometry;
    int count;
    int box_foreground, caller_attribute;
    uint8_t attribute_after;
  };
  const attribute_case cases[] = {
      {"no indicator shown: what the caller left", rows_7_to(11), 5, 0, 0x1E, 0x1E},
      {"an indicator shown: the frame's attribute", rows_7_to(19), 40, 0, 0x1E, plain},
      {"a frame in other colours", rows_7_to(19), 40, 1, 0x71, 0x71},
  };
  for (const attribute_case& c : cases) {
    SCOPED_TRACE(c.name);
    const list_run run = run_list(c.geometry, item_table(c.count, 54), 0, {'a', key_enter},
                                  c.box_foreground, c.caller_attribute);
    EXPECT_EQ(run.state_after.attribute, c.attribute_after);
    // The top frame line is written before the bottom " MORE " on each pass: in the caller's
    // attribute on the first, in the frame's from the second on.
    ASSERT_EQ(run.seen.size(), 2u);
    EXPECT_EQ(cell_at(run.seen[0], 19, c.geometry.top - 1).attribute, c.caller_attribute);
    EXPECT_EQ(cell_at(run.seen[1], 19, c.geometry.top - 1).attribute, c.attribute_after);
  }
}

TEST(SelectList, InitialSelectionOutsideTheItemsIsClamped) {
  struct clamp_case {
    list_geometry geometry;
    int count, initial, selection;
  };
  const clamp_case cases[] = {
      {rows_7_to(19), 40, -5, 0}, {rows_7_to(19), 40, 40, 39}, {rows_7_to(19), 40, 1000, 39},
      {rows_7_to(19), 3, 7, 2},   {rows_7_to(7), 1, -1, 0},
  };
  for (const clamp_case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << " items, initial " << c.initial);
    const list_geometry& g = c.geometry;
    const list_run run = run_list(g, item_table(c.count, 41), c.initial, {key_enter});
    ASSERT_EQ(run.seen.size(), 1u);
    EXPECT_TRUE(same_screen(
        expected_list(run.box, g, c.count, expected_first(g, c.count, c.selection), c.selection),
        run.seen[0]));
    EXPECT_EQ(run.result, c.selection);
  }
}

// No items: nothing is drawn, not even on the frame lines; Enter and the arrows do nothing and
// only ESC returns, with -1.
TEST(SelectList, EmptyListShowsNothingAndOnlyEscapeReturns) {
  struct empty_case {
    const char* name;
    list_geometry geometry;
    int box_style;
  };
  const empty_case cases[] = {
      {"13 rows", rows_7_to(19), 1},
      {"13 rows in a single frame", rows_7_to(19), 0},
      {"no rows: top is bottom + 1", {17, 14, 62, 13}, 1},
  };
  const std::vector<int> keys = {key_enter, key_down,  key_up,    'a',
                                 key_right, key_enter, key_escape};
  for (const empty_case& c : cases) {
    SCOPED_TRACE(c.name);
    const list_geometry& g = c.geometry;
    install_script(keys);
    draw_panel(int16_t(g.left - 1), int16_t(g.top - 1), int16_t(g.right + 1), int16_t(g.bottom + 1),
               7, 0, "Midi Drivers Available", uint8_t(c.box_style));
    const screen box = current_screen();
    const text_info before = console_state();
    EXPECT_EQ(select_from_list(int16_t(g.left), int16_t(g.top), int16_t(g.right), int16_t(g.bottom),
                               nullptr, 54, 0, 0),
              -1);
    EXPECT_FALSE(script_ran_out());
    ASSERT_EQ(script().seen.size(), keys.size());
    for (const screen& at_wait : script().seen)
      EXPECT_TRUE(same_screen(box, at_wait));
    EXPECT_TRUE(same_screen(box, current_screen()));
    EXPECT_EQ(console_state().attribute, before.attribute);
  }
}

}  // namespace
