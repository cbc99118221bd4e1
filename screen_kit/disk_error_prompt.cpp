// The red retry-or-terminate dialog that answers a DOS critical error.

#include "disk_error_prompt.h"

#include <stdint.h>
#include <stdlib.h>

#include "console.h"
#include "demo_screen.h"
#include "disk_error_prompt_heap.h"
#include "dos_services.h"
#include "panel.h"
#include "read_key.h"
#include "text_colour.h"

namespace {

constexpr int dialog_left = 15, dialog_top = 10, dialog_right = 66, dialog_bottom = 16;
// 52 x 7 cells of 2 bytes take 728 of its 730 bytes.
constexpr size_t save_block_bytes = 730;
static_assert((dialog_right - dialog_left + 1) * (dialog_bottom - dialog_top + 1) *
                  sizeof(screen_cell) <=
              save_block_bytes);

// The keys that answer, as reduced_key leaves them.
constexpr uint8_t reduced_retry = 'R';
constexpr uint8_t reduced_terminate = key_escape;

void* allocate_from_malloc(size_t bytes) {
  return malloc(bytes);
}
void release_to_malloc(void* block) {
  free(block);
}
constexpr save_block_heap malloc_heap = {allocate_from_malloc, release_to_malloc};
const save_block_heap* heap = &malloc_heap;

// Used when the heap has no 730 bytes left: the prompt still has to be able to end the
// installation, and it is never re-entered, so one static block is enough.
alignas(screen_cell) uint8_t fallback_block[save_block_bytes];

void* take_save_block() {
  void* block = heap->allocate(save_block_bytes);
  return block ? block : fallback_block;
}

void give_back_save_block(void* block) {
  if (block != fallback_block) heap->release(block);
}

constexpr int16_t message_row = 11;
constexpr const char* message = "A disk error has occured!";

void draw_dialog() {
  draw_panel(dialog_left, dialog_top, dialog_right, dialog_bottom, red, white, "", single_frame);
  write_centred(message_row, message);
  write_centred(14, "Press 'R' to retry.");
  write_centred(15, "Press ESC to terminate Install Program.");
}

// The key's low 8 bits (an extended key leaves its scan code), a to z turned into upper case.
uint8_t reduced_key(uint16_t key) {
  const uint8_t reduced = static_cast<uint8_t>(key & 0xFF);
  if (reduced >= 'a' && reduced <= 'z') return static_cast<uint8_t>(reduced - 'a' + 'A');
  return reduced;
}

void show_terminated() {
  show_plain_screen();
  console_set_focus(0, 0);  // the screen that had it is gone
  cprintf("Installation terminated!\r\n");
  // Shown while the change of directory runs.
  console_show_now();
  dos_chdir("\\");  // the install chain goes on from the root; a failure changes nothing here
}

}  // namespace

void disk_error_prompt_set_heap(const save_block_heap* new_heap) {
  heap = new_heap ? new_heap : &malloc_heap;
}

critical_error_answer disk_error_prompt() {
  text_info saved;
  gettextinfo(&saved);
  const int saved_focus_column = console_focus_column(), saved_focus_row = console_focus_row();
  void* block = take_save_block();
  uint8_t key;
  do {
    gettext(dialog_left, dialog_top, dialog_right, dialog_bottom, block);
    draw_dialog();
    console_set_focus(centred_column(message), message_row);
    key = reduced_key(read_key());
    puttext(dialog_left, dialog_top, dialog_right, dialog_bottom, block);
    // The screen underneath is back, and with it what the user was reading there.
    console_set_focus(saved_focus_column, saved_focus_row);
  } while (key != reduced_retry && key != reduced_terminate);

  give_back_save_block(block);
  critical_error_answer answer = answer_retry;
  if (key == reduced_terminate) {
    show_terminated();
    answer = answer_terminate;
  }
  restore_text_info(&saved);
  console_show_now();  // the dialog is gone while the call is repeated
  return answer;
}
