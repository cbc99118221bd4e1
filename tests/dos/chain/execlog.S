/* EXECLOG.COM LOG: stays resident and appends one line to the file LOG for every program that
   is run (int 21h 4B00h): the program's name as given, then its command tail. It shows what a
   chain of batch files really ran, also where a program's output goes to NUL.

   The hook runs while the caller's PSP is current and calls DOS, which stores the SS:SP of each
   call at offset 2Eh of that PSP: it puts those four bytes back before it passes the call on. */

    .code16
#include "dos_tool.inc"

    .text
    .globl _start
_start:
    TOOL_START stack_top
    movzbw 0x80, %bx                /* LOG: the tail without its blanks */
    movb $0, 0x81(%bx)
    mov $0x81, %si
    mov $log_path, %di
1:  lodsb
    cmp $' ', %al
    je 1b
2:  cmp $' ', %al
    jbe 3f
    stosb
    lodsb
    jmp 2b
3:  movb $0, (%di)
    cmpb $0, log_path
    je usage
    SAVE_VECTOR 0x21, old_int21
    mov $0x2521, %ax
    mov $int21_hook, %dx
    int $0x21
    mov $0x3100, %ax
    mov $image_paragraphs, %dx
    int $0x21

usage:
    mov $message_usage, %dx
    mov $0x09, %ah
    int $0x21
    mov $0x4c01, %ax
    int $0x21

int21_hook:
    cmp $0x4b00, %ax
    je 1f
    ljmp *%cs:old_int21
1:  mov %ds, %cs:caller_ds            /* where the name and the parameter block are */
    mov %es, %cs:caller_es
    HOOK_ENTER caller_ss, caller_sp, stack_top
    mov %dx, name_offset
    mov %bx, block_offset
    call log_program
    HOOK_LEAVE caller_ss, caller_sp
    mov $0x4b00, %ax
    ljmp *%cs:old_int21

log_program:
    mov $0x62, %ah
    DOS
    push %es
    mov %bx, %es
    pushw %es:PSP_STACK
    pushw %es:PSP_STACK+2
    call append_line
    popw %es:PSP_STACK+2
    popw %es:PSP_STACK
    pop %es
    ret

append_line:
    mov $0x3d01, %ax
    mov $log_path, %dx
    DOS
    jnc 1f
    mov $0x3c, %ah
    xor %cx, %cx
    mov $log_path, %dx
    DOS
    jc 9f
1:  mov %ax, %bx
    mov $0x4202, %ax
    xor %cx, %cx
    xor %dx, %dx
    DOS
    push %ds                        /* the name, up to its zero byte */
    mov caller_ds, %ds
    mov %cs:name_offset, %dx
    mov %dx, %di
    push %es
    push %ds
    pop %es
    xor %al, %al
    mov $0xffff, %cx
    repne scasb
    pop %es
    mov %di, %cx
    sub %dx, %cx
    dec %cx
    mov $0x40, %ah
    DOS
    pop %ds
    push %ds                        /* the tail: its count byte, then the text */
    mov caller_es, %ds
    mov %cs:block_offset, %si
    lds 2(%si), %dx
    mov %dx, %si
    movzbw (%si), %cx
    inc %dx
    mov $0x40, %ah
    DOS
    pop %ds
    mov $line_end, %dx
    mov $2, %cx
    mov $0x40, %ah
    DOS
    mov $0x3e, %ah
    DOS
9:  ret

    .data
old_int21:      .word 0, 0
line_end:       .ascii "\r\n"
message_usage:  .ascii "EXECLOG: usage: EXECLOG LOG\r\n$"

    .bss
log_path:       .skip 128
caller_ss:      .skip 2
caller_sp:      .skip 2
caller_ds:      .skip 2
caller_es:      .skip 2
name_offset:    .skip 2
block_offset:   .skip 2
                .skip 512
stack_top:
