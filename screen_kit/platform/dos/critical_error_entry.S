// The int 24h entry. DOS calls it on its own stack, so it switches to a stack in the program's
// segment (the compiled code takes SS = DS), sets DS and ES, and calls answer_critical_error
// with DOS's AX. Every register but AX is kept; the answer goes back in AL. Its answer FFh is
// none: the entry then leaves DOS and resumes the program (resume_dos_caller).

        .code16
        .section .text.critical_error_entry,"ax",@progbits
        .globl critical_error_entry
critical_error_entry:
        sti
        pushw %ds
        pushw %es
        pushal
        movw %cs, %bx
        movw %bx, %ds
        movw %bx, %es
        movw %ss, dos_stack_segment
        movl %esp, dos_stack_pointer
        movw %bx, %ss
        movl $handler_stack_top, %esp
        cld
        pushl %eax
        calll answer_critical_error
        addl $4, %esp
        cmpb $0xff, %al                 // not an answer: give up the call (critical_error_state.h)
        je resume_dos_caller
        movw dos_stack_segment, %ss
        movl dos_stack_pointer, %esp
        movb %al, 28(%esp)              // AL of the saved EAX: PUSHAL stores EAX last-pushed-first
        popal
        popw %es
        popw %ds
        iret

        .section .bss.critical_error_stack,"aw",@nobits
        .p2align 2
dos_stack_pointer:
        .skip 4
dos_stack_segment:
        .skip 2
        .p2align 2
handler_stack:
        .skip 3072
handler_stack_top:

        .section .note.GNU-stack,"",@progbits
