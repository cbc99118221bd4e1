/* PROBE.COM: a small program that exercises the key feeder the way the selectors use DOS.

   It reads keys as the selectors do (int 16h AH=10h when 0040:0096 bit 4 says the keyboard is
   enhanced, else AH=00h), after peeking with AH=11h/01h. Key n (1, 2, ...) is shown on row n:
   "K=<AX read> P=<AX peeked, FFFF when none>", and then the cursor moves to column 40 + n, row n
   with shape start = n & 7, end 7. Some keys act, with their result on the same row from column
   20, "R=<AX> C=<carry>":
     o  open PROBE.DAT (3D00h), close it        w  create PROBE.NEW (3Ch), close it
     t  open PROBE.DAT, get its date and time (5700h), set time + 2 s, date (5701h), close
     c  change directory to SUB (3Bh)
     Enter  end with exit status = the number of keys read
   Its int 24h handler shows its n-th call on row 24, "E<n> A=<AX> D=<DI> H=<attribute of the
   device header at BP:SI>", reads a key and answers by it: r retry, a abort, f fail, i ignore. */

    .code16
#include "dos_tool.inc"

VIDEO_SEGMENT = 0xb800
BIOS_SEGMENT = 0x40
ROW_BYTES = 160
ATTRIBUTE = 0x1e

    .text
    .globl _start
_start:
    cld
    mov $0x2524, %ax
    mov $critical_handler, %dx
    int $0x21
    mov $VIDEO_SEGMENT, %ax
    mov %ax, %es
    xor %di, %di
    mov $0x0720, %ax
    mov $2000, %cx
    rep stosw
    xor %di, %di
    mov $text_title, %si
    call show_text

    mov $BIOS_SEGMENT, %ax
    mov %ax, %fs
    testb $0x10, %fs:0x96
    jz next_key
    movb $0x10, read_function
    movb $0x11, peek_function

next_key:
    movw $0xffff, peeked
    mov peek_function, %ah
    int $0x16
    jz 1f
    mov %ax, peeked
1:  mov read_function, %ah
    int $0x16
    mov %ax, key
    incw key_count
    call row_start
    mov $text_key, %si
    call show_text
    mov key, %ax
    call show_hex
    mov $text_peek, %si
    call show_text
    mov peeked, %ax
    call show_hex
    mov $0x02, %ah                  /* cursor to column 40 + n, row n */
    xor %bh, %bh
    mov key_count, %dh
    mov %dh, %dl
    add $40, %dl
    int $0x10
    mov $0x01, %ah
    mov key_count, %ch
    and $7, %ch
    mov $7, %cl
    int $0x10

    mov key, %al
    cmp $13, %al
    je finish
    mov $0x3d00, %ax
    mov $name_data, %dx
    cmpb $'o', key
    je open_or_create
    mov $0x3c00, %ax
    xor %cx, %cx
    mov $name_new, %dx
    cmpb $'w', key
    je open_or_create
    cmpb $'t', key
    je stamps
    cmpb $'c', key
    je change_directory
    jmp next_key

open_or_create:
    int $0x21
    call show_result
    jc next_key
    mov %ax, %bx
    mov $0x3e, %ah
    int $0x21
    jmp next_key

stamps:
    mov $0x3d00, %ax
    mov $name_data, %dx
    int $0x21
    jc 1f
    mov %ax, %bx
    mov $0x5700, %ax
    int $0x21
    inc %cx
    mov $0x5701, %ax
    int $0x21
    mov $0x3e, %ah
    int $0x21
1:  call show_result
    jmp next_key

change_directory:
    mov $0x3b, %ah
    mov $name_directory, %dx
    int $0x21
    call show_result
    jmp next_key

finish:
    mov key_count, %al
    mov $0x4c, %ah
    int $0x21

/* Shows "R=<AX> C=<carry>" from column 20 of the current key's row; keeps the flags. */
show_result:
    pushf
    push %ax
    call row_start
    add $40, %di
    mov $text_result, %si
    call show_text
    pop %ax
    push %ax
    call show_hex
    mov $text_carry, %si
    call show_text
    pop %ax
    popf
    push %ax
    mov $'0', %al
    adc $0, %al
    stosb
    mov $ATTRIBUTE, %al
    stosb
    pop %ax
    ret

/* DI = the start of row key_count in video memory. */
row_start:
    mov key_count, %ax
    mov $ROW_BYTES, %di
    mul %di
    mov %ax, %di
    ret

/* Writes the ASCIIZ text at CS:SI to ES:DI in the probe's colours. */
show_text:
    mov $ATTRIBUTE, %ah
1:  lodsb %cs:(%si)
    test %al, %al
    jz 2f
    stosw
    jmp 1b
2:  ret

/* Writes AX as four hexadecimal digits to ES:DI. */
show_hex:
    mov $4, %cx
1:  rol $4, %ax
    push %ax
    HEX_DIGIT 'A'
    mov $ATTRIBUTE, %ah
    stosw
    pop %ax
    loop 1b
    ret

/* DOS calls this on a critical error, on a stack of its own choosing. */
critical_handler:
    sti
    push %bx
    push %cx
    push %dx
    push %si
    push %di
    push %bp
    push %ds
    push %es
    push %fs
    push %cs
    pop %ds
    cld
    incw handler_calls
    mov %ax, %bx                    /* what DOS handed over */
    mov %di, %dx
    mov %bp, %fs
    mov %fs:4(%si), %bp
    mov $VIDEO_SEGMENT, %ax
    mov %ax, %es
    mov $(24 * ROW_BYTES), %di
    mov $text_error, %si
    call show_text
    mov handler_calls, %ax
    add $'0', %al
    mov $ATTRIBUTE, %ah
    stosw
    mov $text_ax, %si
    call show_text
    mov %bx, %ax
    call show_hex
    mov $text_di, %si
    call show_text
    mov %dx, %ax
    call show_hex
    mov $text_header, %si
    call show_text
    mov %bp, %ax
    call show_hex
    mov read_function, %ah
    int $0x16
    mov $1, %bl
    cmp $'r', %al
    je 1f
    mov $2, %bl
    cmp $'a', %al
    je 1f
    mov $0, %bl
    cmp $'i', %al
    je 1f
    mov $3, %bl
1:  mov %bl, %al
    pop %fs
    pop %es
    pop %ds
    pop %bp
    pop %di
    pop %si
    pop %dx
    pop %cx
    pop %bx
    iret

    .data
read_function:  .byte 0x00
peek_function:  .byte 0x01
                .balign 2
key:            .word 0
peeked:         .word 0
key_count:      .word 0
handler_calls:  .word 0
text_title:     .asciz "PROBE"
text_key:       .asciz "K="
text_peek:      .asciz " P="
text_result:    .asciz "R="
text_carry:     .asciz " C="
text_error:     .asciz "E"
text_ax:        .asciz " A="
text_di:        .asciz " D="
text_header:    .asciz " H="
name_data:      .asciz "PROBE.DAT"
name_new:       .asciz "PROBE.NEW"
name_directory: .asciz "SUB"
