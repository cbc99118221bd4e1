// Start-up of a .COM program: DOS loads the image at offset 100h of one segment that holds
// code, data, heap and stack, with CS = DS = ES = SS = the PSP's segment.

        .code16
        .section .text.entry,"ax",@progbits
        .globl _start
_start:
        cld
        // The code is 386 code in real mode. Tell an 8086 or a 286 (FLAGS bits 12-15: always set
        // on an 8086, never settable on a 286 in real mode) with 8086 instructions only.
        pushf
        popw %ax
        andw $0x0fff, %ax
        pushw %ax
        popf
        pushf
        popw %ax
        andw $0xf000, %ax
        cmpw $0xf000, %ax
        je no_386
        orw $0xf000, %ax
        pushw %ax
        popf
        pushf
        popw %ax
        testw $0xf000, %ax
        jz no_386
        // The block must reach 64 KiB: the stack sits at its top.
        movw 2, %ax                     // PSP: first segment past the program's memory
        movw %cs, %bx
        subw %bx, %ax
        cmpw $0x1000, %ax
        jb no_memory
        // The upper half of ESP is undefined at entry, and GCC addresses locals through ESP.
        movl $__stack_top, %esp
        // Zero the uninitialised data.
        movw $__bss_start, %di
        movw $__bss_end, %cx
        subw %di, %cx
        xorb %al, %al
        rep stosb
        // Keep 64 KiB and give the rest back, for far memory and for the programs DOS runs next.
        movw $0x1000, %bx
        movb $0x4a, %ah
        int $0x21
        pushl $__heap_end
        pushl $__bss_end
        calll runtime_start_heap
        addl $8, %esp
        // Static constructors, in order.
        movl $__init_array_start, %esi
1:      cmpl $__init_array_end, %esi
        jae 2f
        calll *(%esi)
        addl $4, %esi
        jmp 1b
        // main(0, null): the programs read the command tail from the PSP (run_program).
2:      pushl $0
        pushl $0
        calll main
        movb $0x4c, %ah                 // main's status is in AL
        int $0x21

no_386:
        movw $cpu_message, %dx
        jmp give_up
no_memory:
        movw $memory_message, %dx
give_up:
        movb $0x09, %ah
        int $0x21
        movw $0x4c01, %ax
        int $0x21

cpu_message:
        .ascii "This program needs a 386 or later\r\n$"
memory_message:
        .ascii "Not enough memory\r\n$"

        .section .note.GNU-stack,"",@progbits
