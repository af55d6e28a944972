// The language file's lookup rules as pure code (i18n/profile_text.h) against the system's own
// reader, as the program calls it (LookUpTextIn, a 255-character buffer): every file of a table of
// tricky ones and every input kept in the fuzz corpus must give the same value or the same nothing.

#include "i18n/profile_text.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "i18n/language_file.h"
#include "support/files.h"
#include "support/temp_folder.h"
#include "targets/language_query.h"
#include "win32/text.h"

namespace pixgrab {
namespace {

using testing::TempFolder;

constexpr UINT kWindows1252 = 1252;

std::wstring FromAnsi(const std::string& bytes) {
    if (bytes.empty()) return {};
    const int size = ::MultiByteToWideChar(kWindows1252, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    ::MultiByteToWideChar(kWindows1252, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), size);
    return wide;
}

// The printable form of a value or nothing, for a failure message.
std::string Shown(const std::optional<std::wstring>& value) {
    if (!value) return "nothing";
    // Built up rather than added: GCC 12 warns of an overlap that cannot happen in "..." + string.
    std::string shown = "\"";
    shown += NarrowUtf8(*value);
    shown += '"';
    return shown;
}

// Runs one file and one question through both readers; each file gets a name of its own, so no
// cached copy of an earlier file can answer.
class BothReaders {
public:
    void Expect(const std::string& file, const std::string& section, const std::string& key, const std::string& what) {
        const std::wstring path = folder_ / (L"case" + std::to_wstring(++count_) + L".lng");
        testing::WriteFileBytes(path, file);
        const std::optional<std::wstring> system = LookUpTextIn(path, FromAnsi(section), FromAnsi(key));
        const std::optional<std::string> ours = FindProfileValue(file, section, key, kLanguageValueBufferSize);
        const std::optional<std::wstring> oursWide = ours ? std::optional(FromAnsi(*ours)) : std::nullopt;
        EXPECT_EQ(oursWide, system) << what << ": [" << section << "] " << key << ": ours " << Shown(oursWide)
                                    << ", the system's " << Shown(system);
        ++compared_;
    }
    int compared() const { return compared_; }

private:
    TempFolder folder_{L"pixgrab-profile"};
    int count_ = 0;
    int compared_ = 0;
};

std::string Repeat(char c, size_t n) { return std::string(n, c); }

struct TrickyFile {
    const char* name;
    std::string bytes;
};

// Files that probe one rule each: blanks, quotes and the cut, sections, names, line ends, NULs.
std::vector<TrickyFile> TrickyFiles() {
    std::vector<TrickyFile> files = {
        {"Plain", "[menus]\r\nmenu01=&Archivo\r\nmenu02=&Salir\r\n[marcos]\r\nmarco01=Vista\r\n"},
        {"BlanksAroundEverything", " \t[menus] \t\r\n \t menu01 \t = \t &Archivo \t \r\n"},
        {"OtherBlanks", "\x0B[menus]\x0C\r\n\x1Cmenu01\x1D=\x1E&Archivo\x1F\r\n\xA0menu02\xA0=\xA0x\xA0\r\n\x1Amenu03=y\x1A\r\n"},
        {"NotBlanks", "[menus]\r\n\x85menu01=\x85x\x85\r\nmenu02=\x81\x8D\x8F\x90\x9D\r\nmenu03=\x01\x02\x7F\r\n"},
        {"CaseOfKeysAndSections", "[MeNuS]\r\nMENU01=a\r\n[Men\xDAs]\r\nclave\x8A=b\r\nclave\x9F=c\r\nclave\xB5=d\r\n"},
        {"Quotes",
         "[q]\r\nd=\"abc\"\r\ns='abc'\r\nmixed=\"abc'\r\none=\"\r\ntwo=\"\"\r\nsingles=''\r\nblank=\" \"\r\n"
         "inner=\"a\"b\"\r\nspaced=  \"  x  \"  \r\nopen=\"abc\r\nclose=abc\"\r\n"},
        {"QuotedAtTheCut",
         "[q]\r\nq252=\"" + Repeat('a', 252) + "\"\r\nq253=\"" + Repeat('b', 253) + "\"\r\nq254=\"" + Repeat('c', 254) +
             "\"\r\nq255=\"" + Repeat('d', 255) + "\"\r\nq256=\"" + Repeat('e', 256) + "\"\r\n"},
        {"PlainAtTheCut",
         "[p]\r\np253=" + Repeat('a', 253) + "\r\np254=" + Repeat('b', 254) + "\r\np255=" + Repeat('c', 255) +
             "\r\np300=" + Repeat('d', 300) + "\r\n"},
        {"Sections",
         "k=before any section\r\n[ menus ]\r\nk=spaced\r\n[menus]tail\r\nk=tail\r\n[menus]x]\r\nk=two\r\n[menus\r\nk=open\r\n"
         "[]\r\nk=unnamed\r\n[menus]\r\nk=first\r\n[menus]\r\nk=second\r\nsolo=second only\r\n"},
        {"Lines",
         "[l]\r\nnoequals\r\n=unnamed\r\n=unnamed again\r\nk=a=b\r\n;comment=c\r\n#hash=d\r\nk2 = x = y\r\nk3=\r\n"
         "k4=   \r\n"},
        {"LineFeedsOnly", "[l]\nk=lf\nk2=lf2"},
        {"CarriageReturnsOnly", "[l]\rk=cr\r[m]\rk=cr2\r"},
        {"NoFinalLineEnd", "[l]\r\nk=last"},
        {"Nuls", std::string("[l]\r\nk=ab\0cd\r\nna\0me=x\r\n\0z=y\r\n=after\r\n[s\0t]\r\nk=in\r\n", 48)},
        {"DuplicateKeys", "[d]\r\nk=one\r\nK=two\r\n k =three\r\n"},
    };
    // Seeded noise with some structure in it: brackets, equals signs, blanks and line ends weigh more.
    std::mt19937 random(7);
    static constexpr char kAlphabet[] = "[]=;\"' \t\r\n\xA0\x1A\x00mkMKs\xE1\xC1";
    const std::string alphabet(kAlphabet, sizeof kAlphabet - 1);
    for (int n = 0; n < 8; ++n) {
        std::string noise;
        for (int i = 0; i < 600; ++i) noise += alphabet[random() % alphabet.size()];
        files.push_back({"Noise", "[m]\r\nk=start\r\n" + noise});
    }
    return files;
}

const std::vector<std::pair<std::string, std::string>> kQuestions = {
    {"menus", "menu01"}, {"MENUS", "Menu02"}, {" menus ", " menu03 "}, {"men\xFAs", "CLAVE\x9A"},
    {"men\xFAs", "clave\xFF"}, {"MeN\xDAs", "clave\xB5"}, {"q", "d"}, {"q", "s"}, {"q", "mixed"}, {"q", "one"},
    {"q", "two"}, {"q", "singles"}, {"q", "blank"}, {"q", "inner"}, {"q", "spaced"}, {"q", "open"}, {"q", "close"},
    {"q", "q252"}, {"q", "q253"}, {"q", "q254"}, {"q", "q255"}, {"q", "q256"}, {"p", "p253"}, {"p", "p254"},
    {"p", "p255"}, {"p", "p300"}, {"menus", "k"}, {"menus", "solo"}, {" menus ", "k"}, {"menus]tail", "k"},
    {"", "k"}, {"l", "noequals"}, {"l", ""}, {"l", " "}, {"l", "k"}, {"l", ";comment"}, {"l", "#hash"}, {"l", "k2"},
    {"l", "k3"}, {"l", "k4"}, {"l", "na"}, {"l", "z"}, {"s", "k"}, {"d", "k"}, {"m", "k"}, {"m", "m"}, {"m", "K"},
    {"marcos", "marco01"}, {"menus", "menu01 "}, {"\tmenus", "menu01"},
};

bool IsWindows1252() { return ::GetACP() == kWindows1252; }

TEST(ProfileTextRules, GiveWhatTheSystemReaderGivesForEveryTrickyFile) {
    if (!IsWindows1252()) GTEST_SKIP() << "the ANSI code page is " << ::GetACP();
    BothReaders readers;
    for (const TrickyFile& file : TrickyFiles()) {
        for (const auto& [section, key] : kQuestions) readers.Expect(file.bytes, section, key, file.name);
    }
}

TEST(ProfileTextRules, GiveWhatTheSystemReaderGivesForEveryInputOfTheFuzzCorpus) {
    if (!IsWindows1252()) GTEST_SKIP() << "the ANSI code page is " << ::GetACP();
    const std::wstring corpus = std::wstring(PIXGRAB_SOURCE_FOLDER) + L"\\fuzz\\corpus\\language_file";
    const std::vector<std::wstring> names = testing::FilesIn(corpus);
    ASSERT_FALSE(names.empty()) << "no corpus at " << NarrowUtf8(corpus);
    BothReaders readers;
    for (const std::wstring& name : names) {
        const std::string input = testing::ReadFileBytes(corpus + L"\\" + name);
        const std::optional<fuzz::LanguageQuery> query = fuzz::SplitLanguageQuery(input);
        // A file with a byte-order mark is read by the system in another encoding, which the rules
        // do not cover.
        if (!query || DetectProfileEncoding(query->file) != ProfileEncoding::kAnsi) continue;
        readers.Expect(std::string(query->file), std::string(query->section), std::string(query->key), NarrowUtf8(name));
    }
    EXPECT_GT(readers.compared(), 0);
}

}  // namespace
}  // namespace pixgrab
