// Directory search (find first, find next) over a POSIX directory.
//
// find first takes a snapshot of the matching files, sorted by their upper-case names, so
// every file system delivers the same order; find next walks it. The search state in the
// block's reserved bytes is the snapshot's number and the index of the next match; a new
// search replaces the snapshot, after which a block of an earlier search has no more files.

#include <dirent.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "dos_clock.h"
#include "dos_errors.h"
#include "dos_name_index.h"
#include "dos_names.h"
#include "dos_path.h"
#include "dos_retry.h"
#include "dos_services.h"

namespace {

struct match {
  char host_name[13];  // as on disk: of names equal but for case, the first in byte order wins
  char name[13];       // upper case, as delivered
  uint8_t attrib;
  uint16_t time;
  uint16_t date;
  uint32_t size;
};

struct snapshot {
  match* matches;
  uint32_t count;
  uint32_t capacity;
  uint32_t number;  // tells this search's blocks from those of earlier ones
};

snapshot current = {nullptr, 0, 0, 0};

void drop_snapshot() {
  free(current.matches);
  current.matches = nullptr;
  current.count = current.capacity = 0;
}

bool make_room() {
  if (current.count < current.capacity) return true;
  const uint32_t capacity = current.capacity ? current.capacity * 2 : 64;
  void* grown = realloc(current.matches, capacity * sizeof(match));
  if (!grown) return false;
  current.matches = static_cast<match*>(grown);
  current.capacity = capacity;
  return true;
}

match describe(const char* host_name, const struct stat& info) {
  match m{};
  strcpy(m.host_name, host_name);
  copy_upper_case(host_name, m.name, sizeof m.name);
  m.attrib = dos_archive;
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) m.attrib |= dos_read_only;
  pack_dos_time(info.st_mtim.tv_sec, &m.time, &m.date);
  m.size = info.st_size > 0xFFFFFFFF ? 0xFFFFFFFF : static_cast<uint32_t>(info.st_size);
  return m;
}

// Regular files only (a link counts as what it points to), under a valid short name.
int add_if_match(DIR* directory, const char* host_name, const fcb_name& pattern) {
  if (!matches_pattern(pattern, host_name)) return 0;
  struct stat info;
  if (fstatat(dirfd(directory), host_name, &info, 0) != 0 || !S_ISREG(info.st_mode)) return 0;
  if (!make_room()) return ENOMEM;
  current.matches[current.count++] = describe(host_name, info);
  return 0;
}

int by_name_then_host_name(const void* a, const void* b) {
  const match& left = *static_cast<const match*>(a);
  const match& right = *static_cast<const match*>(b);
  const int by_name = strcmp(left.name, right.name);
  return by_name ? by_name : strcmp(left.host_name, right.host_name);
}

// One delivery per upper-case name: the first of each run of equal names stays.
void drop_case_duplicates() {
  uint32_t kept = 0;
  for (uint32_t i = 0; i < current.count; ++i)
    if (kept == 0 || strcmp(current.matches[kept - 1].name, current.matches[i].name) != 0)
      current.matches[kept++] = current.matches[i];
  current.count = kept;
}

// The listing also renews the index of the directory's names, for the opens of what it finds.
int read_matches(DIR* directory, const fcb_name& pattern) {
  return list_directory(directory, [&](const dirent& entry) {
    return add_if_match(directory, entry.d_name, pattern);
  });
}

int take_snapshot(const char* dos_pattern) {
  drop_snapshot();
  host_path pattern_path, directory_path;
  if (!translate_dos_path(dos_pattern, &pattern_path)) return errno;
  const unsigned name_at = split_directory(pattern_path, &directory_path);
  if (name_at != 0) {
    const int error = resolve_case(&directory_path, entry_kind::directory);
    if (error) return error == ENOENT ? ENOTDIR : error;
  }
  DIR* directory = opendir(directory_path.text);
  if (!directory) return errno == ENOENT ? ENOTDIR : errno;
  const int error = read_matches(directory, fcb_pattern(pattern_path.text + name_at));
  closedir(directory);
  if (error) {
    drop_snapshot();
    return error;
  }
  if (current.count > 1)
    qsort(current.matches, current.count, sizeof(match), by_name_then_host_name);
  drop_case_duplicates();
  return 0;
}

void write_state(find_block* found, uint32_t next) {
  memset(found->reserved, 0, sizeof found->reserved);
  memcpy(found->reserved, &current.number, sizeof current.number);
  memcpy(found->reserved + sizeof current.number, &next, sizeof next);
}

// Fills the block with match `index` of the snapshot, or ends the search.
uint16_t deliver(find_block* found, uint32_t index) {
  if (index >= current.count) {
    drop_snapshot();  // the search is over
    return dos_no_more_files;
  }
  const match& m = current.matches[index];
  found->attrib = m.attrib;
  found->time = m.time;
  found->date = m.date;
  found->size = m.size;
  memcpy(found->name, m.name, sizeof found->name);
  write_state(found, index + 1);
  return dos_ok;
}

}  // namespace

// Only ordinary files are ever delivered: the search attribute's extra kinds (hidden, system,
// directories, volume label) have nothing on POSIX that the programs look for.
uint16_t dos_find_first(const char* pattern, uint8_t, find_block* found) {
  const int error =
      run_attempts(dos_call::find_first, pattern, 0, [&] { return take_snapshot(pattern); });
  if (error) return dos_error_for(error, dos_call::find_first);
  ++current.number;
  return deliver(found, 0);
}

uint16_t dos_find_next(find_block* found) {
  const int error = run_attempts(dos_call::find_next, nullptr, 0, [] { return 0; });
  if (error) return dos_error_for(error, dos_call::find_next);
  uint32_t number, next;
  memcpy(&number, found->reserved, sizeof number);
  memcpy(&next, found->reserved + sizeof number, sizeof next);
  if (number != current.number || current.matches == nullptr) return dos_no_more_files;
  return deliver(found, next);
}
