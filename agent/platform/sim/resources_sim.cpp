/*
 * Supplies the simulated program resources. Reset fills the state's embedded map from the real
 * files in the source tree's resources folder, and tests can replace or remove entries.
 * EmbeddedData hands the agent a byte view into the stored string. The program's file version
 * comes from the build's version numbers unless a test overrides or clears it.
 */
#include <fstream>
#include <iterator>

#include "platform/resources.h"
#include "resources/resource_ids.h"
#include "sim_state.h"

namespace idlewick::sim {

namespace {

// Pairs a resource id with the file that holds its bytes.
struct EmbeddedFile {
    int resourceId;
    const char* name;  // in the source tree's resources folder
};

// What the resource script (win32/idlewick.rc) embeds in the program, read from the same files.
constexpr EmbeddedFile kEmbeddedFiles[] = {
    {IDLEWICK_WARNING_ICON, "warning_icon.png"},
    {IDLEWICK_SESSIONS_ICON, "sessions_icon.png"},
    {IDLEWICK_BREAK_CUP, "break_cup.png"},
    {IDLEWICK_BREAK_WINDOW, "break_window.png"},
    {IDLEWICK_BREAK_STRETCH, "break_stretch.png"},
    {IDLEWICK_BREAK_EYE, "break_eye.png"},
    {IDLEWICK_BREAK_LEAF, "break_leaf.png"},
    {IDLEWICK_BREAK_HOURGLASS, "break_hourglass.png"},
    {IDLEWICK_BREAK_WALK, "break_walk.png"},
    {IDLEWICK_BREAK_SUN, "break_sun.png"},
    {IDLEWICK_BREAK_GLASS, "break_glass.png"},
};

}  // namespace

void LoadEmbeddedFiles(State& state) {
    // Cleared first, so a resource a test set or removed earlier does not outlive a Reset.
    state.embedded.clear();
    for (const EmbeddedFile& file : kEmbeddedFiles) {
        std::ifstream in(std::filesystem::path(IDLEWICK_RESOURCES_DIR) / file.name,
                         std::ios::binary);
        // A missing file is a missing resource, as in a program built without it.
        if (!in) continue;
        // Reads the whole file; binary mode keeps the bytes unaltered.
        state.embedded[file.resourceId].assign(std::istreambuf_iterator<char>(in),
                                               std::istreambuf_iterator<char>());
    }
}

void SetEmbeddedData(int resourceId, std::string_view bytes) {
    TheState().embedded[resourceId] = std::string(bytes);
}

void RemoveEmbeddedData(int resourceId) { TheState().embedded.erase(resourceId); }

platform::FileVersion ProgramVersionOfBuild() {
    return {IDLEWICK_VERSION_MAJOR, IDLEWICK_VERSION_MINOR, IDLEWICK_VERSION_PATCH, 0};
}

void SetProgramFileVersion(std::optional<platform::FileVersion> version) {
    TheState().programVersion = version;
}

}  // namespace idlewick::sim

namespace idlewick::platform {

// Records each call with its id. The span points into the stored string, so it holds only until
// that resource is replaced, removed or reloaded; an unknown id gives an empty span.
std::span<const uint8_t> EmbeddedData(int resourceId) {
    sim::Record("EmbeddedData", std::to_wstring(resourceId));
    const sim::State& s = sim::TheState();
    const auto found = s.embedded.find(resourceId);
    if (found == s.embedded.end()) return {};
    const std::string& bytes = found->second;
    return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

std::optional<FileVersion> ProgramFileVersion() { return sim::TheState().programVersion; }

}  // namespace idlewick::platform
