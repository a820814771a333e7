/*
 * Makes and checks password hashes, and supplies random secrets and digests, all through
 * libsodium. The text from hash() carries its own salt and cost settings, so verify() needs
 * nothing but that text and the password. initialise() has to succeed before the rest is used.
 */
#include "password_hasher.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace PasswordHasher {

bool initialise()
{
    // A repeated sodium_init() returns 1, which counts as success too.
    return sodium_init() >= 0;
}

std::string hash(const std::string &password)
{
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0) {
        throw std::runtime_error("password hashing ran out of memory");
    }
    return out;
}

bool verify(const std::string &storedHash, const std::string &password)
{
    if (storedHash.size() >= crypto_pwhash_STRBYTES)
        return false;
    return crypto_pwhash_str_verify(storedHash.c_str(), password.data(), password.size()) == 0;
}

void verifyDummy(const std::string &password)
{
    // Made once, on the first call, from a random password that is then forgotten.
    static const std::string dummy = hash(randomToken(16));
    verify(dummy, password);
}

bool looksLikeHash(const std::string &text)
{
    return text.rfind("$argon2id$", 0) == 0 && text.size() < crypto_pwhash_STRBYTES;
}

std::string randomPassword()
{
    // l, I, O, 0 and 1 are left out because they are easily misread.
    static const char alphabet[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    // Without the terminating NUL, which must not be drawn.
    const std::uint32_t size = sizeof(alphabet) - 1;
    std::string password;
    for (int i = 0; i < 20; ++i)
        password += alphabet[randombytes_uniform(size)];
    return password;
}

std::string randomToken(std::size_t bytes)
{
    std::vector<unsigned char> raw(bytes);
    randombytes_buf(raw.data(), raw.size());
    std::string out(sodium_base64_encoded_len(bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(out.data(), out.size(), raw.data(), raw.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    // The encoded length counts the NUL: 16 bytes need 23 places and leave 22 characters.
    out.resize(out.find('\0'));
    return out;
}

std::string digestHex(const std::string &data)
{
    unsigned char digest[crypto_generichash_BYTES];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char *>(data.data()), data.size(),
                       nullptr, 0);
    char hex[sizeof digest * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

} // namespace PasswordHasher
