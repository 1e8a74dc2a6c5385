#include <openssl/evp.h>

#include "platform/digest.h"
#include "sim_state.h"

namespace idlewick::platform {

// The host's OpenSSL computes the digest; a test may make it fail as the system's could.
std::optional<Md5Digest> Md5(std::string_view bytes) {
    if (sim::Failing("Md5")) return std::nullopt;
    Md5Digest digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr) != 1 ||
        length != digest.size()) {
        return std::nullopt;
    }
    return digest;
}

}  // namespace idlewick::platform
