// Node blocks for the engine's hash map.
//
// A map takes its nodes from blocks of `block_size` nodes rather than one
// allocation per node: building a large table's index then costs one
// allocation per block. A block is one allocation, a link word to the block
// allocated before it followed by the nodes. Free nodes form a list through
// their `next` field. Blocks are released only all together.
#ifndef VOKC_NODE_BLOCKS_H_
#define VOKC_NODE_BLOCKS_H_

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace vok::detail {

// Node must be trivially constructible storage with a `Node* next` member.
template <class Node>
struct NodeBlocks {
  // Offset of the first node, past the link word, kept aligned for Node.
  static constexpr std::size_t kNodesAt =
      (sizeof(void*) + alignof(Node) - 1) / alignof(Node) * alignof(Node);

  // Takes a node from the free list, allocating a new block when it is empty.
  // The block's nodes are pushed last to first, so its first node is handed
  // out first.
  static Node* Take(Node*& free_list, void*& chain, int32_t block_size) {
    if (!free_list) {
      std::size_t n = block_size > 0 ? static_cast<std::size_t>(block_size) : 1;
      auto* block = static_cast<char*>(std::malloc(kNodesAt + n * sizeof(Node)));
      if (!block) throw std::bad_alloc();
      *reinterpret_cast<void**>(block) = chain;
      chain = block;
      auto* nodes = reinterpret_cast<Node*>(block + kNodesAt);
      for (std::size_t i = n; i-- > 0;) {
        nodes[i].next = free_list;
        free_list = &nodes[i];
      }
    }
    Node* node = free_list;
    free_list = node->next;
    return node;
  }

  static void Give(Node*& free_list, Node* node) noexcept {
    node->next = free_list;
    free_list = node;
  }

  static void ReleaseAll(Node*& free_list, void*& chain) noexcept {
    while (chain) {
      void* previous = *static_cast<void**>(chain);
      std::free(chain);
      chain = previous;
    }
    free_list = nullptr;
  }

  static int32_t Count(const void* chain) noexcept {
    int32_t n = 0;
    for (; chain; chain = *static_cast<void* const*>(chain)) ++n;
    return n;
  }
};

}  // namespace vok::detail

#endif  // VOKC_NODE_BLOCKS_H_
