/* A .COM program: one 64 KiB segment, the image from offset 100h (after the PSP), then the
   uninitialised data, the near heap and the stack at the top. The build fails when the program
   outgrows it. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

stack_size = 8K;
heap_minimum = 8K;

SECTIONS
{
  . = 0x100;
  .text : { KEEP(*(.text.entry)) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  .init_array : {
    __init_array_start = .;
    KEEP(*(SORT(.init_array.*)))
    KEEP(*(.init_array .ctors))
    __init_array_end = .;
  }
  .data : { *(.data .data.*) }
  __image_end = .;
  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.* COMMON)
    . = ALIGN(4);
    __bss_end = .;
  }
  /* The command tail in the PSP: its length, then the text, ended by a carriage return. */
  dos_command_tail = 0x80;
  __stack_top = 0x10000 - 4;
  __heap_end = 0x10000 - stack_size;

  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) }
}

ASSERT(__image_end <= 0xFF00, "the program image outgrows a .COM file")
ASSERT(__bss_end + heap_minimum <= __heap_end, "the program outgrows the 64 KiB of a .COM")
