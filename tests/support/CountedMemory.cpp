/*
 * Replaces the program's global operator new and delete, so that ordinary allocations pass through
 * allocate and release. Both keep shared atomic counters, which the functions at the end read. A
 * block must be freed by the matching release, because its size lies in front of the pointer
 * handed out.
 */
#include "support/CountedMemory.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialized, so they are ready for allocations that static constructors make before
// main.
std::atomic<long> allocations{0};
std::atomic<std::size_t> live{0};
std::atomic<std::size_t> peak{0};

// Each block carries its size in front, where the default alignment keeps the rest aligned.
constexpr std::size_t kHeader = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

void* allocate(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  auto* block = static_cast<unsigned char*>(std::malloc(kHeader + size));
  if (block == nullptr) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(block) = size;
  std::size_t now = live.fetch_add(size, std::memory_order_relaxed) + size;
  // A failed exchange reloads `most`, so the loop ends once this thread's total is stored or
  // another's is at least as high.
  for (std::size_t most = peak.load(std::memory_order_relaxed);
       now > most && !peak.compare_exchange_weak(most, now, std::memory_order_relaxed);) {
  }
  return block + kHeader;
}

void release(void* memory) {
  if (memory == nullptr) return;
  // Steps back to the address malloc gave, the only one free accepts.
  auto* block = static_cast<unsigned char*>(memory) - kHeader;
  live.fetch_sub(*reinterpret_cast<std::size_t*>(block), std::memory_order_relaxed);
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* memory) noexcept { release(memory); }
// The size passed is ignored, since the header holds it.
void operator delete(void* memory, std::size_t) noexcept { release(memory); }
void operator delete[](void* memory) noexcept { release(memory); }
void operator delete[](void* memory, std::size_t) noexcept { release(memory); }

namespace sylk2tav::testing {

long allocationCount() { return allocations.load(); }
std::size_t liveBytes() { return live.load(); }
std::size_t peakLiveBytes() { return peak.load(); }
void resetPeakLiveBytes() { peak.store(live.load()); }

}  // namespace sylk2tav::testing
