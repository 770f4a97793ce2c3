// 开机启动: the popup item that makes the program start at sign-in through
// the current user's Run key, and whose mark tells what Windows will do.
#include <gtest/gtest.h>
#include <windows.h>
#include <sddl.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/popup_picture.h"

using namespace e2e;

namespace {

constexpr DWORD kSlow = 20000;
constexpr POINT kBackground{4, 70};
constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr char kApprovedKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
constexpr char kValue[] = "ClipToText";
constexpr std::size_t kItem = 5;  // the popup's sixth item

// A value of HKCU\`key`: its bytes, or nothing where there is none.
std::optional<Bytes> ReadValue(const char* key, DWORD* type = nullptr)
{
    char data[1024] = {};
    DWORD size = sizeof data, found = 0;
    if (RegGetValueA(HKEY_CURRENT_USER, key, kValue, RRF_RT_ANY | RRF_NOEXPAND, &found, data, &size) != ERROR_SUCCESS)
        return std::nullopt;
    if (type) *type = found;
    return Bytes(data, size);
}

bool WriteValue(const char* key, DWORD type, const Bytes& data)
{
    HKEY k = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr) != ERROR_SUCCESS)
        return false;
    const bool written = RegSetValueExA(k, kValue, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                                        static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
    RegCloseKey(k);
    return written;
}

void DeleteValues()
{
    for (const char* key : {kRunKey, kApprovedKey}) RegDeleteKeyValueA(HKEY_CURRENT_USER, key, kValue);
}

// The Run key made unwritable for this program, as an administrator's
// policy makes it, by a security descriptor that denies setting values;
// the key's own descriptor is put back on destruction.
class RunKeyLocked {
public:
    RunKeyLocked()
    {
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, READ_CONTROL | WRITE_DAC, nullptr, &key,
                            nullptr) != ERROR_SUCCESS)
            return;
        DWORD size = 0;
        RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, nullptr, &size);
        old_.resize(size);
        PSECURITY_DESCRIPTOR denying = nullptr;
        locked_ = RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, old_.data(), &size) == ERROR_SUCCESS &&
                  ConvertStringSecurityDescriptorToSecurityDescriptorA("D:(D;;KW;;;WD)(A;;KA;;;WD)", SDDL_REVISION_1,
                                                                       &denying, nullptr) &&
                  RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, denying) == ERROR_SUCCESS;
        LocalFree(denying);
        RegCloseKey(key);
    }
    ~RunKeyLocked()
    {
        HKEY key = nullptr;
        if (!old_.empty() && RegOpenKeyExA(HKEY_CURRENT_USER, kRunKey, 0, WRITE_DAC, &key) == ERROR_SUCCESS) {
            RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, old_.data());
            RegCloseKey(key);
        }
    }
    RunKeyLocked(const RunKeyLocked&) = delete;
    RunKeyLocked& operator=(const RunKeyLocked&) = delete;
    bool Locked() const { return locked_; }

private:
    std::vector<BYTE> old_;
    bool locked_ = false;
};

Bytes SwitchedOff() { return Bytes("\x03\x00\x00\x00\x17\x79\xBD\x01\x17\xD9\xD1\x01", 12); }

class SignInStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeleteValues();
        // Spaces and Chinese in the folder: the path is quoted and kept in the code page.
        folder_ = FreshProgramFolder("开机 启动");
    }
    void Start() { app_ = std::make_unique<App>(folder_); }
    void TearDown() override
    {
        app_.reset();
        DeleteValues();
    }

    Bytes Command() const { return "\"" + folder_ + "\\ClipToText.exe\"" + Bytes(1, '\0'); }

    HWND OpenPopup() const
    {
        const POINT at = OnScreen(app_->Main(), kBackground.x, kBackground.y);
        ClickAt(at.x, at.y, true);
        return WaitForTopWindow(app_->Pid(), "#32768", nullptr, kSlow);
    }

    // The item as the popup shows it; closed again with Escape.
    PopupPicture::Item ItemShown() const
    {
        const HWND popup = OpenPopup();
        PopupPicture::Item item = PopupPicture::Item::Missing;
        if (popup) WaitUntil([&] { return (item = picture_.ItemShown(popup, kItem)) != PopupPicture::Item::Missing; }, kSlow);
        PressKey(VK_ESCAPE);
        WaitUntil([&] { return TopWindowsOf(app_->Pid(), "#32768").empty(); }, kSlow);
        return item;
    }

    // Chosen with the keys, as a user without a mouse would.
    void Choose() const
    {
        ASSERT_TRUE(OpenPopup()) << "no popup";
        for (std::size_t i = 0; i <= kItem; ++i) PressKey(VK_DOWN);
        PressKey(VK_RETURN);
        ASSERT_TRUE(WaitUntil([&] { return TopWindowsOf(app_->Pid(), "#32768").empty(); }, kSlow));
        ASSERT_TRUE(app_->WaitForMessageLoop(kSlow));
    }

    const PopupPicture picture_{MainPopupItems()};
    std::string folder_;
    std::unique_ptr<App> app_;
};

TEST_F(SignInStart, ChoosingTheItemWritesTheRunValueAndChoosingItAgainRemovesIt)
{
    using Item = PopupPicture::Item;
    Start();
    EXPECT_EQ(ItemShown(), Item::Unchecked);
    EXPECT_EQ(ReadValue(kRunKey), std::nullopt) << "written before the user asked";

    ASSERT_NO_FATAL_FAILURE(Choose());
    DWORD type = 0;
    EXPECT_EQ(ReadValue(kRunKey, &type), Command());
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(ItemShown(), Item::Checked);

    ASSERT_NO_FATAL_FAILURE(Choose());
    EXPECT_EQ(ReadValue(kRunKey), std::nullopt);
    EXPECT_EQ(ItemShown(), Item::Unchecked);
    EXPECT_TRUE(NoticesOf(app_->Pid()).empty()) << TextOf(NoticesOf(app_->Pid()).front());
}

// A Run key the program may not write: the choice is told, naming the value
// and why, and the mark keeps telling what Windows will do.
TEST_F(SignInStart, AValueTheRunKeyRefusesIsToldAndTheMarkStaysAsItWas)
{
    using Item = PopupPicture::Item;
    const Bytes entry = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\ClipToText\r\n"
                        "没有写入的权限：文件是只读的，或所在的文件夹、磁盘不许写入。";
    Start();
    auto toldAfterChoosing = [&] {
        if (::testing::Test::HasFatalFailure()) return std::string("<not chosen>");
        const HWND notice = WaitForNotice(app_->Pid(), kSlow);
        const std::string told = notice ? TextOf(notice) : "<no notice>";
        if (notice) {
            PostMessageA(notice, WM_RBUTTONDOWN, 0, 0);  // as a user dismisses it
            WaitUntil([&] { return !IsWindow(notice); }, kSlow);
        }
        return told;
    };
    {
        RunKeyLocked locked;
        ASSERT_TRUE(locked.Locked()) << "the test could not lock the Run key";
        ASSERT_NO_FATAL_FAILURE(Choose());
        EXPECT_EQ(toldAfterChoosing(), "未能设置开机启动\r\n" + entry);
        EXPECT_EQ(ReadValue(kRunKey), std::nullopt);
        EXPECT_EQ(ItemShown(), Item::Unchecked);
    }
    ASSERT_NO_FATAL_FAILURE(Choose());
    ASSERT_EQ(ReadValue(kRunKey), Command());
    ASSERT_EQ(ItemShown(), Item::Checked);
    {
        RunKeyLocked locked;
        ASSERT_TRUE(locked.Locked()) << "the test could not lock the Run key";
        ASSERT_NO_FATAL_FAILURE(Choose());
        EXPECT_EQ(toldAfterChoosing(), "未能取消开机启动\r\n" + entry);
        EXPECT_EQ(ReadValue(kRunKey), Command());
        EXPECT_EQ(ItemShown(), Item::Checked);
    }
}

// The mark is read as the popup opens: a value changed meanwhile by another
// program, or by Windows' own list, shows at once.
TEST_F(SignInStart, TheMarkIsOffWhereWindowsWouldNotStartThisProgramAndChoosingItMendsThat)
{
    using Item = PopupPicture::Item;
    struct Case {
        const char* label;
        Bytes run;                     // the Run value before
        std::optional<Bytes> approved;  // the StartupApproved value before
    };
    Start();
    const Bytes here = Command();
    const Case cases[] = {
        {"names a copy in another folder", Bytes("\"C:\\e2e\\elsewhere\\ClipToText.exe\"", 35) + Bytes(1, '\0'),
         std::nullopt},
        {"switched off in Windows' list", here, SwitchedOff()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(WriteValue(kRunKey, REG_SZ, c.run));
        if (c.approved) {
            ASSERT_TRUE(WriteValue(kApprovedKey, REG_BINARY, *c.approved));
        }
        EXPECT_EQ(ItemShown(), Item::Unchecked);
        ASSERT_NO_FATAL_FAILURE(Choose());
        EXPECT_EQ(ReadValue(kRunKey), here);
        if (c.approved) {
            const std::optional<Bytes> approved = ReadValue(kApprovedKey);
            ASSERT_TRUE(approved && !approved->empty());
            EXPECT_EQ((*approved)[0] & 1, 0) << "still switched off";
        }
        EXPECT_EQ(ItemShown(), Item::Checked);
        DeleteValues();
    }
}

// A folder whose name code page 936 lacks: the value names it in full, where
// the code page would leave question marks that name no program.
TEST_F(SignInStart, TheRunValueNamesAFolderTheCodePageLacks)
{
    using Item = PopupPicture::Item;
    const std::wstring exe = FreshProgramFile(L"\uAE40\uBBFC\uC900 \u00E9t\u00E9");
    app_ = std::make_unique<App>(exe);
    EXPECT_EQ(ItemShown(), Item::Unchecked);

    ASSERT_NO_FATAL_FAILURE(Choose());
    wchar_t value[1024] = {};
    DWORD size = sizeof value, type = 0;
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"ClipToText",
                           RRF_RT_ANY | RRF_NOEXPAND, &type, value, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(value, size / sizeof(wchar_t)), L"\"" + exe + L"\"" + L'\0');
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(ItemShown(), Item::Checked);

    ASSERT_NO_FATAL_FAILURE(Choose());
    EXPECT_EQ(ReadValue(kRunKey), std::nullopt);
    EXPECT_EQ(ItemShown(), Item::Unchecked);
    EXPECT_TRUE(NoticesOf(app_->Pid()).empty()) << TextOf(NoticesOf(app_->Pid()).front());
}

}  // namespace
