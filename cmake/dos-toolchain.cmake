# The 16-bit DOS target: g++ -m16 (32-bit code with operand and address size prefixes, run in
# real mode on a 386 or later), our own start-up code and runtime, and ld with our linker script
# for a .COM program. Nothing of the host's C library or libgcc is linked.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(SELECTOR_DOS_BUILD ON)

set(CMAKE_CXX_COMPILER g++)
set(CMAKE_ASM_COMPILER gcc)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

execute_process(COMMAND gcc -print-file-name=include
  OUTPUT_VARIABLE compiler_headers OUTPUT_STRIP_TRAILING_WHITESPACE)

# The compiler's freestanding headers (stdint.h, stddef.h, stdarg.h) and none of the host's.
set(CMAKE_CXX_FLAGS_INIT "-m16 -march=i386 -mpreferred-stack-boundary=2 -ffunction-sections \
-fdata-sections -ffreestanding -fno-pic -fno-asynchronous-unwind-tables -fno-unwind-tables \
-fno-stack-protector -mno-80387 -Wa,--fatal-warnings -fno-threadsafe-statics \
-nostdinc -isystem ${compiler_headers}")
set(CMAKE_CXX_FLAGS_MINSIZEREL_INIT "-Os")
set(CMAKE_ASM_FLAGS_INIT "-m32 -Wa,--fatal-warnings")

set(dos_linker_script ${CMAKE_CURRENT_LIST_DIR}/../screen_kit/platform/dos/com.ld)
set(CMAKE_CXX_LINK_EXECUTABLE
  "ld -m elf_i386 -T ${dos_linker_script} --gc-sections -nostdlib -z noexecstack \
--no-warn-rwx-segments --fatal-warnings -Map=<TARGET>.map \
-o <TARGET>.elf <OBJECTS> --start-group <LINK_LIBRARIES> --end-group"
  "objcopy -O binary <TARGET>.elf <TARGET>")
