/* SETMODE.COM for the video mode tests: SETMODE MODE [50] sets the video mode MODE (decimal,
   int 10h AH=00h), as MODE CO40 or a game leaves the screen for the next program; with 50, the
   8x8 font follows (int 10h 1112h), as MODE CON LINES=50 leaves mode 3. Exit status 1 when the
   tail holds no mode. */

    .code16
    .text
    .globl _start
_start:
    cld
    mov $0x81, %si
    call read_number
    jc refuse
    xor %ah, %ah
    int $0x10
    call read_number
    jc 1f
    cmp $50, %al
    jne refuse
    mov $0x1112, %ax
    xor %bl, %bl
    int $0x10
1:  mov $0x4c00, %ax
    int $0x21
refuse:
    mov $0x4c01, %ax
    int $0x21

/* The decimal number after any blanks at SI, in AL; CF when there is none. */
read_number:
1:  lodsb
    cmp $' ', %al
    je 1b
    xor %bl, %bl                    /* the number so far */
    xor %cx, %cx                    /* its digits */
2:  sub $'0', %al
    cmp $9, %al
    ja 3f
    mov %al, %dl
    mov $10, %al
    mul %bl
    add %dl, %al
    mov %al, %bl
    inc %cx
    lodsb
    jmp 2b
3:  dec %si                         /* back on the byte that ended the number */
    mov %bl, %al
    cmp $1, %cx                     /* CF when no digit */
    ret
