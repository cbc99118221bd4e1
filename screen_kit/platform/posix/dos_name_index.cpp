// The index of the last listed directory's names.

#include "dos_name_index.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

#include "dos_names.h"

namespace {

struct name_index {
  indexed_entry* entries;  // sorted by upper-case name, then byte order
  uint32_t count;
  uint32_t capacity;
  bool filling;  // a listing is under way and every name so far fitted
  bool stands;   // complete, and the directory's time tells any later change
  dev_t device;
  ino_t inode;
  timespec modified;
};

name_index listed = {nullptr, 0, 0, false, false, 0, 0, {0, 0}};

void release_index() {
  free(listed.entries);
  listed.entries = nullptr;
  listed.count = listed.capacity = 0;
  listed.stands = false;
}

bool make_room() {
  if (listed.count < listed.capacity) return true;
  static bool released_at_exit = false;  // nothing of it is left for a leak check to find
  if (!released_at_exit) released_at_exit = atexit(release_index) == 0;
  const uint32_t capacity = listed.capacity ? listed.capacity * 2 : 256;
  void* grown = realloc(listed.entries, capacity * sizeof(indexed_entry));
  if (grown == nullptr) return false;
  listed.entries = static_cast<indexed_entry*>(grown);
  listed.capacity = capacity;
  return true;
}

bool is_before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Whether a later change of the directory must give it a later modification time than
// `modified`, taken when the clock stood at `now`: when the change that set it lies in an
// earlier clock tick. A file system that keeps whole seconds (a zero fraction) may round
// changes up to two seconds apart to one time.
bool time_tells_later_changes(const timespec& modified, const timespec& now) {
  if (modified.tv_nsec == 0) return modified.tv_sec + 2 <= now.tv_sec;
  return is_before(modified, now);
}

bool is_listed_state(const struct stat& directory) {
  return directory.st_dev == listed.device && directory.st_ino == listed.inode &&
         directory.st_mtim.tv_sec == listed.modified.tv_sec &&
         directory.st_mtim.tv_nsec == listed.modified.tv_nsec;
}

static_assert(offsetof(indexed_entry, name) == indexed_name_size, "upper and name are adjacent");

int by_upper_case_then_bytes(const void* a, const void* b) {
  return memcmp(a, b, 2 * indexed_name_size);
}

// The first entry not before the upper-case name `key` (zero-padded).
uint32_t lower_bound(const char* key) {
  uint32_t low = 0, high = listed.count;
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    if (memcmp(listed.entries[middle].upper, key, indexed_name_size) < 0)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

}  // namespace

void begin_index(DIR* directory) {
  listed.count = 0;
  listed.stands = false;
  timespec now;
  struct stat info;
  // The clock first: a change after it gets a time no earlier than now.
  listed.filling = clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0 &&
                   fstat(dirfd(directory), &info) == 0 &&
                   time_tells_later_changes(info.st_mtim, now);
  if (!listed.filling) return;
  listed.device = info.st_dev;
  listed.inode = info.st_ino;
  listed.modified = info.st_mtim;
}

void add_to_index(const dirent& entry) {
  if (!listed.filling) return;
  const size_t length = strlen(entry.d_name);
  if (length >= indexed_name_size) return;  // no DOS name, never looked up here
  if (!make_room()) {
    listed.filling = false;  // the lookups go on listing the directory
    return;
  }
  indexed_entry& added = listed.entries[listed.count++];
  memset(&added, 0, sizeof added);
  memcpy(added.name, entry.d_name, length);
  copy_upper_case(entry.d_name, added.upper, sizeof added.upper);
  added.type = entry.d_type;
}

void end_index(bool complete) {
  listed.stands = listed.filling && complete;
  listed.filling = false;
  if (listed.stands && listed.count > 1)
    qsort(listed.entries, listed.count, sizeof(indexed_entry), by_upper_case_then_bytes);
}

bool find_indexed(const char* directory_path, const char* name, indexed_names* found) {
  if (!listed.stands || strlen(name) >= indexed_name_size) return false;
  struct stat directory;
  if (stat(directory_path, &directory) != 0 || !is_listed_state(directory)) return false;
  char key[indexed_name_size] = {};
  copy_upper_case(name, key, sizeof key);
  const uint32_t first = lower_bound(key);
  uint32_t end = first;
  while (end < listed.count && memcmp(listed.entries[end].upper, key, sizeof key) == 0)
    ++end;
  found->entries = listed.entries + first;
  found->count = end - first;
  return true;
}
