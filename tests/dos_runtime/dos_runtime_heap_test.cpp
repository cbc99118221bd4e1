// The DOS runtime's near heap, over regions the tests give it. Besides what malloc promises,
// the tests hold it to its layout (2-byte headers, blocks of a multiple of 4 bytes, free
// neighbours merged at once), so that out of memory is checked to happen exactly when no free
// stretch of the region is large enough.

#include <gtest/gtest.h>

#include <stdint.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "near_heap.h"

namespace {

constexpr size_t header_bytes = 2;

// The bytes a block for a request takes from the region, header included.
size_t block_bytes(size_t request) {
  return (request + header_bytes + 3) & ~size_t(3);
}

// The largest request the heap can serve now; found by bisection, leaving the heap as it was.
size_t largest_request(near_heap* heap) {
  size_t low = 0, high = 0x10000;  // low may succeed, high never does
  void* probe = near_heap_allocate(heap, 0);
  if (probe == nullptr) return 0;  // nothing at all fits; callers check this apart
  near_heap_release(heap, probe);
  while (high - low > 1) {
    const size_t middle = (low + high) / 2;
    void* block = near_heap_allocate(heap, middle);
    if (block == nullptr) {
      high = middle;
    } else {
      near_heap_release(heap, block);
      low = middle;
    }
  }
  return low;
}

// A region of the given length that starts offset bytes past a multiple of 4.
struct region {
  std::vector<uint32_t> storage;
  uint8_t* begin;
  uint8_t* end;
  region(size_t length, size_t offset = 0)
      : storage((length + offset) / 4 + 1),
        begin(reinterpret_cast<uint8_t*>(storage.data()) + offset),
        end(begin + length) {}
};

bool is_aligned(const void* address) {
  return reinterpret_cast<uintptr_t>(address) % 4 == 0;
}

void fill(void* block, size_t bytes, uint8_t seed) {
  uint8_t* p = static_cast<uint8_t*>(block);
  for (size_t i = 0; i < bytes; ++i)
    p[i] = uint8_t(seed + i * 7);
}

bool holds_fill(const void* block, size_t bytes, uint8_t seed) {
  const uint8_t* p = static_cast<const uint8_t*>(block);
  for (size_t i = 0; i < bytes; ++i)
    if (p[i] != uint8_t(seed + i * 7)) return false;
  return true;
}

class NearHeap : public ::testing::Test {
 protected:
  region area{1024};
  near_heap heap{};
  size_t capacity = 0;  // the largest request of the fresh heap

  void SetUp() override {
    near_heap_start(&heap, area.begin, area.end);
    capacity = largest_request(&heap);
  }
  void* allocate(size_t bytes) { return near_heap_allocate(&heap, bytes); }
  void* resize(void* block, size_t bytes) { return near_heap_resize(&heap, block, bytes); }
  void release(void* block) { near_heap_release(&heap, block); }
};

TEST(NearHeapStart, UsesTheAlignedPartOfAnyRegion) {
  struct case_row {
    size_t length, offset, expected_capacity;
  };
  // The first header goes 2 bytes below a multiple of 4, the end is cut to a multiple of 4 past
  // it; a region too small for one block serves nothing.
  const case_row rows[] = {
      {1024, 0, 1024 - 4 - 2},
      {1024, 1, 1024 - 4 - 2},
      {1024, 2, 1024 - 2},
      {1024, 3, 1024 - 4 - 2},
      {1027, 2, 1024 - 2},
      {4, 2, 2},
      {0, 0, 0},
      {3, 2, 0},
      {4, 3, 0},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "length " << row.length << " offset " << row.offset);
    region area(row.length, row.offset);
    near_heap heap;
    near_heap_start(&heap, area.begin, area.end);
    if (row.expected_capacity == 0) {
      EXPECT_EQ(near_heap_allocate(&heap, 0), nullptr);
      continue;
    }
    EXPECT_EQ(largest_request(&heap), row.expected_capacity);
    uint8_t* block = static_cast<uint8_t*>(near_heap_allocate(&heap, row.expected_capacity));
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(is_aligned(block));
    EXPECT_GE(block - header_bytes, area.begin);
    EXPECT_LE(block + row.expected_capacity, area.end);
  }
}

TEST(NearHeapStart, UsesAtMostTheOffsetsOfOneSegment) {
  region area(100000);
  near_heap heap;
  near_heap_start(&heap, area.begin, area.end);
  EXPECT_EQ(largest_request(&heap), 0xFFFCu - header_bytes);
  EXPECT_EQ(near_heap_allocate(&heap, 70000), nullptr);
  EXPECT_EQ(near_heap_allocate(&heap, SIZE_MAX), nullptr);
}

TEST_F(NearHeap, ABlockIsSplitOffTheFrontOfAFreeOne) {
  void* a = allocate(10);
  void* b = allocate(1);
  void* c = allocate(0);
  ASSERT_TRUE(a && b && c);
  for (void* block : {a, b, c})
    EXPECT_TRUE(is_aligned(block));
  EXPECT_EQ(static_cast<uint8_t*>(b), static_cast<uint8_t*>(a) + block_bytes(10));
  EXPECT_EQ(static_cast<uint8_t*>(c), static_cast<uint8_t*>(b) + block_bytes(1));
  EXPECT_EQ(largest_request(&heap), capacity - block_bytes(10) - block_bytes(1) - block_bytes(0));
}

TEST_F(NearHeap, FreedBlocksMergeWithFreeNeighboursInAnyOrder) {
  const int orders[][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (const auto& order : orders) {
    SCOPED_TRACE(::testing::Message() << order[0] << order[1] << order[2]);
    void* blocks[3] = {allocate(20), allocate(30), allocate(40)};
    void* tail = allocate(capacity - block_bytes(20) - block_bytes(30) - block_bytes(40));
    ASSERT_TRUE(blocks[0] && blocks[1] && blocks[2] && tail);
    for (int index : order)
      release(blocks[index]);
    // The three became one block in front of the tail: it takes them all, at the first's place.
    const size_t joined = block_bytes(20) + block_bytes(30) + block_bytes(40) - header_bytes;
    EXPECT_EQ(allocate(joined + 1), nullptr);
    EXPECT_EQ(allocate(joined), blocks[0]);
    release(blocks[0]);
    release(tail);
    EXPECT_EQ(largest_request(&heap), capacity);
  }
}

TEST_F(NearHeap, ReleaseIgnoresNullAFreedBlockAndAStranger) {
  void* a = allocate(16);
  void* b = allocate(16);
  int outside = 0;
  release(nullptr);
  release(&outside);
  release(static_cast<uint8_t*>(a) + 4);
  release(a);
  release(a);  // twice: must not free or merge anything again
  EXPECT_EQ(resize(&outside, 8), nullptr);
  EXPECT_EQ(resize(a, 8), nullptr);
  EXPECT_EQ(allocate(16), a);
  EXPECT_EQ(largest_request(&heap), capacity - 2 * block_bytes(16));
  release(a);
  release(b);
  EXPECT_EQ(largest_request(&heap), capacity);
}

TEST_F(NearHeap, ResizeGrowsInPlaceIntoAFreeNextBlock) {
  void* a = allocate(41);
  void* b = allocate(41);
  fill(a, 41, 1);
  release(b);
  EXPECT_EQ(resize(a, 82), a);
  EXPECT_TRUE(holds_fill(a, 41, 1));
  EXPECT_EQ(resize(a, capacity), a);  // to the end of the region
  EXPECT_TRUE(holds_fill(a, 41, 1));
  EXPECT_EQ(allocate(0), nullptr);
}

TEST_F(NearHeap, ResizeShrinksInPlaceAndGivesTheRestBack) {
  void* a = allocate(400);
  void* b = allocate(100);
  fill(a, 400, 2);
  EXPECT_EQ(resize(a, 50), a);
  EXPECT_TRUE(holds_fill(a, 50, 2));
  // The freed tail of a is one block with nothing after it merged: it takes exactly its bytes.
  void* tail = allocate(block_bytes(400) - block_bytes(50) - header_bytes);
  EXPECT_EQ(tail, static_cast<uint8_t*>(a) + block_bytes(50));
  release(tail);
  release(b);
  // Shrinking next to a free block merges the freed tail with it.
  EXPECT_EQ(resize(a, 0), a);
  EXPECT_EQ(largest_request(&heap), capacity - block_bytes(0));
}

TEST_F(NearHeap, ResizeMovesABlockThatCannotGrowWhereItIs) {
  void* a = allocate(41);
  void* b = allocate(41);
  fill(a, 41, 3);
  fill(b, 41, 4);
  void* moved = resize(a, 82);
  ASSERT_NE(moved, nullptr);
  EXPECT_NE(moved, a);
  EXPECT_TRUE(holds_fill(moved, 41, 3));
  EXPECT_TRUE(holds_fill(b, 41, 4));
  EXPECT_EQ(allocate(41), a);  // the old place is free again
}

TEST_F(NearHeap, ResizeSlidesDownIntoAFreeBlockBeforeIt) {
  void* a = allocate(100);
  void* b = allocate(100);
  void* rest = allocate(capacity - 2 * block_bytes(100));
  ASSERT_TRUE(a && b && rest);
  fill(b, 100, 5);
  release(a);
  EXPECT_EQ(resize(b, 150), a);
  EXPECT_TRUE(holds_fill(a, 100, 5));
  EXPECT_EQ(largest_request(&heap), 2 * block_bytes(100) - block_bytes(150) - header_bytes);
}

TEST_F(NearHeap, ResizeOfNullAllocates) {
  void* a = resize(nullptr, 10);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(largest_request(&heap), capacity - block_bytes(10));
}

TEST_F(NearHeap, RunningOutGivesNullAndLeavesTheHeapUsable) {
  std::vector<void*> blocks;
  for (void* block; (block = allocate(100)) != nullptr;)
    blocks.push_back(block);
  ASSERT_EQ(blocks.size(), (capacity + header_bytes) / block_bytes(100));
  fill(blocks[3], 100, 6);
  EXPECT_EQ(resize(blocks[3], 200), nullptr);  // its neighbours are in use and nothing is free
  EXPECT_EQ(resize(blocks[3], SIZE_MAX), nullptr);
  EXPECT_TRUE(holds_fill(blocks[3], 100, 6));
  release(blocks[5]);
  void* again = allocate(100);
  EXPECT_EQ(again, blocks[5]);
  for (void* block : blocks)
    release(block);
  EXPECT_EQ(largest_request(&heap), capacity);
}

// The sound selector's description block grows by one 41-byte field per driver, up to 100, while
// the disk error prompt may take and give back its 730-byte save block between two steps.
TEST(NearHeapGrowth, ABlockGrowsBy41BytesTo100FieldsInPlace) {
  constexpr size_t field = 41, fields = 100;
  for (const bool with_prompt_blocks : {false, true}) {
    SCOPED_TRACE(with_prompt_blocks ? "with prompt blocks" : "alone");
    // Room for the full block, and for the prompt's block beside it when that is taken.
    const size_t room = block_bytes(field * fields) + (with_prompt_blocks ? block_bytes(730) : 0);
    region area(room, 2);
    near_heap heap;
    near_heap_start(&heap, area.begin, area.end);
    uint8_t* block = static_cast<uint8_t*>(near_heap_allocate(&heap, field));
    ASSERT_NE(block, nullptr);
    uint8_t* const first_place = block;
    for (size_t n = 1; n <= fields; ++n) {
      SCOPED_TRACE(n);
      block = static_cast<uint8_t*>(near_heap_resize(&heap, block, field * n));
      ASSERT_NE(block, nullptr);
      fill(block + field * (n - 1), field, uint8_t(n));
      if (with_prompt_blocks) {
        void* save_block = near_heap_allocate(&heap, 730);
        ASSERT_NE(save_block, nullptr);
        near_heap_release(&heap, save_block);
      }
    }
    EXPECT_EQ(block, first_place);
    for (size_t n = 1; n <= fields; ++n)
      EXPECT_TRUE(holds_fill(block + field * (n - 1), field, uint8_t(n)));
    if (!with_prompt_blocks) {
      EXPECT_EQ(near_heap_resize(&heap, block, field * (fields + 1)), nullptr);
    }
  }
}

// A model of the live blocks: where each one lies and what it holds.
struct live_block {
  size_t bytes;
  uint8_t seed;
};

class heap_model {
 public:
  heap_model(near_heap* heap, uint8_t* begin, uint8_t* end)
      : heap_(heap), begin_(begin), end_(end) {}

  // The free stretches between the live blocks, as [first header, end) pairs.
  std::vector<std::pair<uint8_t*, uint8_t*>> gaps() const {
    std::vector<std::pair<uint8_t*, uint8_t*>> result;
    uint8_t* at = heap_->first;
    for (const auto& [address, block] : blocks_) {
      uint8_t* header = address - header_bytes;
      if (header > at) result.emplace_back(at, header);
      at = header + block_bytes(block.bytes);
    }
    if (heap_->end > at) result.emplace_back(at, heap_->end);
    return result;
  }

  // Where first fit must put a request, or null when no gap can hold it.
  uint8_t* first_fit(size_t bytes) const {
    for (const auto& [from, to] : gaps())
      if (size_t(to - from) >= block_bytes(bytes)) return from + header_bytes;
    return nullptr;
  }

  void check() const {
    uint8_t* previous_end = heap_->first;
    for (const auto& [address, block] : blocks_) {
      ASSERT_TRUE(is_aligned(address));
      ASSERT_GE(address - header_bytes, previous_end) << "overlapping blocks";
      previous_end = address - header_bytes + block_bytes(block.bytes);
      ASSERT_TRUE(holds_fill(address, block.bytes, block.seed)) << "contents changed";
    }
    ASSERT_LE(previous_end, heap_->end);
    ASSERT_GE(heap_->first, begin_);
    ASSERT_LE(heap_->end, end_);
  }

  std::map<uint8_t*, live_block> blocks_;

 private:
  near_heap* heap_;
  uint8_t* begin_;
  uint8_t* end_;
};

TEST(NearHeapStress, RandomAllocationsAgainstAModel) {
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    region area(6000 + seed, seed % 4);
    near_heap heap;
    near_heap_start(&heap, area.begin, area.end);
    heap_model model(&heap, area.begin, area.end);
    uint8_t next_seed = 0;
    const size_t largest = seed % 2 == 0 ? 60 : 700;  // many small blocks, or a few big ones

    for (int step = 0; step < 2000; ++step) {
      const size_t bytes = std::uniform_int_distribution<size_t>(0, largest)(random);
      const int action = std::uniform_int_distribution<int>(0, 2)(random);
      if (action == 0 || model.blocks_.empty()) {
        uint8_t* expected = model.first_fit(bytes);
        uint8_t* block = static_cast<uint8_t*>(near_heap_allocate(&heap, bytes));
        ASSERT_EQ(block, expected) << "allocate " << bytes;
        if (block == nullptr) continue;
        fill(block, bytes, ++next_seed);
        model.blocks_[block] = {bytes, next_seed};
      } else {
        auto chosen = model.blocks_.begin();
        std::advance(chosen,
                     std::uniform_int_distribution<size_t>(0, model.blocks_.size() - 1)(random));
        uint8_t* address = chosen->first;
        const live_block old = chosen->second;
        if (action == 1) {
          near_heap_release(&heap, address);
          model.blocks_.erase(chosen);
        } else {
          // It stays when its own block and the gap after it hold the new size, slides down
          // into the gap before it when all three do, and otherwise moves to the first fit.
          uint8_t* const header = address - header_bytes;
          const size_t own = block_bytes(old.bytes), needed = block_bytes(bytes);
          size_t before = 0, after = 0;
          uint8_t* before_start = nullptr;
          for (const auto& [from, to] : model.gaps()) {
            if (to == header) before = size_t(to - (before_start = from));
            if (from == header + own) after = size_t(to - from);
          }
          model.blocks_.erase(chosen);
          uint8_t* expected = own + after >= needed            ? address
                              : before + own + after >= needed ? before_start + header_bytes
                                                               : model.first_fit(bytes);
          uint8_t* block = static_cast<uint8_t*>(near_heap_resize(&heap, address, bytes));
          ASSERT_EQ(block, expected) << "resize from " << old.bytes << " to " << bytes;
          if (block == nullptr) {
            model.blocks_[address] = old;
          } else {
            ASSERT_TRUE(holds_fill(block, std::min(old.bytes, bytes), old.seed))
                << "contents lost in the resize";
            fill(block, bytes, ++next_seed);
            model.blocks_[block] = {bytes, next_seed};
          }
        }
      }
      ASSERT_NO_FATAL_FAILURE(model.check()) << "after step " << step;
    }
    for (const auto& entry : model.blocks_)
      near_heap_release(&heap, entry.first);
    EXPECT_NE(near_heap_allocate(&heap, size_t(heap.end - heap.first) - header_bytes), nullptr);
  }
}

}  // namespace
