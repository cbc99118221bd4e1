/* KEYFEED.COM: runs one DOS program with a scripted keyboard and records what it shows.

   Command tail:  KEYS OUT PROGRAM [/N] [/O:NAME[:COUNT]] [/C:NAME[:COUNT]] [/D[:COUNT]]
                  [/E:CODE] [/B:NAME] [/W] [/A] [/K] [/T TAIL]
     KEYS     a file of 16-bit words, each the AX value that int 16h hands out for one key
     OUT      prefix of the output files, e.g. E:\ (files OUT000.SCR, OUT001.SCR, ... , EXIT.TXT,
              STAMPS.TXT, VIDEO.BIN, and ERROR.TXT when the tool itself fails)
     PROGRAM  the program to run (4B00h), with an empty command tail
     /T       everything after the blank that follows /T is the program's command tail
     /O /C    the first COUNT (default 1) opens (3Dh) or creates (3Ch) of the file NAME (compared
              with the last part of the path, case-insensitively) raise a critical error: the
              program's int 24h vector is called as DOS would call it, "drive not ready"
     /D       the first COUNT (default 1) changes of directory (3Bh) raise a critical error too
     /E       the critical errors' error code (DI), decimal; default 2, "drive not ready"
     /B       /B:NAME: Ctrl-Break is pressed (as for key 0000h below) while the program's first
              open (3Dh) or create (3Ch) of NAME goes to DOS, as during a copy
     /N       the critical error does not allow "fail"
     /W       the program's first write (40h) to standard output raises a critical error too
     /A       the int 24h that the program starts with answers "abort", as DOS's own handler
              does when the user types A: a critical error before the program installs its own
              handler ends it
     /K       DOS's break checking (BREAK) is turned on before the program runs

   While the program runs, int 16h AH=00h/10h writes the screen file, then serves the next key
   (key 0000h is Ctrl-Break, and the feeder first does what the BIOS does for it: it sets the
   break flag, bit 7 of 0040:0071, and calls int 1Bh);
   AH=01h/11h reports the next key without using it. A read that finds the script used up writes
   its screen file and ends the program (status 238, ranout=1). Int 21h 5700h results and 5701h
   arguments are logged for STAMPS.TXT. With each screen file, the video mode (0040:0049), its
   columns (0040:004A) and its rows less one (0040:0084) go to VIDEO.BIN, three bytes a screen
   file, in the same order (the screen files are the first 4000 bytes of the text screen's
   memory: B000:0000 in the monochrome mode 7, B800:0000 in any other mode).
   Afterwards: a final screen file (not after a run-out), EXIT.TXT "status=<n> ranout=<0|1>
   aborted=<0|1> answers=<int 24h answers> errors=<failed screen writes> cwd=<current
   directory> abandoned=<0|1> inside=<n> breaks=<n> breakflag=<0|1> int1b=<0|1>
   break=<0|1>" and STAMPS.TXT. abandoned: the program's int 24h handler never returned; the program went on
   without DOS's answer, as RBIL allows. inside: the int 21h calls that the handler made outside
   the set DOS documents as usable there, 01h-0Ch, 30h and 59h, counted when it returns (after a
   handler that never returned, the feeder cannot tell its calls from those of the program that
   went on). breaks: how often a DOS call of the program found the BIOS's break flag set, which
   the feeder then acts on as a DOS kernel does with BREAK=ON: it clears the flag, writes "^C"
   and a new line through the BIOS and calls int 23h, which, left as the feeder set it, ends the
   program with status 237. breakflag: the flag after the program.
   int1b: 1 when the program left int 1Bh as it found it. break: DOS's break checking after
   the program (int 21h 3300h).

   Both hooks run on stacks of their own and call DOS through the saved vector. DOSBox stores the
   caller's SS:SP at offset 2Eh of the current PSP on each int 21h call; the hooks run while the
   program's PSP is current, so they put those four bytes back before returning. */

    .code16
#include "dos_tool.inc"

KEY_CAPACITY = 4096                 /* keys in one script */
STAMP_CAPACITY = 32                 /* 5700h/5701h calls logged */
SCREEN_CAPACITY = KEY_CAPACITY + 2  /* screen files whose video mode is logged: all */
ANSWER_CAPACITY = 16                /* int 24h answers logged */
RANOUT_STATUS = 238                 /* the exit status of a program ended by a run-out */
BREAK_STATUS = 237                  /* ... by a break that reached the feeder's int 23h */
SCREEN_BYTES = 4000
BIOS_SEGMENT = 0x40
VIDEO_SEGMENT = 0xb800
MONOCHROME_SEGMENT = 0xb000      /* the text memory of mode 7 */
MONOCHROME_TEXT_MODE = 7
FAIL_ON_INT24 = 83                  /* the error code of a call that the handler failed */

/* AH bits for the critical error: directory area, retry allowed; fail allowed unless /N. */
CRITICAL_AREA_DIRECTORY = 0x04
CRITICAL_FAIL_ALLOWED = 0x08
CRITICAL_RETRY_ALLOWED = 0x10
CRITICAL_WRITE = 0x01
DRIVE_NOT_READY = 0x0002

    .text
    .globl _start
_start:
    TOOL_START main_stack_top
    SAVE_VECTOR 0x21, old_int21
    SAVE_VECTOR 0x16, old_int16
    push %cs
    pop %es

    mov $image_paragraphs, %bx      /* give the rest of memory back for the program */
    mov $0x4a, %ah
    int $0x21
    mov $message_memory, %dx
    jc fail_with

    call parse_command_tail
    call load_keys
    SAVE_VECTOR 0x1b, old_int1b
    SAVE_VECTOR 0x24, old_int24
    push %cs
    pop %es
    call prepare_dos_state
    call install_hooks
    call run_program
    call remove_hooks
    call restore_int24
    mov $0x4d, %ah
    DOS
    xor %ah, %ah
    mov %ax, program_status
    mov in_handler, %al
    mov %al, abandoned
    call note_break_state
    cmpb $0, ranout
    jne 1f
    call write_screen_file
1:  call write_exit_file
    call write_stamps_file
    call write_video_file
    mov $0x4c00, %ax
    DOS

/* --- command tail ----------------------------------------------------------------------- */

parse_command_tail:
    movzbw 0x80, %bx
    movb $0, 0x81(%bx)
    mov $0x81, %si
    mov $key_path, %di
    call next_word
    jz usage
    mov $out_prefix, %di
    call next_word
    jz usage
    mov $program_path, %di
    call next_word
    jz usage
    movb $(CRITICAL_AREA_DIRECTORY | CRITICAL_FAIL_ALLOWED | CRITICAL_RETRY_ALLOWED), critical_ah
    movw $DRIVE_NOT_READY, critical_code
parse_flag:
    mov $flag_word, %di
    call next_word
    jz 9f
    cmpb $'/', flag_word
    jne usage
    mov flag_word+1, %al
    and $0xdf, %al                  /* upper case */
    cmp $'N', %al
    je flag_no_fail
    mov $0x3d, %ah
    cmp $'O', %al
    je flag_critical
    mov $0x3c, %ah
    cmp $'C', %al
    je flag_critical
    cmp $'T', %al
    je flag_tail
    cmp $'D', %al
    je flag_directory
    cmp $'E', %al
    je flag_code
    cmp $'B', %al
    je flag_break
    cmp $'W', %al
    je flag_output_write
    cmp $'A', %al
    je flag_abort
    cmp $'K', %al
    je flag_break_checking
    jmp usage
flag_output_write:
    movw $1, output_remaining
    jmp parse_flag
flag_abort:
    movb $1, abort_at_start
    jmp parse_flag
flag_break_checking:
    movb $1, break_checking_on
    jmp parse_flag
/* /B:NAME */
flag_break:
    cmpb $':', flag_word+2
    jne usage
    push %si
    mov $flag_word+3, %si
    mov $break_name, %di
1:  lodsb
    call upper_case
    stosb
    test %al, %al
    jnz 1b
    pop %si
    cmpb $0, break_name
    je usage
    jmp parse_flag
/* /D or /D:COUNT */
flag_directory:
    movw $1, directory_remaining
    cmpb $':', flag_word+2
    jne parse_flag
    push %si
    mov $flag_word+3, %si
    call parse_decimal
    mov %ax, directory_remaining
    pop %si
    jmp parse_flag
/* /E:CODE */
flag_code:
    cmpb $':', flag_word+2
    jne usage
    push %si
    mov $flag_word+3, %si
    call parse_decimal
    mov %ax, critical_code
    pop %si
    jmp parse_flag
/* The rest of the tail after the blank that follows /T, as the program's: length, text,
   carriage return. */
flag_tail:
    cmpb $' ', (%si)
    jne 0f
    inc %si
0:  mov $program_tail+1, %di
    xor %cx, %cx
1:  lodsb
    test %al, %al
    jz 2f
    stosb
    inc %cx
    jmp 1b
2:  movb $0x0d, (%di)
    mov %cl, program_tail
    movw $program_tail, exec_tail
    ret
flag_no_fail:
    andb $~CRITICAL_FAIL_ALLOWED, critical_ah
    jmp parse_flag
flag_critical:
    mov %ah, critical_function
    cmpb $':', flag_word+2
    jne usage
    push %si
    mov $flag_word+3, %si
    mov $critical_name, %di
1:  lodsb
    cmp $':', %al
    je 2f
    call upper_case
    stosb
    test %al, %al
    jnz 1b
    movw $1, critical_remaining
    jmp 3f
2:  movb $0, (%di)
    call parse_decimal
    mov %ax, critical_remaining
3:  pop %si
    cmpb $0, critical_name
    je usage
    jmp parse_flag
9:  ret

/* Copies the next blank-separated word from SI to DI as ASCIIZ; ZF set when there was none. */
next_word:
    lodsb
    cmp $' ', %al
    je next_word
    cmp $'\t', %al
    je next_word
    mov %di, %bx
1:  test %al, %al
    jz 2f
    cmp $' ', %al
    je 2f
    cmp $'\t', %al
    je 2f
    stosb
    lodsb
    jmp 1b
2:  dec %si                         /* leave the blank or the end for the next call */
    movb $0, (%di)
    cmp %bx, %di
    ret

/* Reads a decimal number at SI into AX. */
parse_decimal:
    xor %ax, %ax
1:  movzbw (%si), %cx
    sub $'0', %cx
    cmp $9, %cx
    ja 2f
    mov $10, %dx
    mul %dx
    add %cx, %ax
    inc %si
    jmp 1b
2:  ret

upper_case:
    cmp $'a', %al
    jb 1f
    cmp $'z', %al
    ja 1f
    sub $0x20, %al
1:  ret

usage:
    mov $message_usage, %dx
    jmp fail_with

/* --- key script ------------------------------------------------------------------------- */

load_keys:
    mov $0x3d00, %ax
    mov $key_path, %dx
    DOS
    mov $message_keys, %dx
    jc fail_with
    mov %ax, %bx
    mov $0x3f, %ah
    mov $(KEY_CAPACITY * 2 + 2), %cx
    mov $key_buffer, %dx
    DOS
    mov $message_keys, %dx
    jc fail_with
    cmp $(KEY_CAPACITY * 2), %ax
    mov $message_too_many, %dx
    ja fail_with
    and $~1, %ax
    add $key_buffer, %ax
    mov %ax, key_end
    movw $key_buffer, key_next
    mov $0x3e, %ah
    DOS
    ret

/* --- running the program ---------------------------------------------------------------- */

install_hooks:
    mov $0x2516, %ax
    mov $int16_hook, %dx
    DOS
    mov $0x2523, %ax                /* DOS puts ours back from our PSP when the feeder ends */
    mov $break_ends_program, %dx
    DOS
    mov $0x2521, %ax
    mov $int21_hook, %dx
    DOS
    ret

remove_hooks:
    push %ds
    mov $0x2516, %ax
    lds %cs:old_int16, %dx
    DOS
    pop %ds
    push %ds
    mov $0x2521, %ax
    lds %cs:old_int21, %dx
    DOS
    pop %ds
    ret

/* /K and /A: DOS's break checking on, the int 24h that answers abort (the program's PSP keeps
   it, and DOS puts it back when the program ends). */
prepare_dos_state:
    cmpb $0, break_checking_on
    je 1f
    mov $0x3301, %ax
    mov $1, %dl
    DOS
1:  cmpb $0, abort_at_start
    je 2f
    mov $0x2524, %ax
    mov $answer_abort, %dx
    DOS
2:  ret

restore_int24:
    push %ds
    mov $0x2524, %ax
    lds %cs:old_int24, %dx
    DOS
    pop %ds
    ret

/* DOS's own critical-error handler after the user typed A. */
answer_abort:
    mov $2, %al
    iret

run_program:
    mov %cs, exec_tail+2
    mov %cs, exec_fcb1+2
    mov %cs, exec_fcb2+2
    mov %sp, main_sp
    mov $0x4b00, %ax
    mov $program_path, %dx
    mov $exec_block, %bx
    DOS
    cli                             /* DOS 2 kept no registers; put ours back */
    mov %cs, %bx
    mov %bx, %ss
    mov %cs:main_sp, %sp
    sti
    mov %bx, %ds
    mov %bx, %es
    cld
    jc 1f
    ret
1:  call remove_hooks
    mov $message_exec, %dx
    jmp fail_with

/* --- int 16h -------------------------------------------------------------------------- */

int16_hook:
    cmp $0x00, %ah
    je key_read
    cmp $0x10, %ah
    je key_read
    cmp $0x01, %ah
    je key_peek
    cmp $0x11, %ah
    je key_peek
    ljmp *%cs:old_int16

key_peek:
    push %bp
    mov %sp, %bp
    push %si
    mov %cs:key_next, %si
    cmp %cs:key_end, %si
    jae 1f
    mov %cs:(%si), %ax
    andw $~0x40, 6(%bp)             /* ZF clear in the caller's flags: a key is waiting */
    jmp 2f
1:  orw $0x40, 6(%bp)               /* ZF set: none */
2:  pop %si
    pop %bp
    iret

key_read:
    HOOK_ENTER key_caller_ss, key_caller_sp, key_stack_top
    sti                             /* interrupts on while the screen file is written */
    call save_psp_stack
    call write_screen_file
    mov key_next, %si
    cmp key_end, %si
    jae key_script_done
    lodsw
    mov %si, key_next
    mov %ax, key_served
    test %ax, %ax
    jnz 1f
    call press_break
1:
    call restore_psp_stack
    HOOK_LEAVE key_caller_ss, key_caller_sp
    mov %cs:key_served, %ax
    iret

/* Ctrl-Break as the BIOS's keyboard interrupt handles it: the break flag, then int 1Bh. */
press_break:
    push %es
    mov $BIOS_SEGMENT, %ax
    mov %ax, %es
    orb $0x80, %es:0x71
    xor %ax, %ax
    mov %ax, %es
    pushf
    lcall *%es:0x6c
    pop %es
    ret

key_script_done:
    movb $1, ranout
    mov $(0x4c00 + RANOUT_STATUS), %ax
    DOS

/* --- int 21h -------------------------------------------------------------------------- */

int21_hook:
    call act_on_break
    call break_during_call
    cmpb $0, %cs:in_handler
    je 1f
    call count_call_inside_handler
1:  cmp $0x5700, %ax
    je stamp_get
    cmp $0x5701, %ax
    je stamp_set
    cmp $0x3b, %ah
    je directory_change
    cmp $0x40, %ah
    je output_write
    cmp %cs:critical_function, %ah
    jne chain21
    cmpw $0, %cs:critical_remaining
    je chain21
    call name_matches
    jne chain21
    movw $critical_remaining, %cs:critical_counter
    jmp critical_error
directory_change:
    cmpw $0, %cs:directory_remaining
    je chain21
    movw $directory_remaining, %cs:critical_counter
    jmp critical_error
output_write:
    cmp $1, %bx
    jne chain21
    cmpw $0, %cs:output_remaining
    je chain21
    movw $output_remaining, %cs:critical_counter
    jmp critical_error
chain21:
    ljmp *%cs:old_int21

/* A break that the BIOS flagged and the program left for DOS: DOS (with BREAK=ON) clears the
   flag, writes ^C and calls int 23h at the next call; the handler's IRET has the call go on. */
act_on_break:
    push %ds
    push %ax
    mov $BIOS_SEGMENT, %ax
    mov %ax, %ds
    testb $0x80, 0x71
    jz 1f
    andb $0x7f, 0x71
    pusha
    push %es
    incw %cs:breaks_acted_on
    mov $0x0e5e, %ax                /* ^ */
    xor %bx, %bx
    int $0x10
    mov $0x0e43, %ax                /* C */
    int $0x10
    mov $0x0e0d, %ax
    int $0x10
    mov $0x0e0a, %ax
    int $0x10
    pop %es
    popa
    int $0x23
1:  pop %ax
    pop %ds
    ret

/* /B: Ctrl-Break while the named open or create is in DOS (once). */
break_during_call:
    cmpb $0, %cs:break_name
    je 1f
    cmp $0x3c, %ah
    je 2f
    cmp $0x3d, %ah
    jne 1f
2:  push %bx
    mov $break_name, %bx
    call name_matches_at
    pop %bx
    jne 1f
    movb $0, %cs:break_name
    push %ax
    push %ds
    push %cs
    pop %ds
    call press_break
    pop %ds
    pop %ax
1:  ret

/* The int 23h that the program starts with: a break that it leaves to DOS ends it, as DOS's own
   handling would (status 237). */
break_ends_program:
    mov $(0x4c00 + BREAK_STATUS), %ax
    DOS

/* The break flag and int 1Bh as the program left them. */
note_break_state:
    push %es
    mov $BIOS_SEGMENT, %ax
    mov %ax, %es
    mov %es:0x71, %al
    shr $7, %al
    mov %al, break_flag_left
    xor %ax, %ax
    mov %ax, %es
    mov %es:0x6c, %ax
    cmp old_int1b, %ax
    jne 1f
    mov %es:0x6e, %ax
    cmp old_int1b+2, %ax
    jne 1f
    movb $1, int1b_kept
1:  pop %es
    mov $0x3300, %ax
    DOS
    mov %dl, break_checking_after
    ret

count_call_inside_handler:
    cmp $0x30, %ah
    je 1f
    cmp $0x59, %ah
    je 1f
    cmp $0x01, %ah
    jb 2f
    cmp $0x0c, %ah
    jbe 1f
2:  incw %cs:calls_pending
1:  ret

stamp_get:
    DOS
    jc 1f
    push %ax
    xor %al, %al
    call log_stamp
    pop %ax
    clc
1:  jmp return_with_carry

stamp_set:
    push %ax
    mov $1, %al
    call log_stamp
    pop %ax
    jmp chain21

/* Puts the carry flag into the caller's flags and returns from the interrupt. */
return_with_carry:
    push %bp
    mov %sp, %bp
    jc 1f
    andw $~1, 6(%bp)
    jmp 2f
1:  orw $1, 6(%bp)
2:  pop %bp
    iret

/* Logs AL (0 get, 1 set), CX (time) and DX (date). */
log_stamp:
    push %bx
    mov %cs:stamp_count, %bx
    cmp $STAMP_CAPACITY, %bx
    jae 1f
    mov %al, %cs:stamp_kinds(%bx)
    shl %bx
    mov %cx, %cs:stamp_times(%bx)
    mov %dx, %cs:stamp_dates(%bx)
    incw %cs:stamp_count
1:  pop %bx
    ret

/* ZF set when the last part of the ASCIIZ path at DS:DX is critical_name (any case); from
   name_matches_at: the upper-case name at CS:BX. */
name_matches:
    push %bx
    mov $critical_name, %bx
    call name_matches_at
    pop %bx
    ret
name_matches_at:
    push %ax
    push %si
    push %di
    mov %dx, %si
    mov %dx, %di
1:  lodsb
    test %al, %al
    jz 2f
    cmp $'\\', %al
    je 3f
    cmp $'/', %al
    je 3f
    cmp $':', %al
    jne 1b
3:  mov %si, %di
    jmp 1b
2:  mov %bx, %si
4:  mov (%di), %al
    call upper_case
    cmp %cs:(%si), %al
    jne 5f
    inc %di
    inc %si
    test %al, %al
    jnz 4b
5:  pop %di
    pop %si
    pop %ax
    ret

/* The chosen open or create fails with "drive not ready" until the count is used up, and the
   program's int 24h handler decides, as DOS lets it: retry, abort, fail (ignore counts as fail,
   and fail counts as abort when it is not allowed). */
critical_error:
    mov %ax, %cs:critical_caller_ax
    HOOK_ENTER critical_caller_ss, critical_caller_sp, dos_stack_top
    call save_psp_stack
critical_again:
    mov critical_counter, %bx
    decw (%bx)
    mov $0x19, %ah
    DOS
    mov %al, critical_drive
    xor %ax, %ax
    mov %ax, %es
    mov %es:0x90, %ax
    mov %ax, critical_vector
    mov %es:0x92, %ax
    mov %ax, critical_vector+2
    mov critical_ah, %ah
    cmpb $0x3c, critical_caller_ax+1
    je 0f
    cmpb $0x40, critical_caller_ax+1
    jne 1f
0:  or $CRITICAL_WRITE, %ah
1:  mov critical_drive, %al
    mov critical_code, %di
    mov %cs, %bp
    mov $device_header, %si
    movb $1, in_handler
    movw $0, calls_pending
    pushf
    cli
    lcall *%cs:critical_vector
    mov %al, %cs:critical_answer
    mov %cs, %bx
    mov %bx, %ds
    mov %bx, %es
    cld
    movb $0, in_handler
    mov calls_pending, %ax
    add %ax, calls_inside
    mov critical_answer, %al
    call log_answer
    cmp $1, %al
    je critical_retry
    cmp $2, %al
    je critical_abort
    testb $CRITICAL_FAIL_ALLOWED, critical_ah
    jz critical_abort
    call restore_psp_stack
    HOOK_LEAVE critical_caller_ss, critical_caller_sp
    mov $FAIL_ON_INT24, %ax
    stc
    jmp return_with_carry

critical_retry:
    mov critical_counter, %bx
    cmpw $0, (%bx)
    jne critical_again
    call restore_psp_stack
    HOOK_LEAVE critical_caller_ss, critical_caller_sp
    mov %cs:critical_caller_ax, %ax
    jmp chain21

critical_abort:
    movb $1, aborted
    mov $0x4c00, %ax
    DOS

log_answer:
    mov answer_count, %bx
    cmp $ANSWER_CAPACITY, %bx
    jae 1f
    mov %al, answers(%bx)
    addb $'0', answers(%bx)
    incw answer_count
1:  ret

/* --- the current PSP's saved stack -------------------------------------------------- */

save_psp_stack:
    mov $0x62, %ah
    DOS
    mov %bx, psp_segment
    push %es
    mov %bx, %es
    mov %es:PSP_STACK, %ax
    mov %ax, psp_stack
    mov %es:PSP_STACK+2, %ax
    mov %ax, psp_stack+2
    pop %es
    ret

restore_psp_stack:
    push %es
    mov psp_segment, %es
    mov psp_stack, %ax
    mov %ax, %es:PSP_STACK
    mov psp_stack+2, %ax
    mov %ax, %es:PSP_STACK+2
    pop %es
    ret

/* --- output files ------------------------------------------------------------------- */

/* Writes OUT<nnn>.SCR: the text screen, cursor column and row, cursor start and end line. */
write_screen_file:
    mov $file_name, %di
    call copy_out_prefix
    mov screen_count, %ax
    mov $100, %cx
    call put_digit
    mov $10, %cx
    call put_digit
    mov $1, %cx
    call put_digit
    mov $suffix_screen, %si
    call copy_string
    call create_file
    jc 1f
    push %ds
    call text_segment
    mov %dx, %ds
    xor %dx, %dx
    mov $SCREEN_BYTES, %cx
    mov $0x40, %ah
    DOS
    pop %ds
    push %es
    mov $BIOS_SEGMENT, %ax
    mov %ax, %es
    mov %es:0x50, %ax               /* column, row of page 0 */
    mov %ax, cursor_bytes
    mov %es:0x61, %al               /* start line */
    mov %es:0x60, %ah               /* end line */
    mov %ax, cursor_bytes+2
    pop %es
    mov $cursor_bytes, %dx
    mov $4, %cx
    mov $0x40, %ah
    DOS
    call close_file
    jmp 2f
1:  incw write_errors
2:  mov screen_count, %di
    cmp $SCREEN_CAPACITY, %di
    jae 3f
    mov %di, %ax
    shl %di
    add %ax, %di
    add $video_modes, %di
    push %ds
    mov $BIOS_SEGMENT, %ax
    mov %ax, %ds
    mov 0x49, %al                   /* the video mode */
    mov 0x4a, %ah                   /* its columns (the word's low byte) */
    stosw
    mov 0x84, %al                   /* its rows less one */
    stosb
    pop %ds
3:  incw screen_count
    ret

/* DX: the segment of the text screen's memory for the BIOS's current video mode. */
text_segment:
    push %es
    mov $BIOS_SEGMENT, %dx
    mov %dx, %es
    mov $VIDEO_SEGMENT, %dx
    cmpb $MONOCHROME_TEXT_MODE, %es:0x49
    jne 1f
    mov $MONOCHROME_SEGMENT, %dx
1:  pop %es
    ret

/* Divides AX by CX and stores the quotient as a digit at DI; AX keeps the remainder. */
put_digit:
    xor %dx, %dx
    div %cx
    add $'0', %al
    stosb
    mov %dx, %ax
    ret

put_decimal:
    mov $10000, %cx
    xor %bx, %bx                    /* BL: a digit has been written */
1:  xor %dx, %dx
    div %cx
    test %al, %al
    jnz 2f
    test %bl, %bl
    jnz 2f
    cmp $1, %cx
    jne 3f
2:  add $'0', %al
    stosb
    mov $1, %bl
3:  push %dx
    mov %cx, %ax
    xor %dx, %dx
    mov $10, %cx
    div %cx
    mov %ax, %cx
    pop %ax
    test %cx, %cx
    jnz 1b
    ret

put_hex:
    mov $4, %cx
1:  rol $4, %ax
    push %ax
    HEX_DIGIT 'a'
    stosb
    pop %ax
    loop 1b
    ret

copy_out_prefix:
    mov $out_prefix, %si
copy_string:
1:  lodsb
    stosb
    test %al, %al
    jnz 1b
    dec %di
    ret

/* Creates the file named at file_name; BX the handle, CF on failure. */
create_file:
    mov $0x3c, %ah
    xor %cx, %cx
    mov $file_name, %dx
    DOS
    mov %ax, %bx
    ret

close_file:
    mov $0x3e, %ah
    DOS
    ret

/* Writes text_buffer up to DI to the file named at file_name. */
write_text_file:
    mov %di, %cx
    sub $text_buffer, %cx
    push %cx
    call create_file
    pop %cx
    jc 1f
    mov $text_buffer, %dx
    mov $0x40, %ah
    DOS
    call close_file
1:  ret

write_exit_file:
    mov $text_buffer, %di
    mov $text_status, %si
    call copy_string
    mov program_status, %ax
    call put_decimal
    mov $text_ranout, %si
    call copy_string
    movzbw ranout, %ax
    call put_decimal
    mov $text_aborted, %si
    call copy_string
    movzbw aborted, %ax
    call put_decimal
    mov $text_answers, %si
    call copy_string
    mov $answers, %si
    call copy_string
    mov $text_errors, %si
    call copy_string
    mov write_errors, %ax
    call put_decimal
    mov $text_cwd, %si
    call copy_string
    mov $0x19, %ah
    DOS
    add $'A', %al
    stosb
    mov $':', %al
    stosb
    mov $'\\', %al
    stosb
    mov %di, %si
    xor %dl, %dl
    mov $0x47, %ah
    DOS
    jnc 1f
    movb $0, (%di)
1:  mov %di, %si
    call copy_string
    mov $text_abandoned, %si
    call copy_string
    movzbw abandoned, %ax
    call put_decimal
    mov $text_inside, %si
    call copy_string
    mov calls_inside, %ax
    call put_decimal
    mov $text_breaks, %si
    call copy_string
    mov breaks_acted_on, %ax
    call put_decimal
    mov $text_break_flag, %si
    call copy_string
    movzbw break_flag_left, %ax
    call put_decimal
    mov $text_int1b, %si
    call copy_string
    movzbw int1b_kept, %ax
    call put_decimal
    mov $text_break, %si
    call copy_string
    movzbw break_checking_after, %ax
    call put_decimal
    mov $text_line_end, %si
    call copy_string
    push %di
    mov $file_name, %di
    call copy_out_prefix
    mov $name_exit, %si
    call copy_string
    pop %di
    jmp write_text_file

write_stamps_file:
    mov $text_buffer, %di
    xor %bx, %bx
1:  cmp stamp_count, %bx
    jae 3f
    mov $text_get, %si
    cmpb $0, stamp_kinds(%bx)
    je 2f
    mov $text_set, %si
2:  call copy_string
    push %bx
    shl %bx
    mov stamp_times(%bx), %ax
    call put_hex
    mov $' ', %al
    stosb
    mov stamp_dates(%bx), %ax
    call put_hex
    pop %bx
    mov $text_line_end, %si
    call copy_string
    inc %bx
    jmp 1b
3:  push %di
    mov $file_name, %di
    call copy_out_prefix
    mov $name_stamps, %si
    call copy_string
    pop %di
    jmp write_text_file

/* VIDEO.BIN: the video mode and columns of each screen file (as far as the table goes). */
write_video_file:
    mov $file_name, %di
    call copy_out_prefix
    mov $name_video, %si
    call copy_string
    call create_file
    jc 1f
    mov screen_count, %cx
    cmp $SCREEN_CAPACITY, %cx
    jbe 2f
    mov $SCREEN_CAPACITY, %cx
2:  mov %cx, %ax
    shl %cx
    add %ax, %cx
    mov $video_modes, %dx
    mov $0x40, %ah
    DOS
    call close_file
1:  ret

/* Shows the $-terminated message at DX, writes it to OUT ERROR.TXT when OUT is known, exits 1. */
fail_with:
    push %cs
    pop %ds
    push %cs
    pop %es
    mov %dx, %si
    mov $0x09, %ah
    DOS
    mov $text_buffer, %di
1:  lodsb
    cmp $'$', %al
    je 2f
    stosb
    jmp 1b
2:  cmpb $0, out_prefix
    je 3f
    push %di
    mov $file_name, %di
    call copy_out_prefix
    mov $name_error, %si
    call copy_string
    pop %di
    call write_text_file
3:  mov $0x4c01, %ax
    DOS

/* --- constant and initialised data ------------------------------------------------------ */

    .data
old_int21:      .word 0, 0
old_int16:      .word 0, 0
old_int1b:      .word 0, 0
old_int24:      .word 0, 0
exec_block:     .word 0                     /* the program inherits our environment */
exec_tail:      .word empty_tail, 0
exec_fcb1:      .word 0x5c, 0
exec_fcb2:      .word 0x6c, 0
empty_tail:     .byte 0, 0x0d

/* A block device header for BP:SI of the critical error. */
device_header:  .word 0xffff, 0xffff, 0x0000, 0, 0
                .byte 1, 0, 0, 0, 0, 0, 0, 0

suffix_screen:  .asciz ".SCR"
name_exit:      .asciz "EXIT.TXT"
name_stamps:    .asciz "STAMPS.TXT"
name_video:     .asciz "VIDEO.BIN"
name_error:     .asciz "ERROR.TXT"
text_status:    .asciz "status="
text_ranout:    .asciz " ranout="
text_aborted:   .asciz " aborted="
text_answers:   .asciz " answers="
text_errors:    .asciz " errors="
text_cwd:       .asciz " cwd="
text_abandoned: .asciz " abandoned="
text_inside:    .asciz " inside="
text_breaks:    .asciz " breaks="
text_break_flag: .asciz " breakflag="
text_int1b:     .asciz " int1b="
text_break:     .asciz " break="
text_get:       .asciz "get "
text_set:       .asciz "set "
text_line_end:  .asciz "\r\n"

message_usage:  .ascii "KEYFEED: usage: KEYFEED KEYS OUT PROGRAM [/N] [/O:NAME[:COUNT]] "
                .ascii "[/C:NAME[:COUNT]] [/D[:COUNT]] [/E:CODE] [/B:NAME] [/W] [/A] [/K] "
                .ascii "[/T TAIL]\r\n$"
message_memory: .ascii "KEYFEED: cannot shrink its memory block\r\n$"
message_keys:   .ascii "KEYFEED: cannot read the key file\r\n$"
message_too_many: .ascii "KEYFEED: too many keys\r\n$"
message_exec:   .ascii "KEYFEED: cannot run the program\r\n$"

/* --- zero-filled storage -------------------------------------------------------------- */

    .bss
key_path:           .skip 128
out_prefix:         .skip 128
program_path:       .skip 128
flag_word:          .skip 128
program_tail:       .skip 128
file_name:          .skip 160
critical_name:      .skip 128
break_name:         .skip 128
critical_function:  .skip 1
critical_ah:        .skip 1
critical_drive:     .skip 1
ranout:             .skip 1
aborted:            .skip 1
in_handler:         .skip 1
abandoned:          .skip 1
                    .balign 2
critical_remaining: .skip 2
directory_remaining: .skip 2
output_remaining:   .skip 2
critical_counter:   .skip 2
critical_code:      .skip 2
calls_inside:       .skip 2
calls_pending:      .skip 2
breaks_acted_on:    .skip 2
break_flag_left:    .skip 1
int1b_kept:         .skip 1
break_checking_after: .skip 1
break_checking_on:  .skip 1
abort_at_start:     .skip 1
critical_answer:    .skip 1
                    .balign 2
critical_vector:    .skip 4
critical_caller_ax: .skip 2
critical_caller_ss: .skip 2
critical_caller_sp: .skip 2
key_caller_ss:      .skip 2
key_caller_sp:      .skip 2
key_served:         .skip 2
key_next:           .skip 2
key_end:            .skip 2
main_sp:            .skip 2
psp_segment:        .skip 2
psp_stack:          .skip 4
program_status:     .skip 2
screen_count:       .skip 2
write_errors:       .skip 2
cursor_bytes:       .skip 4
stamp_count:        .skip 2
stamp_kinds:        .skip STAMP_CAPACITY
stamp_times:        .skip STAMP_CAPACITY * 2
stamp_dates:        .skip STAMP_CAPACITY * 2
answer_count:       .skip 2
answers:            .skip ANSWER_CAPACITY + 1
                    .balign 2
text_buffer:        .skip STAMP_CAPACITY * 16 + 256
key_buffer:         .skip KEY_CAPACITY * 2 + 2
video_modes:        .skip SCREEN_CAPACITY * 3
                    .skip 512
key_stack_top:
                    .skip 512
dos_stack_top:
                    .skip 512
main_stack_top:
