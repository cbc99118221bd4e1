#pragma once
// What the DOS services' directory search finds, as a list a test can compare.

#include <string>
#include <vector>

#include "dos_services.h"

namespace test_support {

// The names that the directory search delivers for pattern, in its own order.
inline std::vector<std::string> search_order(const char* pattern) {
  std::vector<std::string> names;
  find_block found{};
  for (uint16_t status = dos_find_first(pattern, 0, &found); status == dos_ok;
       status = dos_find_next(&found))
    names.emplace_back(found.name);
  return names;
}

}  // namespace test_support
