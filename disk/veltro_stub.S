/* VELTRO.COM of the sample disk: a stand-in for the MIDI kit's loader, which MIDISEL.BAT starts
   as "VELTRO 64>NUL". It prints one line (into NUL, in the chain) and ends with status 0. The
   install chain's tests run it too; their resident logger records how it was started. */

    .code16
    .text
    .globl _start
_start:
    mov $message, %dx
    mov $0x09, %ah              /* print the string up to '$' */
    int $0x21
    mov $0x4c00, %ax            /* end with status 0 */
    int $0x21

    .data
message:    .ascii "VELTRO loader stand-in: VELTRO.ADV would be loaded now.\r\n$"
