// Directory search (find first, find next) over a POSIX directory.
//
// find first lists the directory (which renews the name index) and keeps the names that match
// the pattern and may be regular files, in the index's order: by upper-case name, so every file
// system delivers the same order. find next walks them. Each match's details are looked at when
// it is delivered, as DOS reads the directory entry then, by its name: a match that is gone or
// no regular file by then is passed over. Nothing is opened: the open that may follow takes the
// match from where the search found it (dos_delivered_file.h). The search state in the block's
// reserved bytes is the snapshot's number and the index of the next match; a new search replaces
// the snapshot, after which a block of an earlier search has no more files.

#include <dirent.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "dos_clock.h"
#include "dos_delivered_file.h"
#include "dos_errors.h"
#include "dos_name_index.h"
#include "dos_names.h"
#include "dos_path.h"
#include "dos_retry.h"
#include "dos_services.h"

namespace {

struct snapshot {
  indexed_entry* matches;  // 14 bytes a match
  uint32_t count;
  uint32_t number;      // tells this search's blocks from those of earlier ones
  bool active;          // matches are left to deliver
  host_path directory;  // where the matches are
  host_path given;      // the directory part of the pattern as given, with its slash
};

snapshot current = {nullptr, 0, 0, false, {}, {}};

void drop_snapshot() {
  free(current.matches);
  current.matches = nullptr;
  current.count = 0;
  current.active = false;
}

// Of what a listing tells, what may be a regular file (a link counts as what it points to).
bool may_be_regular(unsigned char type) {
  return type == DT_REG || type == DT_LNK || type == DT_UNKNOWN;
}

bool is_match(const indexed_entry& entry, const fcb_name& pattern) {
  char name[indexed_name_size + 1];
  indexed_name(entry, name);
  return may_be_regular(indexed_type(entry)) && matches_pattern(pattern, name);
}

// The listing's matches, in its order, in a block of exactly their size.
int keep_matches(const indexed_names& all, const fcb_name& pattern) {
  uint32_t count = 0;
  for (uint32_t i = 0; i < all.count; ++i)
    count += is_match(all.entries[i], pattern) ? 1 : 0;
  if (count > 0) {
    current.matches = static_cast<indexed_entry*>(malloc(count * sizeof(indexed_entry)));
    if (current.matches == nullptr) return ENOMEM;
  }
  for (uint32_t i = 0; i < all.count; ++i)
    if (is_match(all.entries[i], pattern)) current.matches[current.count++] = all.entries[i];
  return 0;
}

int take_snapshot(const char* dos_pattern) {
  drop_snapshot();
  host_path pattern_path;
  if (!translate_dos_path(dos_pattern, &pattern_path)) return errno;
  const unsigned name_at = split_directory(pattern_path, &current.directory);
  memcpy(current.given.text, pattern_path.text, name_at);
  current.given.text[name_at] = '\0';
  if (name_at != 0) {
    const int error = resolve_case(&current.directory, entry_kind::directory);
    if (error) return error == ENOENT ? ENOTDIR : error;
  }
  DIR* directory = opendir(current.directory.text);
  if (!directory) return errno == ENOENT ? ENOTDIR : errno;
  const int error = list_directory(directory, [](const dirent&) { return 0; });
  closedir(directory);
  if (error) return error;
  indexed_names all;
  if (!last_listing(&all)) return ENOMEM;  // the only way a whole listing finds no room
  if (const int kept = keep_matches(all, fcb_pattern(pattern_path.text + name_at))) return kept;
  current.active = true;
  return 0;
}

// Where the match is: the directory and its name as listed; false when that does not fit.
bool match_path(const indexed_entry& match, host_path* path_out) {
  host_path& path = *path_out;
  char name[indexed_name_size + 1];
  indexed_name(match, name);
  const char* directory = current.directory.text;
  if (strcmp(directory, ".") == 0) {
    strcpy(path.text, name);
  } else {
    const size_t length = strlen(directory);
    const bool slash = length > 0 && directory[length - 1] == '/';
    if (length + 1 + sizeof name > sizeof path.text) return false;
    memcpy(path.text, directory, length);
    strcpy(path.text + length, slash ? "" : "/");
    strcat(path.text, name);
  }
  return true;
}

// The match's path and details, links followed; false when it is gone or no regular file.
bool look_at_regular_file(const indexed_entry& match, host_path* path, struct stat* info) {
  return match_path(match, path) && stat(path->text, info) == 0 && S_ISREG(info->st_mode);
}

// The index after the run of matches equal to match `index` but for case.
uint32_t end_of_equal_names(uint32_t index) {
  uint32_t end = index + 1;
  while (end < current.count &&
         memcmp(current.matches[end].upper, current.matches[index].upper, indexed_name_size) == 0)
    ++end;
  return end;
}

void describe(const indexed_entry& match, const struct stat& info, find_block* found) {
  found->attrib = dos_archive;
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) found->attrib |= dos_read_only;
  uint16_t time, date;  // the block is packed: no pointers into it
  pack_dos_time(info.st_mtim.tv_sec, &time, &date);
  found->time = time;
  found->date = date;
  found->size = info.st_size > 0xFFFFFFFF ? 0xFFFFFFFF : static_cast<uint32_t>(info.st_size);
  memset(found->name, 0, sizeof found->name);
  memcpy(found->name, match.upper, indexed_name_size);
}

void write_state(find_block* found, uint32_t next) {
  memset(found->reserved, 0, sizeof found->reserved);
  memcpy(found->reserved, &current.number, sizeof current.number);
  memcpy(found->reserved + sizeof current.number, &next, sizeof next);
}

// Fills the block with the first regular file from match `index` on (one delivery per
// upper-case name: of names equal but for case, the first in byte order that is a regular file),
// or ends the search.
uint16_t deliver(find_block* found, uint32_t index) {
  for (; index < current.count; ++index) {
    host_path path;
    struct stat info;
    if (!look_at_regular_file(current.matches[index], &path, &info)) continue;
    describe(current.matches[index], info, found);
    keep_delivered_file(current.given.text, found->name, path.text);  // for the open that follows
    write_state(found, end_of_equal_names(index));
    return dos_ok;
  }
  drop_snapshot();  // the search is over
  return dos_no_more_files;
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
  if (number != current.number || !current.active) return dos_no_more_files;
  return deliver(found, next);
}
