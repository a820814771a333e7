#pragma once

#include <string>

// Argon2id password hashes in the self-describing "$argon2id$..." form.
namespace PasswordHasher {

// Must run once before any other call; false when the crypto library failed.
bool initialise();
std::string hash(const std::string &password);
bool verify(const std::string &storedHash, const std::string &password);
// Spends the same effort as verify() for a user that does not exist, so the
// time of a refusal tells nothing about which user names exist.
void verifyDummy(const std::string &password);
bool looksLikeHash(const std::string &text);
// A random password for a generated demo account: 20 characters, ~119 bits.
std::string randomPassword();
// Random bytes as unpadded URL-safe base64.
std::string randomToken(std::size_t bytes);
// Hex of a keyed-less BLAKE2b digest, used to key secrets without storing them.
std::string digestHex(const std::string &data);

} // namespace PasswordHasher
