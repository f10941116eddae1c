/*
 * Enciphers and deciphers data in place, 16 bytes at a time, using four key words and a 256-byte
 * substitution. SetPassword must come first, as it sets up both. After that the substitution stays
 * fixed, while each block's cipher text alters the key words for the next block. Deciphering
 * therefore has to start from the same password state as enciphering did, and a second run over
 * the data needs SetPassword again.
 */
#include "media/rar_cipher.h"

#include <cstring>

#include "media/crc32.h"

namespace skv {

namespace {

// The cipher's starting byte substitution (a permutation of 0..255), shuffled by the password.
constexpr std::uint8_t kInitialSubstitution[256] = {
    215, 19,  149, 35,  73,  197, 192, 205, 249, 28,  16,  119, 48,  221, 2,   42,  232, 1,   177, 233, 14,  88,
    219, 25,  223, 195, 244, 90,  87,  239, 153, 137, 255, 199, 147, 70,  92,  66,  246, 13,  216, 40,  62,  29,
    217, 230, 86,  6,   71,  24,  171, 196, 101, 113, 218, 123, 93,  91,  163, 178, 202, 67,  44,  235, 107, 250,
    75,  234, 49,  167, 125, 211, 83,  114, 157, 144, 32,  193, 143, 36,  158, 124, 247, 187, 89,  214, 141, 47,
    121, 228, 61,  130, 213, 194, 174, 251, 97,  110, 54,  229, 115, 57,  152, 94,  105, 243, 212, 55,  209, 245,
    63,  11,  164, 200, 31,  156, 81,  176, 227, 21,  76,  99,  139, 188, 127, 17,  248, 51,  207, 120, 189, 210,
    8,   226, 41,  72,  183, 203, 135, 165, 166, 60,  98,  7,   122, 38,  155, 170, 69,  172, 252, 238, 39,  134,
    59,  128, 236, 27,  240, 80,  131, 3,   85,  206, 145, 79,  154, 142, 159, 220, 201, 133, 74,  64,  20,  129,
    224, 185, 138, 103, 173, 182, 43,  34,  254, 82,  198, 151, 231, 180, 58,  10,  118, 26,  102, 12,  50,  132,
    22,  191, 136, 111, 162, 179, 45,  4,   148, 108, 161, 56,  78,  126, 242, 222, 15,  175, 146, 23,  33,  241,
    181, 190, 77,  225, 0,   46,  169, 186, 68,  95,  237, 65,  53,  208, 253, 168, 9,   18,  100, 52,  116, 184,
    160, 96,  109, 37,  30,  106, 140, 104, 150, 5,   204, 117, 112, 84,
};

constexpr std::uint32_t kInitialKey[4] = {0xD3A3B879u, 0x3F6D12F7u, 0x7515A235u, 0xA4E7F123u};
constexpr int kRounds = 32;

// n must be 1 to 31, since shifting a 32-bit value by 32 is undefined; the callers pass 11 and 17.
std::uint32_t RotateLeft(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Assembled byte by byte, so the result depends on neither the host's byte order nor the alignment
// of p.
std::uint32_t LoadLe32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void StoreLe32(std::uint8_t* p, std::uint32_t v) {
  p[0] = std::uint8_t(v);
  p[1] = std::uint8_t(v >> 8);
  p[2] = std::uint8_t(v >> 16);
  p[3] = std::uint8_t(v >> 24);
}

}  // namespace

std::uint32_t Rar20Cipher::Substitute(std::uint32_t x) const {
  return std::uint32_t(subst_[x & 0xFF]) | std::uint32_t(subst_[(x >> 8) & 0xFF]) << 8 |
         std::uint32_t(subst_[(x >> 16) & 0xFF]) << 16 | std::uint32_t(subst_[x >> 24]) << 24;
}

void Rar20Cipher::SetPassword(const char* password, std::size_t length) {
  std::memcpy(key_, kInitialKey, sizeof key_);
  std::memcpy(subst_, kInitialSubstitution, sizeof subst_);
  const auto* pw = reinterpret_cast<const std::uint8_t*>(password);
  // Shuffle the substitution: for each of 256 passes and each pair of password bytes, walk
  // from one table-derived index to another, swapping along the way.
  for (int pass = 0; pass < 256; ++pass) {
    for (std::size_t i = 0; i < length; i += 2) {
      // An odd-length password pairs its last byte with 0.
      std::uint8_t second = i + 1 < length ? pw[i + 1] : 0;
      // Both table indices wrap modulo 256: password byte 5 in pass 10 looks up entry 251.
      std::uint32_t from = Crc32TableEntry(std::uint8_t(pw[i] - pass)) & 0xFF;
      std::uint32_t to = Crc32TableEntry(std::uint8_t(second + pass)) & 0xFF;
      // The walk wraps from 255 to 0, so it ends after at most 255 swaps, and equal indices swap
      // nothing. With i = 0, from = 254 and to = 1 it swaps 254 with 255, 255 with 1, and 0 with
      // 3.
      for (std::uint32_t step = 1; from != to; from = (from + 1) & 0xFF, ++step) {
        std::uint8_t& a = subst_[from];
        std::uint8_t& b = subst_[(from + i + step) & 0xFF];
        std::uint8_t t = a;
        a = b;
        b = t;
      }
    }
  }
  // Run the password itself, zero-padded to whole blocks, through the cipher to stir the key.
  for (std::size_t i = 0; i < length; i += kBlockSize) {
    std::uint8_t block[kBlockSize] = {};
    std::memcpy(block, pw + i, length - i < kBlockSize ? length - i : kBlockSize);
    // Needs the finished substitution. The enciphered block is dropped; only the key change made
    // at the end of EncryptBlock is kept.
    EncryptBlock(block);
  }
}

// Must be given cipher text, the one form of the block that both directions have. Byte columns map
// to key words: key_[0] takes bytes 0, 4, 8 and 12.
void Rar20Cipher::UpdateKey(const std::uint8_t* block) {
  for (int i = 0; i < kBlockSize; i += 4) {
    key_[0] ^= Crc32TableEntry(block[i]);
    key_[1] ^= Crc32TableEntry(block[i + 1]);
    key_[2] ^= Crc32TableEntry(block[i + 2]);
    key_[3] ^= Crc32TableEntry(block[i + 3]);
  }
}

// Each round changes only the pair a, b, using values computed from c, d, and then exchanges the
// pairs. Deciphering can recompute those values and XOR them away, so Substitute never has to be
// inverted.
void Rar20Cipher::EncryptBlock(std::uint8_t* block) {
  std::uint32_t a = LoadLe32(block) ^ key_[0], b = LoadLe32(block + 4) ^ key_[1];
  std::uint32_t c = LoadLe32(block + 8) ^ key_[2], d = LoadLe32(block + 12) ^ key_[3];
  for (int round = 0; round < kRounds; ++round) {
    std::uint32_t k = key_[round & 3];
    std::uint32_t na = a ^ Substitute((c + RotateLeft(d, 11)) ^ k);
    std::uint32_t nb = b ^ Substitute((d ^ RotateLeft(c, 17)) + k);
    a = c;
    b = d;
    c = na;
    d = nb;
  }
  // Storing c, d ahead of a, b undoes the last exchange, which lets DecryptBlock use the same
  // round body.
  StoreLe32(block, c ^ key_[0]);
  StoreLe32(block + 4, d ^ key_[1]);
  StoreLe32(block + 8, a ^ key_[2]);
  StoreLe32(block + 12, b ^ key_[3]);
  // Comes last because the XORs above need the key words the block started with.
  UpdateKey(block);
}

void Rar20Cipher::DecryptBlock(std::uint8_t* block) {
  // The block is overwritten below, but UpdateKey needs its cipher text to keep the key in step
  // with the enciphering side.
  std::uint8_t cipherText[kBlockSize];
  std::memcpy(cipherText, block, kBlockSize);
  std::uint32_t a = LoadLe32(block) ^ key_[0], b = LoadLe32(block + 4) ^ key_[1];
  std::uint32_t c = LoadLe32(block + 8) ^ key_[2], d = LoadLe32(block + 12) ^ key_[3];
  // Only the round order differs from EncryptBlock: the key words are taken as 3, 2, 1, 0, eight
  // times over.
  for (int round = kRounds - 1; round >= 0; --round) {
    std::uint32_t k = key_[round & 3];
    std::uint32_t na = a ^ Substitute((c + RotateLeft(d, 11)) ^ k);
    std::uint32_t nb = b ^ Substitute((d ^ RotateLeft(c, 17)) + k);
    a = c;
    b = d;
    c = na;
    d = nb;
  }
  StoreLe32(block, c ^ key_[0]);
  StoreLe32(block + 4, d ^ key_[1]);
  StoreLe32(block + 8, a ^ key_[2]);
  StoreLe32(block + 12, b ^ key_[3]);
  UpdateKey(cipherText);
}

void Rar20Cipher::Decrypt(std::uint8_t* data, std::size_t size) {
  // For size 40 this handles the blocks at 0 and 16 and stops, as 32 + 16 exceeds 40.
  for (std::size_t i = 0; i + kBlockSize <= size; i += kBlockSize) DecryptBlock(data + i);
}

void Rar20Cipher::Encrypt(std::uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i + kBlockSize <= size; i += kBlockSize) EncryptBlock(data + i);
}

// A zeroed table maps every byte to 0, so SetPassword has to run again before further use.
void Rar20Cipher::Clear() {
  std::memset(key_, 0, sizeof key_);
  std::memset(subst_, 0, sizeof subst_);
}

}  // namespace skv
