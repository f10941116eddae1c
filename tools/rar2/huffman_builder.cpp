/*
 * Turns symbol counts into prefix codes in two separate steps. The first builds a Huffman tree and
 * rebuilds it from flattened counts until its deepest leaf fits the limit. The second numbers the
 * codes from the lengths alone, so a decoder that knows the lengths can derive the same codes.
 */
#include "tools/rar2/huffman_builder.h"

#include <algorithm>
#include <queue>
#include <vector>

namespace skv {

namespace {

// Plain Huffman depths; returns the longest.
int HuffmanDepths(const std::vector<std::uint64_t>& freq, std::vector<int>& depth) {
  struct Node {
    std::uint64_t weight;
    int index;
  };
  // priority_queue keeps its largest element on top, so this reversed order yields the lightest
  // node. Ties go to the lower index, which makes the tree reproducible.
  auto heavier = [](const Node& a, const Node& b) {
    return a.weight != b.weight ? a.weight > b.weight : a.index > b.index;
  };
  std::priority_queue<Node, std::vector<Node>, decltype(heavier)> heap(heavier);
  const int n = int(freq.size());
  // Leaves are 0..n-1 and merged nodes count up from n. At most n-1 merges happen, so 2n slots are
  // enough.
  std::vector<int> parent(2 * n, -1);
  for (int s = 0; s < n; ++s)
    if (freq[s]) heap.push({freq[s], s});
  int next = n;
  while (heap.size() > 1) {
    Node a = heap.top();
    heap.pop();
    Node b = heap.top();
    heap.pop();
    parent[a.index] = next;
    parent[b.index] = next;
    heap.push({a.weight + b.weight, next++});
  }
  int longest = 0;
  depth.assign(n, 0);
  for (int s = 0; s < n; ++s) {
    if (!freq[s]) continue;
    int d = 0;
    // The root keeps parent -1, so the number of steps up to it is the code length.
    for (int p = parent[s]; p >= 0; p = parent[p]) ++d;
    depth[s] = d;
    longest = std::max(longest, d);
  }
  return longest;
}

}  // namespace

void BuildCodeLengths(const std::uint32_t* freq, int count, int maxLength, std::uint8_t* lengths) {
  std::vector<std::uint64_t> f(freq, freq + count);
  int used = 0;
  for (int s = 0; s < count; ++s) {
    lengths[s] = 0;
    if (f[s]) ++used;
  }
  if (used == 0) return;
  // A lone symbol would be its own root with depth 0, which means "unused", so it gets one bit
  // instead.
  if (used == 1) {
    for (int s = 0; s < count; ++s)
      if (f[s]) lengths[s] = 1;
    return;
  }
  // Flatten the statistics until the tree fits: halving keeps the order of the frequencies
  // and costs little, and deep trees only come from very skewed counts.
  std::vector<int> depth;
  // Counts 1,1,2,4 give depths 3,3,2,1. With a limit of 2 they become 1,1,1,2, whose depths are
  // all 2. Rounding up keeps a used symbol from dropping to 0 and losing its code.
  while (HuffmanDepths(f, depth) > maxLength) {
    for (auto& w : f)
      if (w) w = (w + 1) / 2;
  }
  for (int s = 0; s < count; ++s) lengths[s] = std::uint8_t(depth[s]);
}

void BuildCanonicalCodes(const std::uint8_t* lengths, int count, std::uint16_t* codes) {
  int lengthCount[17] = {};
  for (int s = 0; s < count; ++s) ++lengthCount[lengths[s]];
  // Unused symbols take up no code space, so their count must not shift the first code.
  lengthCount[0] = 0;
  std::uint32_t next[17] = {};
  std::uint32_t code = 0;
  // Computes the first code of each length. Lengths 1,2,2 give next[1] = 0 and next[2] = 2, hence
  // the codes 0, 10 and 11. Lengths above 16 would overrun these arrays.
  for (int k = 1; k <= 16; ++k) {
    code = (code + std::uint32_t(lengthCount[k - 1])) << 1;
    next[k] = code;
  }
  for (int s = 0; s < count; ++s) codes[s] = lengths[s] ? std::uint16_t(next[lengths[s]]++) : 0;
}

}  // namespace skv
