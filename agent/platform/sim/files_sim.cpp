#include <fstream>
#include <thread>

#include "platform/files.h"
#include "sim_state.h"

namespace idlewick::platform {

namespace fs = std::filesystem;

bool PathExists(std::wstring_view path) {
    std::error_code error;
    return fs::exists(sim::HostPath(path), error);
}

std::optional<uint64_t> FileSize(std::wstring_view path) {
    std::error_code error;
    const uintmax_t size = fs::file_size(sim::HostPath(path), error);
    if (error) return std::nullopt;
    return size;
}

std::optional<std::string> ReadWholeFile(std::wstring_view path, uint64_t maxBytes) {
    const fs::path host = sim::HostPath(path);
    std::error_code error;
    if (!fs::is_regular_file(host, error) || sim::Failing("ReadWholeFile")) return std::nullopt;
    {
        sim::State& s = sim::TheState();
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.heldFiles.count(host) != 0) return std::nullopt;
    }
    if (fs::file_size(host, error) > maxBytes || error) return std::nullopt;
    std::ifstream in(host, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool MakeFolder(std::wstring_view path) {
    sim::Record("MakeFolder", std::wstring(path));
    if (sim::Failing("MakeFolder")) return false;
    std::error_code error;
    return fs::create_directory(sim::HostPath(path), error);
}

bool RemoveFile(std::wstring_view path) {
    sim::Record("RemoveFile", std::wstring(path));
    std::error_code error;
    const fs::path host = sim::HostPath(path);
    return fs::is_regular_file(host, error) && fs::remove(host, error);
}

bool RenameFile(std::wstring_view from, std::wstring_view to) {
    sim::Record("RenameFile", std::wstring(from) + L" -> " + std::wstring(to));
    std::error_code error;
    const fs::path target = sim::HostPath(to);
    if (fs::exists(target, error)) return false;  // MoveFile does not replace
    fs::rename(sim::HostPath(from), target, error);
    return !error;
}

bool AppendToFile(std::wstring_view path, std::string_view bytes) {
    sim::State& s = sim::TheState();
    const fs::path host = sim::HostPath(path);
    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.calls.push_back({"AppendToFile", std::wstring(path), s.nowMs.load()});
        // Opened without sharing: a second writer at the same moment is refused, as on Windows.
        if (s.heldFiles.count(host) != 0 || s.openFiles.count(host) != 0) return false;
        if (s.failing.count("AppendToFile") != 0) return false;
        s.openFiles.insert(host);
    }
    bool written = false;
    {
        std::ofstream out(host, std::ios::binary | std::ios::app);
        if (out) {
            // Two writes with a pause between make an unlocked caller's overlap visible.
            const size_t half = bytes.size() / 2;
            out.write(bytes.data(), static_cast<std::streamsize>(half));
            out.flush();
            std::this_thread::yield();
            out.write(bytes.data() + half, static_cast<std::streamsize>(bytes.size() - half));
            written = static_cast<bool>(out);
        }
    }
    std::lock_guard<std::mutex> guard(s.lock);
    s.openFiles.erase(host);
    return written;
}

}  // namespace idlewick::platform
