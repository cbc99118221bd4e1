// The toolkit's answer to critical errors: its disk error prompt, given to the platform's hook.

#include "critical_error.h"

#include "disk_error_prompt.h"

void install_critical_error_handler() {
  dos_set_critical_error_hook(disk_error_prompt);
}
