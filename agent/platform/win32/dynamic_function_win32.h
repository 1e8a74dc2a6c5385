// Functions that older Windows versions lack are looked up by name at the moment of use, in the
// system folder's DLL; the DLL is released again when the lookup goes out of scope.
#pragma once

#include <windows.h>

#include <string>

#include "handles_win32.h"
#include "platform/identity.h"

namespace idlewick::win32 {

// Loads a DLL from the system folder by its full path: a bare name would be looked for in the
// program's folder and the current folder first, where anyone could plant a DLL of that name.
inline HMODULE LoadSystemLibrary(const wchar_t* dll) {
    const std::wstring folder = platform::SystemFolder();
    if (folder.empty()) return nullptr;
    return LoadLibraryW((folder + L"\\" + dll).c_str());
}

template <typename Function>
class DynamicFunction {
public:
    DynamicFunction(const wchar_t* dll, const char* name) : module_(LoadSystemLibrary(dll)) {
        if (module_) {
            function_ = reinterpret_cast<Function*>(
                reinterpret_cast<void*>(GetProcAddress(module_.get(), name)));
        }
    }
    explicit operator bool() const { return function_ != nullptr; }
    template <typename... Args>
    auto operator()(Args... args) const {
        return function_(args...);
    }

private:
    UniqueModule module_;
    Function* function_ = nullptr;
};

}  // namespace idlewick::win32
