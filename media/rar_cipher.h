// The RAR 2.0 block cipher: 16-byte blocks, a password-shuffled byte substitution, 32 rounds,
// and a key that is stirred by every cipher-text block (so blocks must be processed in order).
#pragma once
#include <cstddef>
#include <cstdint>

namespace skv {

class Rar20Cipher {
 public:
  static constexpr int kBlockSize = 16;

  // Derives the key schedule from the password bytes (no terminator needed).
  void SetPassword(const char* password, std::size_t length);
  // Whole blocks only; a trailing partial block is left untouched.
  void Decrypt(std::uint8_t* data, std::size_t size);
  void Encrypt(std::uint8_t* data, std::size_t size);
  // Forgets the key material.
  void Clear();

 private:
  void EncryptBlock(std::uint8_t* block);
  void DecryptBlock(std::uint8_t* block);
  void UpdateKey(const std::uint8_t* block);
  std::uint32_t Substitute(std::uint32_t x) const;

  std::uint32_t key_[4] = {};
  std::uint8_t subst_[256] = {};
};

}  // namespace skv
