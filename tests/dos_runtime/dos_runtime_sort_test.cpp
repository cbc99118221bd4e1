// The DOS runtime's record sort: tables of small cases, records large and small, and random
// tables compared with std::stable_sort (the sort is stable, so even equal keys must come out
// in the same order).

#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <random>
#include <vector>

#include "record_sort.h"

namespace {

// The key of a record of record_size bytes: its first byte (records of 1 or 2 bytes) or the
// 16-bit number at offset 1.
uint16_t record_key(const uint8_t* record, size_t record_size) {
  if (record_size < 3) return record[0];
  uint16_t key;
  memcpy(&key, record + 1, 2);
  return key;
}

// A table of records of record_size bytes with the given keys; every other byte tells the
// record apart.
struct record_table {
  size_t record_size;
  std::vector<uint8_t> bytes;

  record_table(size_t size, const std::vector<uint16_t>& keys) : record_size(size) {
    for (size_t i = 0; i < keys.size(); ++i) {
      std::vector<uint8_t> record(size);
      for (size_t b = 0; b < size; ++b)
        record[b] = uint8_t(i * 31 + b);
      if (size < 3) {
        record[0] = uint8_t(keys[i]);
      } else {
        memcpy(&record[1], &keys[i], 2);
      }
      bytes.insert(bytes.end(), record.begin(), record.end());
    }
  }

  // The same records in std::stable_sort's order.
  std::vector<uint8_t> stably_sorted() const {
    std::vector<std::vector<uint8_t>> records;
    for (size_t at = 0; at < bytes.size(); at += record_size)
      records.emplace_back(bytes.begin() + long(at), bytes.begin() + long(at + record_size));
    std::stable_sort(records.begin(), records.end(), [this](const auto& a, const auto& b) {
      return record_key(a.data(), record_size) < record_key(b.data(), record_size);
    });
    std::vector<uint8_t> result;
    for (const auto& record : records)
      result.insert(result.end(), record.begin(), record.end());
    return result;
  }
};

size_t current_record_size;

int compare_keys(const void* a, const void* b) {
  const int left = record_key(static_cast<const uint8_t*>(a), current_record_size);
  const int right = record_key(static_cast<const uint8_t*>(b), current_record_size);
  return left - right;  // magnitudes beyond -1 and 1, as qsort allows
}

void expect_sorted_as_stable_sort(size_t record_size, const std::vector<uint16_t>& keys) {
  record_table table(record_size, keys);
  const std::vector<uint8_t> expected = table.stably_sorted();
  current_record_size = record_size;
  sort_records(table.bytes.data(), keys.size(), record_size, compare_keys);
  EXPECT_EQ(table.bytes, expected)
      << "record size " << record_size << ", " << keys.size() << " records";
}

TEST(SortRecords, SmallTables) {
  const std::vector<std::vector<uint16_t>> tables = {
      {},
      {5},
      {1, 2},
      {2, 1},
      {3, 3},
      {1, 2, 3, 4, 5, 6},
      {6, 5, 4, 3, 2, 1},
      {4, 4, 4, 4, 4},
      {2, 1, 2, 1, 2, 1, 0},
      {9, 0, 9, 0, 5},
  };
  for (const size_t record_size : {1, 2, 3, 54, 300}) {
    for (const auto& keys : tables)
      expect_sorted_as_stable_sort(record_size, keys);
  }
}

TEST(SortRecords, ZeroRecordsAreNotTouched) {
  sort_records(nullptr, 0, 54, [](const void*, const void*) -> int {
    ADD_FAILURE() << "compared with no records";
    return 0;
  });
}

TEST(SortRecords, RandomTablesWithUniqueAndRepeatedKeys) {
  std::mt19937 random(20240613);
  for (int round = 0; round < 200; ++round) {
    const size_t record_size = std::vector<size_t>{1, 2, 3, 5, 41, 54, 300}[round % 7];
    const size_t count = std::uniform_int_distribution<size_t>(0, 120)(random);
    std::vector<uint16_t> keys(count);
    if (round % 2 == 0 && record_size >= 3) {
      // Unique keys in a random order.
      for (size_t i = 0; i < count; ++i)
        keys[i] = uint16_t(i * 523);
      std::shuffle(keys.begin(), keys.end(), random);
    } else {
      // Few distinct keys: many runs of equal ones.
      for (uint16_t& key : keys)
        key = uint16_t(std::uniform_int_distribution<int>(0, 5)(random));
    }
    expect_sorted_as_stable_sort(record_size, keys);
  }
}

}  // namespace
