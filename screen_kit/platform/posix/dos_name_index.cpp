// The index of the last listed directory's names.

#include "dos_name_index.h"

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "dos_names.h"

namespace {

constexpr uint16_t type_bits = 0x000F;

struct name_index {
  indexed_entry* entries;  // sorted by upper-case name, then byte order
  uint32_t count;
  uint32_t capacity;
  bool filling;   // a listing is under way and every entry so far found room
  bool complete;  // the last listing is all in entries
  bool keyed;     // the directory's times, read at the listing, tell any later change
  bool stands;    // complete and keyed
  dev_t device;
  ino_t inode;
  timespec modified;
  timespec changed;
};

name_index listed = {nullptr, 0, 0, false, false, false, false, 0, 0, {0, 0}, {0, 0}};

bool coarse_clock(timespec* now) {
  return clock_gettime(CLOCK_REALTIME_COARSE, now) == 0;
}

index_clock read_clock = coarse_clock;

void release_index() {
  free(listed.entries);
  listed.entries = nullptr;
  listed.count = listed.capacity = 0;
  listed.complete = listed.stands = false;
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

bool is_same_time(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool is_listed_state(const struct stat& directory) {
  return directory.st_dev == listed.device && directory.st_ino == listed.inode &&
         is_same_time(directory.st_mtim, listed.modified) &&
         is_same_time(directory.st_ctim, listed.changed);
}

bool is_lower_case(char c) {
  return c >= 'a' && c <= 'z';
}

// Character i's case bit: the first character the highest, so that the bits compared as a
// number order names equal but for case as their bytes do (upper case before lower).
uint16_t case_bit(unsigned i) {
  return static_cast<uint16_t>(0x8000u >> i);
}

indexed_entry entry_for(const char* name, unsigned char type) {
  indexed_entry entry{};
  uint16_t bits = type & type_bits;
  for (unsigned i = 0; i < indexed_name_size && name[i]; ++i) {
    entry.upper[i] = ascii_upper(name[i]);
    if (is_lower_case(name[i])) bits |= case_bit(i);
  }
  entry.case_and_type = bits;
  return entry;
}

int by_upper_case_then_bytes(const void* a, const void* b) {
  const indexed_entry& left = *static_cast<const indexed_entry*>(a);
  const indexed_entry& right = *static_cast<const indexed_entry*>(b);
  const int by_upper = memcmp(left.upper, right.upper, indexed_name_size);
  if (by_upper) return by_upper;
  return (left.case_and_type >> 4) - (right.case_and_type >> 4);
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

// The entries equal to name ignoring case; false when name is no DOS name.
bool equal_entries(const char* name, indexed_names* found) {
  if (!is_valid_short_name(name)) return false;
  const indexed_entry key = entry_for(name, 0);
  const uint32_t first = lower_bound(key.upper);
  uint32_t end = first;
  while (end < listed.count && memcmp(listed.entries[end].upper, key.upper, indexed_name_size) == 0)
    ++end;
  found->entries = listed.entries + first;
  found->count = end - first;
  return true;
}

}  // namespace

void indexed_name(const indexed_entry& entry, char* name) {
  unsigned i = 0;
  for (; i < indexed_name_size && entry.upper[i]; ++i) {
    const char c = entry.upper[i];
    name[i] = (entry.case_and_type & case_bit(i)) ? static_cast<char>(c - 'A' + 'a') : c;
  }
  name[i] = '\0';
}

unsigned char indexed_type(const indexed_entry& entry) {
  return static_cast<unsigned char>(entry.case_and_type & type_bits);
}

// A file system that keeps whole seconds (a zero fraction) may round changes up to two seconds
// apart to one time.
bool time_tells_later_changes(const timespec& changed, const timespec& now) {
  if (changed.tv_nsec == 0) return changed.tv_sec + 2 <= now.tv_sec;
  return is_before(changed, now);
}

void set_index_clock(index_clock clock) {
  read_clock = clock ? clock : coarse_clock;
}

void begin_index(DIR* directory) {
  listed.count = 0;
  listed.complete = listed.stands = false;
  listed.filling = true;
  timespec now;
  struct stat info;
  // The clock first: a change after it gets a time no earlier than now.
  listed.keyed = read_clock(&now) && fstat(dirfd(directory), &info) == 0 &&
                 time_tells_later_changes(info.st_ctim, now);
  if (!listed.keyed) return;
  listed.device = info.st_dev;
  listed.inode = info.st_ino;
  listed.modified = info.st_mtim;
  listed.changed = info.st_ctim;
}

void add_to_index(const dirent& entry) {
  if (!listed.filling || !is_valid_short_name(entry.d_name)) return;
  if (!make_room()) {
    listed.filling = false;  // the lookups go on listing the directory, the search fails
    return;
  }
  listed.entries[listed.count++] = entry_for(entry.d_name, entry.d_type);
}

void end_index(bool complete) {
  listed.complete = listed.filling && complete;
  listed.stands = listed.complete && listed.keyed;
  listed.filling = false;
  if (!listed.complete) release_index();  // what it holds serves nothing: room for what follows
  if (listed.complete && listed.count > 1)
    qsort(listed.entries, listed.count, sizeof(indexed_entry), by_upper_case_then_bytes);
}

bool find_indexed(const char* directory_path, const char* name, indexed_names* found) {
  if (!listed.stands) return false;
  struct stat directory;
  if (stat(directory_path, &directory) != 0 || !is_listed_state(directory)) return false;
  return equal_entries(name, found);
}

bool listed_as_regular_file(const char* name) {
  indexed_names found;
  if (!listed.complete || !equal_entries(name, &found)) return false;
  char entry_name[indexed_name_size + 1];
  for (uint32_t i = 0; i < found.count; ++i) {
    indexed_name(found.entries[i], entry_name);
    if (strcmp(entry_name, name) == 0) return indexed_type(found.entries[i]) == DT_REG;
  }
  return false;
}

bool last_listing(indexed_names* all) {
  if (!listed.complete) return false;
  all->entries = listed.entries;
  all->count = listed.count;
  return true;
}
