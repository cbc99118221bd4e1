// Software interrupts from C++: call_interrupt_NN(real_mode_registers*) loads the registers
// from the image, runs int NN and stores what it left back, the flags included. The
// callee-saved registers and the segment registers are kept, so the interrupt may change any.

        .code16
        .set image_eax, 0
        .set image_ebx, 4
        .set image_ecx, 8
        .set image_edx, 12
        .set image_esi, 16
        .set image_edi, 20
        .set image_ds, 24
        .set image_es, 26
        .set image_flags, 28

.macro interrupt_caller name, number, resumable=0
        .section .text.\name,"ax",@progbits
        .globl \name
\name:
        pushl %ebp
        pushl %ebx
        pushl %esi
        pushl %edi
        pushw %ds
        pushw %es
        movl 24(%esp), %ebp             // the image; EBP addresses through SS, which stays ours
        pushl %ebp
        movl image_eax(%ebp), %eax
        movl image_ebx(%ebp), %ebx
        movl image_ecx(%ebp), %ecx
        movl image_edx(%ebp), %edx
        movl image_esi(%ebp), %esi
        movl image_edi(%ebp), %edi
        movw image_es(%ebp), %es
.if \resumable
        movl %esp, %cs:dos_call_stack
.endif
        movw image_ds(%ebp), %ds
        int $\number
.if \resumable
dos_call_returned:
.endif
        pushfw
        movl 2(%esp), %ebp              // the image again: some BIOSes do not keep BP
        movl %eax, image_eax(%ebp)
        movl %ebx, image_ebx(%ebp)
        movl %ecx, image_ecx(%ebp)
        movl %edx, image_edx(%ebp)
        movl %esi, image_esi(%ebp)
        movl %edi, image_edi(%ebp)
        movw %ds, image_ds(%ebp)
        movw %es, image_es(%ebp)
        popw %ax
        movw %ax, image_flags(%ebp)
        addl $4, %esp
        popw %es
        popw %ds
        popl %edi
        popl %esi
        popl %ebx
        popl %ebp
        retl
.endm

        interrupt_caller call_interrupt_10, 0x10
        interrupt_caller call_interrupt_16, 0x16
        interrupt_caller call_interrupt_21, 0x21, 1

// resume_dos_caller: jumped to from the int 24h entry, on any stack, to give up the int 21h call
// in progress: the program goes on after call_interrupt_21's int as if DOS had returned the call
// with the carry set and error 83 ("fail on int 24h"). DOS's frames of the call are left behind.
        .globl resume_dos_caller
resume_dos_caller:
        movw %cs, %ax
        cli
        movw %ax, %ss
        movl %cs:dos_call_stack, %esp
        sti
        movw %ax, %ds
        movw %ax, %es
        cld
        movl $83, %eax
        stc
        jmp dos_call_returned

        .section .bss.dos_call_stack,"aw",@nobits
        .p2align 2
dos_call_stack:                         // ESP at the int of the latest call_interrupt_21
        .skip 4

// copy_far(target segment, target offset, source segment, source offset, count): any two
// real-mode addresses, a byte at a time forwards.
        .section .text.copy_far,"ax",@progbits
        .globl copy_far
copy_far:
        pushl %esi
        pushl %edi
        pushw %ds
        pushw %es
        movw 16(%esp), %es              // 12 bytes saved above the return address
        movzwl 20(%esp), %edi
        movzwl 28(%esp), %esi
        movzwl 32(%esp), %ecx
        movw 24(%esp), %ds
        cld
        rep movsb
        popw %es
        popw %ds
        popl %edi
        popl %esi
        retl

        .section .note.GNU-stack,"",@progbits
