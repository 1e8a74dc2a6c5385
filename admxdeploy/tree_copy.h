// The recursive copy of a folder tree into a policy-definition store.
#pragma once

#include <string>

#include "installer_system.h"

namespace admxdeploy {

// Copies every file and sub-folder of `source` into `target`, overwriting files of the same
// names. Creates `target` if it does not exist (its parent must), unless it is a bare drive
// such as "X:". True only when every file and sub-folder was copied; a failure does not stop
// the copy of the other entries, and nothing copied is rolled back. An empty source folder
// gives true; a missing one false.
bool CopyTree(FileSystem& files, std::wstring source, std::wstring target);

}  // namespace admxdeploy
