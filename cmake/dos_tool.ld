/* Layout of the harness's small .COM tools: code and initialised data from offset 0x100, then
   the zero-filled storage (cleared by the tool itself: DOS does not clear memory past the file). */
OUTPUT_FORMAT("elf32-i386")
ENTRY(_start)
SECTIONS
{
  . = 0x100;
  .text : { *(.text .text.*) *(.rodata .rodata.*) *(.data .data.*) }
  . = ALIGN(2);
  bss_start = .;
  .bss (NOLOAD) : { *(.bss .bss.*) *(COMMON) }
  . = ALIGN(16);
  bss_end = .;
  image_paragraphs = bss_end / 16;
  ASSERT(bss_end <= 0xFF00, "the tool does not fit in one segment")
  /DISCARD/ : { *(.note*) *(.comment) *(.eh_frame) }
}
