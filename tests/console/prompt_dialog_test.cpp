// The disk error prompt on the in-memory screen: the dialog cell by cell, the keys that retry,
// terminate or redraw, and the console and directory it leaves behind.

#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "console_backend.h"
#include "disk_error_prompt.h"
#include "disk_error_prompt_heap.h"
#include "prompt_screen.h"
#include "read_key.h"

using namespace prompt_test;

namespace {

// Every test starts from a known screen inside a sub-window with an odd attribute, the cursor
// somewhere in it and hidden, as during a main flow; terminate moves the process to "/", so the
// test's directory is put back afterwards.
class DiskErrorPrompt : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(getcwd(start_directory, sizeof start_directory), nullptr); }
  void TearDown() override {
    EXPECT_EQ(chdir(start_directory), 0);
    disk_error_prompt_set_heap(nullptr);
    console_set_backend(nullptr);
  }

  uint8_t run_prompt(std::vector<int> keys) {
    install_script(std::move(keys));
    put_screen(before);
    window(5, 3, 70, 22);
    textattr(0x9E);
    gotoxy(7, 4);
    _setcursortype(no_cursor);
    console_set_focus(focus_before.column, focus_before.row);
    gettextinfo(&info_before);
    const uint8_t answer = disk_error_prompt();
    EXPECT_FALSE(script_ran_out()) << "the prompt waited for more keys than the script had";
    EXPECT_EQ(memory_console_keys_left(), 0) << "keys left unread";
    return answer;
  }

  void expect_console_as_before() {
    EXPECT_TRUE(same_state(info_before, console_state()));
    EXPECT_EQ(_wscroll, 1);
  }

  char start_directory[PATH_MAX];
  screen before = patterned_screen();
  text_info info_before{};
  placed_cursor focus_before{0, 0, no_cursor};  // of the screen underneath (0, 0: none)
};

enum class outcome { retry, terminate, redraw };

struct key_case {
  const char* name;
  int key;
  outcome expected;
};

const key_case key_cases[] = {
    {"R", 'R', outcome::retry},
    {"r", 'r', outcome::retry},
    {"Insert (scan code 82)", key_insert, outcome::retry},
    {"extended scan code 114", 256 + 114, outcome::retry},
    {"ESC", key_escape, outcome::terminate},
    {"extended scan code 27", 256 + 27, outcome::terminate},
    {"Enter", key_enter, outcome::redraw},
    {"space", ' ', outcome::redraw},
    {"F1", key_f1, outcome::redraw},
    {"F10", key_f1 + 9, outcome::redraw},
    {"Up", key_up, outcome::redraw},
    {"letter a", 'a', outcome::redraw},
    {"letter q", 'q', outcome::redraw},
    {"e acute (130)", 130, outcome::redraw},
    {"character 210 ('R' + 128)", 210, outcome::redraw},
    {"extended scan code 155 (ESC + 128)", 256 + 155, outcome::redraw},
};

}  // namespace

TEST_F(DiskErrorPrompt, DrawsTheDialogOverTheScreen) {
  EXPECT_EQ(run_prompt({'R'}), 1);
  ASSERT_EQ(script().seen.size(), 1u);
  EXPECT_TRUE(same_screen(dialog_over(before), script().seen[0]));
}

TEST_F(DiskErrorPrompt, EachKeyRetriesTerminatesOrRedraws) {
  for (const key_case& c : key_cases) {
    SCOPED_TRACE(c.name);
    // A redrawing key is followed by 'R', so the prompt ends.
    std::vector<int> keys = {c.key};
    if (c.expected == outcome::redraw) keys.push_back('R');
    const uint8_t answer = run_prompt(keys);

    EXPECT_EQ(answer, c.expected == outcome::terminate ? 2 : 1);
    const size_t waits = c.expected == outcome::redraw ? 2 : 1;
    ASSERT_EQ(script().seen.size(), waits);
    for (const screen& seen : script().seen)
      EXPECT_TRUE(same_screen(dialog_over(before), seen));
    if (c.expected != outcome::terminate) {
      EXPECT_TRUE(same_screen(before, current_screen()));
    }
    expect_console_as_before();
    EXPECT_EQ(chdir(start_directory), 0);
  }
}

TEST_F(DiskErrorPrompt, RetryPutsBackTheScreenWindowAttributeAndCursor) {
  EXPECT_EQ(run_prompt({'r'}), 1);
  EXPECT_TRUE(same_screen(before, current_screen()));
  expect_console_as_before();
  EXPECT_EQ(console_cursor_type(), no_cursor);  // the shape is not the prompt's to change
  // The cursor stands where it stood, in screen coordinates too.
  EXPECT_EQ(console_cursor_column(), 5 + 7 - 1);
  EXPECT_EQ(console_cursor_row(), 3 + 4 - 1);
}

// Each redraw saves the screen that the previous round put back, never the dialog itself.
TEST_F(DiskErrorPrompt, RedrawsOverTheRestoredScreen) {
  EXPECT_EQ(run_prompt({key_enter, ' ', key_f1 + 1, 'x', 'R'}), 1);
  ASSERT_EQ(script().seen.size(), 5u);
  for (size_t i = 0; i < script().seen.size(); ++i) {
    SCOPED_TRACE("key wait " + std::to_string(i + 1));
    EXPECT_TRUE(same_screen(dialog_over(before), script().seen[i]));
  }
  EXPECT_TRUE(same_screen(before, current_screen()));
  expect_console_as_before();
}

// The hidden cursor rests on the message's first character at each key wait; after a retry the
// screen underneath has its focus back, after terminate none is left.
TEST_F(DiskErrorPrompt, TheHiddenCursorRestsOnTheMessage) {
  const placed_cursor on_message = {29, 11, no_cursor};
  for (const placed_cursor underneath : {placed_cursor{0, 0, no_cursor}, {30, 8, no_cursor}}) {
    SCOPED_TRACE(::testing::Message() << "focus underneath: " << underneath);
    focus_before = underneath;
    EXPECT_EQ(run_prompt({'x', 'R'}), 1);
    EXPECT_EQ(script().cursors, std::vector<placed_cursor>(2, on_message));
    EXPECT_EQ(console_focus_column(), underneath.column);
    EXPECT_EQ(console_focus_row(), underneath.row);
    expect_console_as_before();

    EXPECT_EQ(run_prompt({key_escape}), 2);
    EXPECT_EQ(script().cursors, std::vector<placed_cursor>(1, on_message));
    EXPECT_EQ(console_focus_row(), 0);
    EXPECT_EQ(chdir(start_directory), 0);
  }
}

TEST_F(DiskErrorPrompt, TerminateLeavesTheMessageTheRootAndAVisibleCursor) {
  EXPECT_EQ(run_prompt({' ', key_escape}), 2);

  EXPECT_TRUE(same_screen(terminated_screen(), current_screen()));
  EXPECT_EQ(console_cursor_type(), normal_cursor);
  expect_console_as_before();

  char directory[PATH_MAX];
  ASSERT_NE(getcwd(directory, sizeof directory), nullptr);
  EXPECT_STREQ(directory, "/");
}

namespace {

// A heap that counts, or one that has nothing left.
struct heap_log {
  int allocations = 0, releases = 0;
  size_t bytes = 0;
  void* given = nullptr;
  void* released = nullptr;
  bool empty = false;
} heap_calls;

void* logged_allocate(size_t bytes) {
  ++heap_calls.allocations;
  heap_calls.bytes = bytes;
  heap_calls.given = heap_calls.empty ? nullptr : malloc(bytes);
  return heap_calls.given;
}

void logged_release(void* block) {
  ++heap_calls.releases;
  heap_calls.released = block;
  free(block);
}

constexpr save_block_heap logged_heap = {logged_allocate, logged_release};

}  // namespace

TEST_F(DiskErrorPrompt, TakesOneSaveBlockPerPromptAndFreesItOnce) {
  for (int terminate = 0; terminate <= 1; ++terminate) {
    SCOPED_TRACE(terminate ? "terminate" : "retry");
    heap_calls = {};
    disk_error_prompt_set_heap(&logged_heap);
    run_prompt({key_enter, key_enter, terminate ? int{key_escape} : 'R'});
    EXPECT_EQ(heap_calls.allocations, 1);
    EXPECT_EQ(heap_calls.bytes, 730u);
    EXPECT_EQ(heap_calls.releases, 1);
    EXPECT_EQ(heap_calls.released, heap_calls.given);
  }
}

TEST_F(DiskErrorPrompt, WorksWithoutHeapMemory) {
  for (int terminate = 0; terminate <= 1; ++terminate) {
    SCOPED_TRACE(terminate ? "terminate" : "retry");
    heap_calls = {};
    heap_calls.empty = true;
    disk_error_prompt_set_heap(&logged_heap);
    EXPECT_EQ(run_prompt({key_enter, terminate ? int{key_escape} : 'R'}), terminate ? 2 : 1);
    EXPECT_EQ(heap_calls.releases, 0) << "the fallback block is not the heap's";
    ASSERT_EQ(script().seen.size(), 2u);
    EXPECT_TRUE(same_screen(dialog_over(before), script().seen[1]));
    if (!terminate) {
      EXPECT_TRUE(same_screen(before, current_screen()));
    }
    expect_console_as_before();
  }
}
