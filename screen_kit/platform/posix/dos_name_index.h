#pragma once
// The DOS names of the directory listed last, sorted whatever their case, so that finding an
// entry by its DOS name costs a lookup and not another read of the whole directory: a scan that
// opens each of N files found by the search reads the directory once, not N times. The search
// takes its matches from the same listing.
//
// Every listing (the search's and the case-insensitive lookup's own) goes through
// list_directory and renews the index. It stands for the directory while the directory's
// identity and its modification and change times are what they were at the listing: a change
// of its entries, by this program (a file created, a link replaced) or by another, moves the
// change time on, and the next lookup lists the directory again. The modification time alone
// would not do: another program can set it back (touch -r, tar, rsync -t), the change time it
// cannot. A listing in the same clock tick as the directory's last change (the same two seconds
// where the file system keeps whole seconds) serves only the call that made it: a change later
// in that tick could leave the time as it was.

#include <dirent.h>
#include <errno.h>
#include <stdint.h>
#include <time.h>

// The longest DOS name: 8 name characters, the dot, 3 extension characters.
constexpr unsigned indexed_name_size = 12;

// One entry under a valid DOS name (dos_names.h) in 14 bytes: only those can be looked up by a
// DOS name. Ordered by upper, then by the name's byte order (which case_and_type, compared as a
// number, gives among names equal but for case).
struct indexed_entry {
  char upper[indexed_name_size];  // the name in upper case, zero-padded
  uint16_t case_and_type;         // bit 15 - i: character i is lower case; bits 0-3: d_type
};
static_assert(sizeof(indexed_entry) == 14, "packed: 14 bytes a name");

// The entry's name as in the directory (13 bytes, zero-terminated), and its d_type (DT_REG,
// DT_DIR, DT_LNK, DT_UNKNOWN...).
void indexed_name(const indexed_entry& entry, char* name);
unsigned char indexed_type(const indexed_entry& entry);

// The entries of the index equal to one name ignoring case, in byte order.
struct indexed_names {
  const indexed_entry* entries;
  uint32_t count;
};

// The indexed names equal to name ignoring case, when the index stands for the directory at
// directory_path as it is now. False when it does not, or the name is no DOS name: then only a
// listing can tell.
bool find_indexed(const char* directory_path, const char* name, indexed_names* found);

// Whether the last listing, whatever directory it was of and whatever changed since, had an
// entry of exactly this name that was a regular file. A hint only: worth trying to open the
// name as it is, with the descriptor still to tell what it is.
bool listed_as_regular_file(const char* name);

// Every entry of the last listing, sorted, when it was read whole and each entry under a DOS
// name found room; else false.
bool last_listing(indexed_names* all);

// The steps of list_directory.
void begin_index(DIR* directory);
void add_to_index(const dirent& entry);
void end_index(bool complete);

// Reads every entry of the open directory, into the index and through visit(entry), which
// returns 0 or an errno that ends the listing. Returns that errno, the errno of a failing read,
// or 0.
template <typename Visit>
int list_directory(DIR* directory, Visit visit) {
  begin_index(directory);
  int error = 0;
  for (;;) {
    errno = 0;  // only a failing read counts, not what the visit or the index left there
    const dirent* entry = readdir(directory);
    if (entry == nullptr) {
      error = errno;
      break;
    }
    add_to_index(*entry);
    error = visit(*entry);
    if (error != 0) break;
  }
  end_index(error == 0);
  return error;
}

// The seam of the tests: the clock that a listing reads before the directory's times (null puts
// CLOCK_REALTIME_COARSE back), so that a listing in the tick of the last change can be made by
// hand. The guard on its own: whether a later change must give the directory a change time
// later than `changed`, read when the clock stood at `now`.
using index_clock = bool (*)(timespec* now);
void set_index_clock(index_clock clock);
bool time_tells_later_changes(const timespec& changed, const timespec& now);
