#include "util/SlotPool.h"

#include <cstdlib>
#include <new>

namespace
{
constexpr size_t c_Align = alignof(std::max_align_t);

constexpr size_t RoundUp(size_t size)
{
  return (size + c_Align - 1) / c_Align * c_Align;
}
}  // namespace

// A block's header, then its slots; each slot starts with a header naming
// its block (Give needs nothing else), then the object. Slots past `carved`
// were never handed out: a new block's pages are touched only as its slots
// are taken.
struct CSlotPool::Block
{
  Block* prev;
  Block* next;
  FreeSlot* free;  // slots given back, not yet taken again
  size_t used;
  size_t carved;
  bool linked;  // in m_Room
};

namespace
{
constexpr size_t c_BlockHeader = RoundUp(sizeof(CSlotPool*) * 6);
constexpr size_t c_SlotHeader = RoundUp(sizeof(void*));
}  // namespace

CSlotPool::CSlotPool(size_t slotSize, size_t slotsPerBlock)
    : m_Stride(c_SlotHeader + RoundUp(slotSize > 0 ? slotSize : 1)),
      m_SlotsPerBlock(slotsPerBlock > 0 ? slotsPerBlock : 1)
{
  static_assert(sizeof(Block) <= c_BlockHeader, "the block header outgrew its room");
}

CSlotPool::~CSlotPool()
{
  while (m_Room)
  {
    Block* block = m_Room;
    Unlink(block);
    std::free(block);
  }
  std::free(m_Spare);
}

CSlotPool::Block* CSlotPool::NewBlock()
{
  if (Block* spare = m_Spare)
  {
    m_Spare = nullptr;
    return spare;
  }
  void* memory = std::malloc(c_BlockHeader + m_Stride * m_SlotsPerBlock);
  if (!memory)
    return nullptr;
  ++m_Blocks;
  return new (memory) Block{nullptr, nullptr, nullptr, 0, 0, false};
}

void CSlotPool::Link(Block* block)
{
  block->prev = nullptr;
  block->next = m_Room;
  if (m_Room)
    m_Room->prev = block;
  m_Room = block;
  block->linked = true;
}

void CSlotPool::Unlink(Block* block)
{
  if (block->prev)
    block->prev->next = block->next;
  else
    m_Room = block->next;
  if (block->next)
    block->next->prev = block->prev;
  block->prev = block->next = nullptr;
  block->linked = false;
}

void* CSlotPool::Take()
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  Block* block = m_Room;
  if (!block)
  {
    block = NewBlock();
    if (!block)
      return nullptr;
    Link(block);
  }
  char* slot;
  if (FreeSlot* free = block->free)
  {
    block->free = free->next;
    slot = reinterpret_cast<char*>(free) - c_SlotHeader;
  }
  else
    slot = reinterpret_cast<char*>(block) + c_BlockHeader + m_Stride * block->carved++;
  *reinterpret_cast<Block**>(slot) = block;
  if (++block->used == m_SlotsPerBlock)
    Unlink(block);
  ++m_Taken;
  return slot + c_SlotHeader;
}

void CSlotPool::Give(void* object)
{
  if (!object)
    return;
  std::lock_guard<std::mutex> lock(m_Mutex);
  char* slot = static_cast<char*>(object) - c_SlotHeader;
  Block* block = *reinterpret_cast<Block**>(slot);
  auto* free = static_cast<FreeSlot*>(object);
  free->next = block->free;
  block->free = free;
  --m_Taken;
  if (--block->used > 0)
  {
    if (!block->linked)
      Link(block);
    return;
  }
  if (block->linked)
    Unlink(block);
  if (m_Spare)
  {
    std::free(block);
    --m_Blocks;
    return;
  }
  // Kept whole: its slots are carved again from the start.
  block->free = nullptr;
  block->carved = 0;
  m_Spare = block;
}

size_t CSlotPool::Blocks() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Blocks;
}

size_t CSlotPool::Taken() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Taken;
}
