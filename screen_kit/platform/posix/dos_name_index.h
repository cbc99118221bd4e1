#pragma once
// The names of the directory listed last, sorted whatever their case, so that finding an entry
// by its DOS name costs a lookup and not another read of the whole directory: a scan that opens
// each of N files found by the search reads the directory once, not N times.
//
// Every listing (the search's and the case-insensitive lookup's own) goes through
// list_directory and renews the index. It stands for the directory while the directory's
// identity and modification time are what they were at the listing: a change of its entries,
// by this program (a file created, a link replaced) or by another, moves the time on, and the
// next lookup lists the directory again. A listing in the same clock tick as the directory's
// last change (the same two seconds where the file system keeps whole seconds) serves only the
// call that made it: a change later in that tick could leave the time as it was.

#include <dirent.h>
#include <errno.h>
#include <stdint.h>

// Names of at most 12 characters, all a DOS name can be, are indexed.
constexpr unsigned indexed_name_size = 13;

// Both names zero-padded, so that comparing the bytes of upper and name orders entries by
// upper-case name, then byte order.
struct indexed_entry {
  char upper[indexed_name_size];  // the name in upper case
  char name[indexed_name_size];   // as in the directory
  unsigned char type;             // the directory's d_type: DT_REG, DT_DIR, DT_LNK, DT_UNKNOWN...
};

// The entries of the index equal to one name ignoring case, in byte order.
struct indexed_names {
  const indexed_entry* entries;
  uint32_t count;
};

// The indexed names equal to name ignoring case, when the index stands for the directory at
// directory_path as it is now. False when it does not, or the name is too long to be indexed:
// then only a listing can tell.
bool find_indexed(const char* directory_path, const char* name, indexed_names* found);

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
