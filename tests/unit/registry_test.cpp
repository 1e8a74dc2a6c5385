/*
 * Tests the registry layer in two halves. First come pure conversions: raw value bytes of each
 * registry type to text, and number text in decimal, $-hexadecimal or %-binary form to a 64-bit
 * value. Then, under SimTest, come parsing of root-prefixed paths and reading, probing and writing
 * values in the simulated registry. The simulated tests seed values with the sim::SetRegistry
 * helpers, inspect stored bytes with sim::RegistryValue, and check with sim::OpenRegistryKeyCount
 * that no key is left open.
 */
#include <limits>

#include "config/number_text.h"
#include "config/registry.h"
#include "config/registry_text.h"
#include "core/utf8.h"
#include "sim_fixture.h"

namespace idlewick {
namespace {

// Each int is cut to one char, so little-endian UTF-16 and number bytes can be spelled out one by
// one.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int v : values) bytes += static_cast<char>(v);
    return bytes;
}

// Type codes are the Win32 numbers: 0 none, 1 string, 2 expandable string, 3 binary, 4 dword, 6
// link, 7 multi-string, 11 qword. Strings stop at the first UTF-16 NUL and drop an odd last byte.
// Numbers are signed, and a two-byte dword is widened, so 0x1234 gives 4660. Binary becomes
// upper-case hex pairs. Multi-strings end each element with CRLF, skip empty ones and lose an
// unterminated last one.
TEST(RegistryText, EachTypeReadsAsText) {
    struct Case {
        const char* what;
        uint32_t type;
        std::string data;
        std::wstring text;
    };
    const std::vector<Case> cases = {
        {"string up to the first NUL", 1,
         Bytes({'a', 0, 'b', 0, 'c', 0, 0, 0, 'd', 0, 'e', 0, 'f', 0}), L"abc"},
        {"empty string", 1, "", L""},
        {"string without its NUL", 1, Bytes({'a', 0, 'b', 0}), L"ab"},
        {"string with an odd byte count", 1, Bytes({'a', 0, 'b'}), L"a"},
        {"non-Latin string", 1, Bytes({0x3A9 & 0xFF, 0x3A9 >> 8, 0x3D, 0xD8, 0x00, 0xDE, 0, 0}),
         L"\u03a9\U0001F600"},
        {"expandable string, unexpanded here", 2, Bytes({'%', 0, 'X', 0, '%', 0, 0, 0}), L"%X%"},
        {"dword", 4, Bytes({5, 0, 0, 0}), L"5"},
        {"dword FFFFFFFF is signed", 4, Bytes({0xFF, 0xFF, 0xFF, 0xFF}), L"-1"},
        {"dword 80000000", 4, Bytes({0, 0, 0, 0x80}), L"-2147483648"},
        {"short dword", 4, Bytes({0x34, 0x12}), L"4660"},
        {"long dword uses four bytes", 4, Bytes({1, 0, 0, 0, 9, 9}), L"1"},
        {"qword", 11, Bytes({5, 0, 0, 0, 0, 0, 0, 0}), L"5"},
        {"qword all ones", 11, std::string(8, '\xFF'), L"-1"},
        {"qword 2^32", 11, Bytes({0, 0, 0, 0, 1, 0, 0, 0}), L"4294967296"},
        {"binary", 3, Bytes({0x00, 0x0F}), L"000F"},
        {"binary upper case", 3, Bytes({0x01, 0xAB, 0xFF}), L"01ABFF"},
        {"multi-string a, b", 7, Bytes({'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}), L"a\r\nb\r\n"},
        {"multi-string only the final NUL", 7, Bytes({0, 0}), L""},
        {"multi-string leading empty strings vanish", 7, Bytes({0, 0, 0, 0, 'a', 0, 0, 0, 0, 0}),
         L"a\r\n"},
        {"multi-string without terminator", 7, Bytes({'a', 0, 0, 0, 'b', 0}), L"a"},
        {"multi-string odd byte count", 7, Bytes({'a', 0, 0, 0, 'b'}), L"a"},
        {"REG_NONE", 0, Bytes({'a', 0}), L""},
        {"REG_LINK", 6, Bytes({'a', 0}), L""},
        {"unknown type", 99, Bytes({1, 2, 3}), L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RegistryDataToText(c.type, c.data), c.text) << c.what;
    }
}

TEST(RegistryText, MegabyteBinaryValue) {
    const std::wstring text = RegistryDataToText(3, std::string(1 << 20, '\xA5'));
    // One byte becomes two hex digits, so 1 << 20 bytes give exactly 2 << 20 characters, all A or
    // 5.
    ASSERT_EQ(text.size(), size_t{2 << 20});
    EXPECT_EQ(text.find_first_not_of(L"A5"), std::wstring::npos);
}

// Leading spaces and tabs are skipped, then one sign, then $ or % picks the base. Reading stops at
// the first character that is not a digit of that base, so "%102" is binary 10, that is 2, and " 8
// 5" is 8. No digits, or a space after the sign, give 0, and any value past the int64 range
// saturates at its bound.
TEST(RegistryNumber, DecimalHexadecimalAndBinaryForms) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    const std::vector<std::pair<std::wstring, int64_t>> cases = {
        {L"12", 12},
        {L"  -7", -7},
        {L"\t+3x", 3},
        {L"$ff", 255},
        {L"$FF", 255},
        {L"-$10", -16},
        {L"%101", 5},
        {L"%102", 2},
        {L"abc", 0},
        {L"", 0},
        {L"$", 0},
        {L"%", 0},
        {L"- 5", 0},
        {L" 8 5", 8},
        {L"4294967295", 4294967295},
        {L"-1", -1},
        {L"$7fffffffffffffff", kMax},
        {L"99999999999999999999", kMax},
        {L"-99999999999999999999", kMin},
        {L"-9223372036854775808", kMin},
        {L"$FFFFFFFFFFFFFFFFFF", kMax},
    };
    for (const auto& [text, number] : cases) {
        EXPECT_EQ(RegistryNumber(text), number) << Utf8FromWide(text);
    }
}

using Registry = SimTest;

constexpr const wchar_t* kKey = L"HKEY_CURRENT_USER\\Software\\Idlewick2\\General";

// Root names match in short or long form and in any case, and the value name "name" still finds
// "Name".
TEST_F(Registry, RootsAreTakenInAnyLetterCase) {
    sim::SetRegistryString(L"HKLM\\Software\\Test", L"Name", L"value");
    for (const wchar_t* path :
         {L"HKLM\\Software\\Test", L"hklm\\Software\\Test", L"HKEY_LOCAL_MACHINE\\Software\\Test",
          L"Hkey_Local_Machine\\software\\TEST"}) {
        EXPECT_TRUE(RegistryValueExists(path, L"Name")) << Utf8FromWide(path);
        EXPECT_EQ(ReadRegistryValueText(path, L"name"), L"value") << Utf8FromWide(path);
    }
    EXPECT_EQ(RegistryRootFromPath(L"HKU\\x"), platform::RegistryRoot::Users);
    EXPECT_EQ(RegistryRootFromPath(L"hkey_classes_root\\x"), platform::RegistryRoot::ClassesRoot);
    EXPECT_EQ(RegistryRootFromPath(L"HKCC\\x"), platform::RegistryRoot::CurrentConfig);
    // The subkey is whatever follows the root and its backslash; a bare root gives an empty one.
    EXPECT_EQ(RegistrySubKeyFromPath(L"HKCU\\a\\b"), L"a\\b");
    EXPECT_EQ(RegistrySubKeyFromPath(L"HKCU"), L"");
}

TEST_F(Registry, UnusablePathsReadAsMissingAndWriteNothing) {
    // Performance data, an unknown abbreviation, a bare root, an empty path and a leading
    // backslash all leave no usable root. Reads give empty text, and writes produce no
    // SetRegistryValue call at all.
    for (const wchar_t* path :
         {L"HKEY_PERFORMANCE_DATA\\Software", L"HKXX\\Software", L"HKCU", L"", L"\\Software"}) {
        EXPECT_FALSE(RegistryRootFromPath(path)) << Utf8FromWide(path);
        EXPECT_FALSE(RegistryValueExists(path, L"Name"));
        EXPECT_EQ(ReadRegistryValueText(path, L"Name"), L"");
        WriteRegistryValue(path, L"Name", L"1", registry_type::Dword);
    }
    EXPECT_TRUE(sim::CallsNamed("SetRegistryValue").empty());
}

TEST_F(Registry, ValuesReadThroughTheRegistryAndEveryKeyIsClosed) {
    // The expandable value reads expanded, with the simulation's SystemRoot being C:\Windows,
    // while the same text stored as a plain string reads unchanged.
    sim::SetRegistryString(kKey, L"Path", L"%SystemRoot%\\Temp", registry_type::ExpandString);
    sim::SetRegistryString(kKey, L"Plain", L"%SystemRoot%\\Temp");
    sim::SetRegistryDword(kKey, L"Dword", 0xFFFFFFFF);
    sim::SetRegistryValue(kKey, L"Empty", registry_type::String, "");
    sim::SetRegistryValue(kKey, L"Binary", registry_type::Binary, Bytes({0x00, 0x0F}));
    sim::SetRegistryQueryError(kKey, L"Locked", 5);

    EXPECT_EQ(ReadRegistryValueText(kKey, L"Path"), L"C:\\Windows\\Temp");
    EXPECT_EQ(ReadRegistryValueText(kKey, L"Plain"), L"%SystemRoot%\\Temp");
    EXPECT_EQ(ReadRegistryValueText(kKey, L"Dword"), L"-1");
    EXPECT_EQ(ReadRegistryValueText(kKey, L"Empty"), L"");
    EXPECT_EQ(ReadRegistryValueText(kKey, L"Binary"), L"000F");
    EXPECT_EQ(ReadRegistryValueText(kKey, L"Missing"), L"");
    EXPECT_EQ(ReadRegistryValueText(kKey, L"Locked"), L"");

    EXPECT_TRUE(RegistryValueExists(kKey, L"Empty"));
    EXPECT_TRUE(RegistryValueExists(kKey, L"Locked"));  // exists, though it cannot be read
    EXPECT_FALSE(RegistryValueExists(kKey, L"Missing"));
    EXPECT_FALSE(RegistryValueExists(L"HKCU\\Software\\Nowhere", L"Path"));

    // A denied key hides every value, even ones that exist. The open-key count then confirms that
    // failed opens left nothing open either.
    sim::DenyRegistryKey(kKey);
    EXPECT_FALSE(RegistryValueExists(kKey, L"Path"));
    EXPECT_EQ(ReadRegistryValueText(kKey, L"Path"), L"");
    EXPECT_EQ(sim::OpenRegistryKeyCount(), 0);
}

TEST_F(Registry, WriteCreatesMissingKeysAndStoresTheLowDword) {
    // Neither New nor Deeper exists yet, so the first write must create both levels.
    const std::wstring key = L"HKCU\\Software\\Idlewick2\\New\\Deeper";
    ASSERT_FALSE(sim::RegistryKeyExists(L"HKCU\\Software\\Idlewick2\\New"));
    // Only the low 32 bits of the parsed number are stored, little-endian: -1 becomes FF FF FF FF,
    // 2^32 wraps to 0, and unparsable text stores 0.
    const std::vector<std::pair<std::wstring, std::string>> cases = {
        {L"1", Bytes({1, 0, 0, 0})},
        {L"$FF", Bytes({0xFF, 0, 0, 0})},
        {L"-1", Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
        {L"%1010", Bytes({10, 0, 0, 0})},
        {L"4294967296", Bytes({0, 0, 0, 0})},
        {L"junk", Bytes({0, 0, 0, 0})},
    };
    for (const auto& [text, stored] : cases) {
        WriteRegistryValue(key, L"Value", text, registry_type::Dword);
        const auto value = sim::RegistryValue(key, L"Value");
        ASSERT_TRUE(value) << Utf8FromWide(text);
        EXPECT_EQ(value->type, registry_type::Dword);
        EXPECT_EQ(value->data, stored) << Utf8FromWide(text);
    }
    EXPECT_TRUE(sim::RegistryKeyExists(L"HKCU\\Software\\Idlewick2\\New"));
    EXPECT_EQ(sim::OpenRegistryKeyCount(), 0);

    WriteRegistryValue(key, L"Text", L"1", registry_type::String);  // never written
    EXPECT_FALSE(sim::RegistryValue(key, L"Text"));

    // Creating Sub below a denied key fails, so the value is not written.
    sim::DenyRegistryKey(L"HKCU\\Software\\Locked");
    WriteRegistryValue(L"HKCU\\Software\\Locked\\Sub", L"Value", L"1", registry_type::Dword);
    EXPECT_FALSE(sim::RegistryValue(L"HKCU\\Software\\Locked\\Sub", L"Value"));
}

TEST_F(Registry, EnvironmentReferencesExpand) {
    // Names between percent signs match in any case and expand to the simulated user name. An
    // unknown name and a lone percent sign stay as written.
    EXPECT_EQ(ExpandEnvironmentText(L"\\\\server\\%USERNAME%\\x"), L"\\\\server\\jdoe\\x");
    EXPECT_EQ(ExpandEnvironmentText(L"%username%%UserName%"), L"jdoejdoe");
    EXPECT_EQ(ExpandEnvironmentText(L"%NOPE%\\%USERNAME%"), L"%NOPE%\\jdoe");
    EXPECT_EQ(ExpandEnvironmentText(L"100% sure"), L"100% sure");
    EXPECT_EQ(ExpandEnvironmentText(L""), L"");
}

}  // namespace
}  // namespace idlewick
