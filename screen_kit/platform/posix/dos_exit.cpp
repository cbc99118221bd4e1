// Process exit: the screen is shown as it stands, then exit functions run (the terminal
// backend gives the terminal back in one of them).

#include <stdlib.h>

#include "console.h"
#include "dos_services.h"

void dos_exit(uint8_t status) {
  console_present();
  exit(status);
}
