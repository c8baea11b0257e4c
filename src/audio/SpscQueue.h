// A bounded lock-free queue for exactly one producer thread and one consumer
// thread. Slots are allocated once; Push and Pop never allocate, so the audio
// callback can use it.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <utility>

template <typename T, size_t Capacity>
class TSpscQueue {
  static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

 public:
  // Producer side. False when the queue is full (the item is left untouched).
  bool Push(T&& item) {
    const size_t head = Head.load(std::memory_order_relaxed);
    if (head - Tail.load(std::memory_order_acquire) >= Capacity) return false;
    Slots[head & (Capacity - 1)] = std::move(item);
    Head.store(head + 1, std::memory_order_release);
    return true;
  }

  // Consumer side. False when the queue is empty.
  bool Pop(T& item) {
    const size_t tail = Tail.load(std::memory_order_relaxed);
    if (tail == Head.load(std::memory_order_acquire)) return false;
    item = std::move(Slots[tail & (Capacity - 1)]);
    Slots[tail & (Capacity - 1)] = T{};
    Tail.store(tail + 1, std::memory_order_release);
    return true;
  }

  size_t Size() const { return Head.load(std::memory_order_acquire) - Tail.load(std::memory_order_acquire); }

 private:
  std::array<T, Capacity> Slots{};
  alignas(64) std::atomic<size_t> Head{0};
  alignas(64) std::atomic<size_t> Tail{0};
};
