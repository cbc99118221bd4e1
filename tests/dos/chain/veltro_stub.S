/* VELTRO.COM for the install chain's tests: writes its command tail, byte for byte, to
   VELTRO.TXT in the current directory, as a sign that the chain ran the kit's loader and how. */

    .code16
    .text
    .globl _start
_start:
    mov $0x3c, %ah
    xor %cx, %cx
    mov $name_record, %dx
    int $0x21
    jc 1f
    mov %ax, %bx
    movzbw 0x80, %cx
    mov $0x81, %dx
    mov $0x40, %ah
    int $0x21
    mov $0x3e, %ah
    int $0x21
    mov $0x4c00, %ax
    int $0x21
1:  mov $0x4c01, %ax
    int $0x21

    .data
name_record:    .asciz "VELTRO.TXT"
