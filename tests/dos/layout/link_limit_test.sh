#!/usr/bin/env bash
# The .COM linker script refuses a program that outgrows its 64 KiB segment: one whose image
# passes FF00h bytes, and one whose data leaves less than the minimum near heap under the
# stack. A program that fits links. usage: link_limit_test.sh <linker script> <start-up .S>
set -euo pipefail
script=$1
startup=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

gcc -m32 -c "$startup" -o "$work/startup.o"

# A program with `bss` bytes of uninitialised data and `data` bytes of initialised data, and the
# few symbols the start-up code calls.
program() {
  local name=$1 bss=$2 data=$3
  cat >"$work/$name.cpp" <<CPP
__attribute__((used)) static char zeroed[$bss + 1];
__attribute__((used)) static char filled[$data + 1] = {1};
extern "C" void runtime_start_heap(void*, void*) {}
int main() { volatile int i = 0; return zeroed[i] + filled[i]; }
CPP
  g++ -m16 -march=i386 -ffreestanding -fno-pic -fno-exceptions -fno-rtti -Os -c \
    "$work/$name.cpp" -o "$work/$name.o"
  ld -m elf_i386 -T "$script" --gc-sections -nostdlib -z noexecstack --no-warn-rwx-segments \
    -o "$work/$name.elf" "$work/startup.o" "$work/$name.o" 2>"$work/$name.log"
}

expect_refused() {
  local name=$1 message=$4
  if program "$@"; then
    echo "FAIL: $name linked"
    exit 1
  fi
  grep -q "$message" "$work/$name.log" || {
    echo "FAIL: $name: expected \"$message\", got:"
    cat "$work/$name.log"
    exit 1
  }
  echo "ok: $name refused: $message"
}

program fits 20000 20000 || {
  echo "FAIL: a program that fits did not link:"
  cat "$work/fits.log"
  exit 1
}
echo "ok: a program of 40,000 bytes links"
expect_refused image_too_large 0 65300 "the program image outgrows a .COM file"
expect_refused no_room_for_heap 45000 4000 "the program outgrows the 64 KiB of a .COM"
