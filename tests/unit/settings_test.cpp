/*
 * Exercises the capture-folder setting against the real current-user registry. A read falls back
 * to the given default when the key or value is missing or is not text. A write must come back
 * exactly as written, stored as one REG_SZ with a single terminator. A failed write throws an
 * Error that names the failing call. Each fixture test works under a scratch key named by process
 * id and test name, so two runs at once, or leftovers from an earlier run, do not meet.
 */
#include "app/settings.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "win32/program_folder.h"
#include "win32/errors.h"

namespace pixgrab {
namespace {

constexpr wchar_t kTestRoot[] = L"Software\\VexaPixgrabTests";

// A scratch key HKCU\Software\VexaPixgrabTests\<pid>-<test>\ruta, deleted with its parents when empty.
class SettingsTest : public testing::Test {
protected:
    // The tree is deleted before the test as well as after, so values left by an aborted earlier
    // run with the same pid and name cannot decide the outcome.
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        owner_ = std::wstring(kTestRoot) + L"\\" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                 std::wstring(info->name(), info->name() + std::strlen(info->name()));
        keyPath_ = owner_ + L"\\ruta";
        ::RegDeleteTreeW(HKEY_CURRENT_USER, owner_.c_str());
    }
    // After the cleanup, opening the scratch key must fail; a handle that did open is still closed
    // so the check itself leaks nothing.
    void TearDown() override {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, owner_.c_str());
        ::RegDeleteKeyW(HKEY_CURRENT_USER, kTestRoot);  // only succeeds once no other test uses it
        HKEY left = nullptr;
        EXPECT_NE(::RegOpenKeyExW(HKEY_CURRENT_USER, owner_.c_str(), 0, KEY_READ, &left), ERROR_SUCCESS);
        if (left) ::RegCloseKey(left);
    }

    // Plants a value of any type and length under the value name the reader looks for, including
    // shapes WriteCaptureFolderAt never writes. An ASSERT failing in this void helper returns only
    // from the helper, and the calling test goes on.
    void StoreRaw(DWORD type, const void* data, DWORD bytes) {
        HKEY key = nullptr;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, keyPath_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                                    nullptr),
                  ERROR_SUCCESS);
        const LSTATUS status =
            ::RegSetValueExW(key, kCaptureFolderValueName, 0, type, static_cast<const BYTE*>(data), bytes);
        ::RegCloseKey(key);
        ASSERT_EQ(status, ERROR_SUCCESS);
    }

    std::wstring owner_;
    std::wstring keyPath_;
    const std::wstring default_ = L"C:\\programa\\imagenes\\";
};

TEST_F(SettingsTest, MissingKeyOrValueGivesTheDefault) {
    EXPECT_EQ(ReadCaptureFolderAt(keyPath_, default_), default_);

    HKEY key = nullptr;
    ASSERT_EQ(
        ::RegCreateKeyExW(HKEY_CURRENT_USER, keyPath_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    ::RegCloseKey(key);
    EXPECT_EQ(ReadCaptureFolderAt(keyPath_, default_), default_);
}

TEST_F(SettingsTest, AValueThatIsNotTextGivesTheDefault) {
    const DWORD number = 42;
    StoreRaw(REG_DWORD, &number, sizeof number);
    EXPECT_EQ(ReadCaptureFolderAt(keyPath_, default_), default_);
}

TEST_F(SettingsTest, StoredFolderComesBackExactlyAsWritten) {
    const std::wstring folders[] = {
        L"D:\\Capturas",
        L"D:\\",
        L"D:\\Capturas con barra\\",
        L"C:\\Usuarios\\Mar\u00EDa\\\u044F\u0437\u044B\u043A_\u8A00\u8A9E",
        std::wstring(600, L'x'),  // longer than a first guess at the size would be
        L"",                      // an empty text is a stored value, not a missing one
    };
    // All writes go to the same value in turn, so each read must see the latest write and not a
    // longer earlier one, such as the 600-character text left over from the previous round.
    for (const std::wstring& folder : folders) {
        SCOPED_TRACE(testing::Message() << "length " << folder.size());
        WriteCaptureFolderAt(keyPath_, folder);
        EXPECT_EQ(ReadCaptureFolderAt(keyPath_, default_), folder);
    }
}

TEST_F(SettingsTest, WritesARegSzValueUnderTheSectionKey) {
    WriteCaptureFolderAt(keyPath_, L"E:\\fotos");

    wchar_t data[64] = {};
    DWORD type = 0;
    // bytes goes in as the buffer size and comes back as the stored size: the 8 characters of
    // E:\fotos plus the terminator make 9 wide characters, 18 bytes.
    DWORD bytes = sizeof data;
    ASSERT_EQ(::RegGetValueW(HKEY_CURRENT_USER, keyPath_.c_str(), L"imagenes", RRF_RT_ANY, &type, data, &bytes),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_STREQ(data, L"E:\\fotos");
    EXPECT_EQ(bytes, sizeof(L"E:\\fotos"));  // terminating zero included, nothing more
}

// Four wide characters, 8 bytes, with no terminating zero: the reader must keep all four and not
// drop the last one as if it were the terminator.
TEST_F(SettingsTest, AStoredTextWithoutTerminatorIsReadWhole) {
    const wchar_t text[] = {L'F', L':', L'\\', L'a'};
    StoreRaw(REG_SZ, text, sizeof text);
    EXPECT_EQ(ReadCaptureFolderAt(keyPath_, default_), L"F:\\a");
}

// The 300-character segment makes RegCreateKeyExW fail inside the write; the catch requires a
// nonzero code and a message that names that call. If any other exception type is thrown, the test
// fails.
TEST_F(SettingsTest, WriteFailureThrowsWithTheSystemMessage) {
    // Key names are limited to 255 characters.
    const std::wstring tooLong = owner_ + L"\\" + std::wstring(300, L'k');
    try {
        WriteCaptureFolderAt(tooLong, L"C:\\");
        ADD_FAILURE() << "no error for a key name of 300 characters";
    } catch (const Error& error) {
        EXPECT_NE(error.code(), 0u);
        EXPECT_NE(error.message().find(L"RegCreateKeyExW"), std::wstring::npos);
    }
}

TEST(Settings, TheProgramsKeyIsDidaDiverezRuta) {
    EXPECT_STREQ(kSettingsKeyPath, L"Software\\DidaDiverez\\ruta");
    EXPECT_STREQ(kCaptureFolderValueName, L"imagenes");
}

// ProgramFolder has no trailing backslash, so the expected value adds the separator before the
// folder name as well as after it.
TEST(Settings, DefaultFolderIsImagenesBesideTheProgram) {
    const std::wstring folder = DefaultCaptureFolder();
    EXPECT_EQ(folder, ProgramFolder() + L"\\imagenes\\");
    EXPECT_EQ(folder.back(), L'\\');
}

}  // namespace
}  // namespace pixgrab
