// admxdeploy.exe: installs the policy definition files beside it into the local and the
// domain store. It takes no parameters and always ends with exit code 0.
#include <windows.h>

#include "installer.h"
#include "win32/system_win32.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    admxdeploy::win32::Win32FileSystem files;
    admxdeploy::win32::Win32Machine machine;
    return admxdeploy::RunInstaller(files, machine);
}
