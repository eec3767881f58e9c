// CSlotPool: slots of one size carved from blocks of many, for objects that
// a store makes by the hundred thousand (a calendar's records). A calendar's
// load then asks the heap once per block instead of once per object; the
// C library's allocator, just after a parse has left its bins full of
// freed pieces, takes several times longer per call than the objects'
// own set-up. A block goes back to the heap once its last slot is given
// back (one empty block is kept, so that adding and removing one object
// at a block's edge does not ask the heap each time). Any thread: a slot may
// be given back on another thread than the one that took it.
#pragma once

#include <cstddef>
#include <mutex>

class CSlotPool
{
public:
  // slotSize: bytes of one object (above 0); slotsPerBlock: how many a
  // block holds (at least 1).
  CSlotPool(size_t slotSize, size_t slotsPerBlock);
  // Every block goes back to the heap: no slot may still be taken.
  ~CSlotPool();

  CSlotPool(const CSlotPool&) = delete;
  CSlotPool& operator=(const CSlotPool&) = delete;

  // slotSize bytes aligned for any object, not initialised; null when the
  // heap has no room for another block.
  void* Take();
  // A slot that this pool's Take gave; null is ignored.
  void Give(void* slot);
  // Blocks held now, the kept empty one included.
  size_t Blocks() const;
  // Slots taken and not given back.
  size_t Taken() const;

private:
  struct Block;
  struct FreeSlot
  {
    FreeSlot* next;
  };
  Block* NewBlock();
  void Link(Block* block);
  void Unlink(Block* block);

  const size_t m_Stride;  // one slot with its header
  const size_t m_SlotsPerBlock;
  mutable std::mutex m_Mutex;
  Block* m_Room = nullptr;   // blocks with a free slot, most recently used first
  Block* m_Spare = nullptr;  // an empty block kept back
  size_t m_Blocks = 0;
  size_t m_Taken = 0;
};
