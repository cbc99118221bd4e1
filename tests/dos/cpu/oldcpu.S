/* OLDCPU.COM for the processor tests: OLDCPU MODEL PROGRAM runs PROGRAM (a full path, no
   command tail) as if on an older processor. It loads the program (int 21h 4B01h) and starts
   it in single steps (the trap flag, int 1) for its first STEPS instructions, which see FLAGS
   bits 12-15 as that processor has them in real mode: MODEL 86 has PUSHF push them all set (an
   8086 or 8088), 286 clears them after each instruction (an 80286 never lets a program set
   them), 386 leaves them as they are (the machine's own). Its exit status is the program's;
   255 when the tail holds no model and program, 254 when DOS could not load the program. */

#include "dos_tool.inc"

TOOL_PARAGRAPHS = 0x100             /* 4 KiB: the image, its data and its stack */
TOOL_STACK_TOP = TOOL_PARAGRAPHS * 16 - 2
STEPS = 200                         /* enough for any start-up's processor check */
TRAP_FLAG = 0x0100
PUSHF = 0x9c
PATCH_PUSHED = 1                    /* the models' kinds */
CLEAR_FLAGS = 2
LEAVE_FLAGS = 3

    .code16
    .text
    .globl _start
_start:
    TOOL_START TOOL_STACK_TOP        /* the bss zeroed: DOS leaves what was there */
    mov $0x4a00, %ax                /* give back all memory past the tool's 4 KiB */
    mov $TOOL_PARAGRAPHS, %bx
    int $0x21
    mov $0x81, %si
    call read_model
    jc refuse
    call skip_blanks
    mov %si, %dx                    /* the program's path, made ASCIZ in place */
1:  lodsb
    cmp $' ', %al
    je 2f
    cmp $0x0d, %al
    jne 1b
2:  movb $0, -1(%si)
    cmp %si, %dx
    je refuse
    inc %dx
    cmp %si, %dx
    je refuse
    dec %dx
    mov %cs, %ax
    mov %ax, exec_tail+2
    mov %ax, exec_fcb1+2
    mov %ax, exec_fcb2+2
    push %dx                        /* int 1: the single-step hook, until the tool ends */
    mov $0x3501, %ax
    int $0x21
    mov %bx, old_int1
    mov %es, old_int1+2
    push %cs
    pop %es
    mov $0x2501, %ax
    mov $single_step, %dx
    int $0x21
    pop %dx
    mov %ss, saved_ss
    mov %sp, saved_sp
    mov $exec_block, %bx
    mov $0x4b01, %ax                /* load, do not run */
    int $0x21
    /* DOS may not keep SS:SP over the call. */
    jnc 1f
    movb $1, %cs:load_failed
1:  cli
    mov %cs:saved_ss, %ss
    mov %cs:saved_sp, %sp
    sti
    push %cs
    pop %ds
    push %cs
    pop %es
    cmpb $0, load_failed
    jne cannot_load
    mov exec_csip, %ax
    mov %ax, last_ip
    mov exec_csip+2, %ax
    mov %ax, last_ip+2
    /* DOS made the program's PSP the current one; start it with DS = ES = its PSP. */
    cli
    mov exec_sssp+2, %ss
    mov exec_sssp, %sp
    sti
    pushw $TRAP_FLAG | 0x0200       /* IF and TF */
    pushw %cs:exec_csip+2
    pushw %cs:exec_csip
    mov %cs:exec_csip+2, %ax
    mov %ax, %ds
    mov %ax, %es
    movw $ended, 0x0a               /* its PSP's terminate address: back here, not to ours */
    mov %cs, 0x0c
    xor %ax, %ax
    xor %bx, %bx
    iret

ended:
    cli
    mov %cs:saved_ss, %ss
    mov %cs:saved_sp, %sp
    sti
    push %cs
    pop %ds
    call restore_int1
    mov $0x4d00, %ax                /* the program's status in AL */
    int $0x21
    mov $0x4c, %ah
    int $0x21
cannot_load:
    call restore_int1
    mov $0x4cfe, %ax
    int $0x21
refuse:
    mov $0x4cff, %ax
    int $0x21

restore_int1:
    push %ds
    lds old_int1, %dx
    mov $0x2501, %ax
    int $0x21
    pop %ds
    ret

/* Int 1 after each instruction of the program. */
single_step:
    push %bp
    mov %sp, %bp                    /* 2(%bp) IP, 4(%bp) CS, 6(%bp) FLAGS, 8(%bp) the top */
    push %ax
    push %bx
    push %ds
    cmpb $CLEAR_FLAGS, %cs:model_kind
    jne 3f
    andw $0x0fff, 6(%bp)            /* the 286: bits 12-15 never stay set in real mode */
3:  cmpb $PATCH_PUSHED, %cs:model_kind
    jne 1f
    lds %cs:last_ip, %bx            /* the 8086: a PUSHF pushes them all set */
    cmpb $PUSHF, (%bx)
    jne 1f
    orw $0xf000, 8(%bp)
1:  mov 2(%bp), %ax
    mov %ax, %cs:last_ip
    mov 4(%bp), %ax
    mov %ax, %cs:last_ip+2
    decw %cs:steps_left
    jnz 2f
    andw $~TRAP_FLAG, 6(%bp)
2:  pop %ds
    pop %bx
    pop %ax
    pop %bp
    iret

skip_blanks:
1:  lodsb
    cmp $' ', %al
    je 1b
    dec %si
    ret

/* The model at SI: "86", "286" or "386"; CF when it is none of them. */
read_model:
    call skip_blanks
    mov $models, %di
1:  cmpb $0, (%di)
    je 3f
    push %si
    mov %di, %bx
2:  mov (%bx), %al
    inc %bx
    cmp $0, %al
    je 4f
    cmp (%si), %al
    jne 5f
    inc %si
    jmp 2b
4:  cmpb $' ', (%si)                /* the whole word */
    jne 5f
    add $2, %sp                     /* drop the saved SI: the model is known */
    mov 4(%di), %al
    mov %al, model_kind
    clc
    ret
5:  pop %si
    add $5, %di                     /* the next entry */
    jmp 1b
3:  stc
    ret

    .data
models:                             /* 4 name bytes (zero-padded), the kind */
    .ascii "86\0\0"
    .byte PATCH_PUSHED
    .ascii "286\0"
    .byte CLEAR_FLAGS
    .ascii "386\0"
    .byte LEAVE_FLAGS
    .byte 0
steps_left: .word STEPS
exec_block:
    .word 0                         /* the tool's environment, copied */
exec_tail:
    .word empty_tail, 0
exec_fcb1:
    .word 0x5c, 0
exec_fcb2:
    .word 0x6c, 0
exec_sssp:
    .word 0, 0
exec_csip:
    .word 0, 0
empty_tail:
    .byte 0, 0x0d

    .bss
old_int1:   .skip 4
last_ip:    .skip 4
saved_ss:   .skip 2
saved_sp:   .skip 2
model_kind: .skip 1
load_failed: .skip 1
