// Process exit: the screen is shown as it stands, the video mode and the break keys go back to
// what DOS had (the screen's words written again where the mode changed), then DOS ends the
// program (int 21h 4Ch), closing its handles and giving back its memory.

#include "break_keys.h"
#include "console.h"
#include "critical_error_state.h"
#include "dos_call.h"
#include "dos_services.h"
#include "final_words.h"
#include "video_mode.h"

void dos_exit(uint8_t status) {
  console_present();
  if (dos_give_back_video_mode()) write_final_words(console_cells());
  dos_give_back_break();
  exit_started = true;
  real_mode_registers registers = registers_for(static_cast<uint16_t>(0x4c00 | status));
  call_interrupt_21(&registers);
  __builtin_unreachable();
}
