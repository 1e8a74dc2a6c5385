// Functions that older Windows versions lack are looked up by name at the moment of use; the
// DLL is released again when the lookup goes out of scope.
#pragma once

#include <windows.h>

#include "handles_win32.h"

namespace idlewick::win32 {

template <typename Function>
class DynamicFunction {
public:
    DynamicFunction(const wchar_t* dll, const char* name) : module_(LoadLibraryW(dll)) {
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
