/* LEAVEMEM.COM for the small-memory tests: LEAVEMEM N PROGRAM [TAIL] runs PROGRAM (a full path)
   with the command tail TAIL when only N KiB of conventional memory are left for it, as on a
   machine whose drivers and resident programs took the rest: the tool keeps 4 KiB itself,
   allocates all but N KiB of the largest free block (plus room for the child's copy of the
   environment), and runs the program there (int 21h 4B00h). Its exit status is the program's;
   255 when the tail holds no number and program, 254 when DOS could not run the program. */

#include "dos_tool.inc"

TOOL_PARAGRAPHS = 0x100             /* 4 KiB: the image, its data and its stack */
TOOL_STACK_TOP = TOOL_PARAGRAPHS * 16 - 2
ENVIRONMENT_SLACK = 8               /* paragraphs for the program's path in its environment */

    .code16
    .text
    .globl _start
_start:
    TOOL_START TOOL_STACK_TOP        /* the bss zeroed: DOS leaves what was there */
    mov $0x4a00, %ax                /* give back all memory past the tool's 4 KiB */
    mov $TOOL_PARAGRAPHS, %bx
    int $0x21
    mov $0x81, %si
    call read_number
    jc refuse
    mov $6, %cl                     /* KiB to paragraphs */
    shl %cl, %ax
    mov %ax, kept_paragraphs
    call skip_blanks
    mov %si, %di                    /* the program's path, made ASCIZ in place */
1:  lodsb
    cmp $' ', %al
    je 2f
    cmp $0x0d, %al
    je 2f
    jmp 1b
2:  movb $0, -1(%si)
    cmp %si, %di
    je refuse
    mov %di, program_path
    cmp $0x0d, %al
    jne 3f
    dec %si                         /* no tail: SI on the terminator */
3:  call copy_tail
    call eat_memory
    mov %cs, %ax
    mov %ax, exec_tail+2
    mov %ax, exec_fcb1+2
    mov %ax, exec_fcb2+2
    mov program_path, %dx
    mov $exec_block, %bx
    mov $0x4b00, %ax
    int $0x21
    jc cannot_run
    mov $0x4d00, %ax                /* the program's status in AL */
    int $0x21
    mov $0x4c, %ah
    int $0x21
cannot_run:
    mov $0x4cfe, %ax
    int $0x21
refuse:
    mov $0x4cff, %ax
    int $0x21

/* Allocates the largest free block less kept_paragraphs and the environment's room; nothing
   when the block is no larger than that. */
eat_memory:
    mov $0x4800, %ax
    mov $0xffff, %bx
    int $0x21                       /* fails: BX is the largest free block */
    /* the environment block's size, from its memory block's header */
    push %es
    mov 0x2c, %es
    mov %es, %cx
    dec %cx
    mov %cx, %es
    mov %es:3, %cx
    pop %es
    add $(ENVIRONMENT_SLACK + 2), %cx   /* and the two memory block headers */
    add kept_paragraphs, %cx
    jc 1f
    sub %cx, %bx
    jbe 1f
    mov $0x4800, %ax
    int $0x21
1:  ret

/* The rest of the tail at SI, up to its CR (or the path's terminator), becomes the program's
   command tail, with the blank before it as DOS gives it. */
copy_tail:
    mov $tail_text, %di
    xor %cx, %cx
    cmpb $0, (%si)
    je 2f
    mov $' ', %al
    stosb
    inc %cx
1:  lodsb
    cmp $0x0d, %al
    je 2f
    stosb
    inc %cx
    jmp 1b
2:  mov $0x0d, %al
    stosb
    mov %cl, tail_length
    ret

skip_blanks:
1:  lodsb
    cmp $' ', %al
    je 1b
    dec %si
    ret

/* The decimal number after any blanks at SI, in AX; CF when there is none. */
read_number:
    call skip_blanks
    xor %bx, %bx                    /* the number so far */
    xor %cx, %cx                    /* its digits */
1:  lodsb
    sub $'0', %al
    cmp $9, %al
    ja 2f
    xor %ah, %ah
    mov %ax, %dx
    mov $10, %ax
    push %dx
    mul %bx
    pop %dx
    add %dx, %ax
    mov %ax, %bx
    inc %cx
    jmp 1b
2:  dec %si
    mov %bx, %ax
    cmp $1, %cx                     /* CF when no digit */
    ret

    .data
exec_block:
    .word 0                         /* the tool's environment, copied */
exec_tail:
    .word tail_length, 0
exec_fcb1:
    .word 0x5c, 0
exec_fcb2:
    .word 0x6c, 0

    .bss
kept_paragraphs: .skip 2
program_path:    .skip 2
tail_length:     .skip 1
tail_text:       .skip 128
