#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <vector>

#include "handles_win32.h"
#include "platform/digest.h"

namespace idlewick::platform {

namespace {

// CNG's handles are only used here, so their owners live here rather than in handles_win32.h,
// which would otherwise pull <bcrypt.h> into every backend file.
struct AlgorithmTraits {
    using Handle = BCRYPT_ALG_HANDLE;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle h) { BCryptCloseAlgorithmProvider(h, 0); }
};
struct HashTraits {
    using Handle = BCRYPT_HASH_HANDLE;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle h) { BCryptDestroyHash(h); }
};

}  // namespace

// Vista's CNG has no one-shot BCryptHash and needs the hash object's memory from the caller
// (a null buffer is accepted only from Windows 7), so the object length is asked first.
std::optional<Md5Digest> Md5(std::string_view bytes) {
    BCRYPT_ALG_HANDLE rawAlgorithm = nullptr;
    if (!BCRYPT_SUCCESS(
            BCryptOpenAlgorithmProvider(&rawAlgorithm, BCRYPT_MD5_ALGORITHM, nullptr, 0))) {
        return std::nullopt;
    }
    const win32::UniqueHandle<AlgorithmTraits> algorithm(rawAlgorithm);

    DWORD objectLength = 0;
    ULONG written = 0;
    if (!BCRYPT_SUCCESS(BCryptGetProperty(algorithm.get(), BCRYPT_OBJECT_LENGTH,
                                          reinterpret_cast<PUCHAR>(&objectLength),
                                          sizeof(objectLength), &written, 0)) ||
        written != sizeof(objectLength)) {
        return std::nullopt;
    }
    // Declared before the hash's owner, so it outlives the hash that uses it.
    std::vector<UCHAR> hashObject(objectLength);

    BCRYPT_HASH_HANDLE rawHash = nullptr;
    if (!BCRYPT_SUCCESS(BCryptCreateHash(algorithm.get(), &rawHash, hashObject.data(),
                                         objectLength, nullptr, 0, 0))) {
        return std::nullopt;
    }
    const win32::UniqueHandle<HashTraits> hash(rawHash);

    // The length parameter is a ULONG: longer input goes in pieces.
    constexpr size_t kMaxPiece = 1u << 30;
    for (size_t offset = 0; offset < bytes.size(); offset += kMaxPiece) {
        const size_t piece = std::min(kMaxPiece, bytes.size() - offset);
        auto* data = reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data() + offset));
        if (!BCRYPT_SUCCESS(BCryptHashData(hash.get(), data, static_cast<ULONG>(piece), 0))) {
            return std::nullopt;
        }
    }

    Md5Digest digest{};
    if (!BCRYPT_SUCCESS(BCryptFinishHash(hash.get(), digest.data(),
                                         static_cast<ULONG>(digest.size()), 0))) {
        return std::nullopt;
    }
    return digest;
}

}  // namespace idlewick::platform
