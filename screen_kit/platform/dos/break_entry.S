// The program's Ctrl-Break and Ctrl-C interrupts (break_keys.cpp).
//
// break_key_entry is int 1Bh, which the BIOS calls on Ctrl-Break after it has set the break
// flag (bit 7 of 0040:0071) that some DOS kernels check at their next call: it clears the flag,
// so DOS never learns of the key. break_entry is int 23h, which DOS calls when it acts on a
// break: returning with IRET tells DOS to go on with the call.

        .code16
        .section .text.break_entry,"ax",@progbits
        .globl break_key_entry
break_key_entry:
        pushw %ds
        pushw %ax
        movw $0x40, %ax
        movw %ax, %ds
        andb $0x7f, 0x71
        popw %ax
        popw %ds
        .globl break_entry
break_entry:
        iret

        .section .note.GNU-stack,"",@progbits
