// The C interface as a host sees it: every result code with what it logs
// and leaves in the outputs, every NULL argument, the folder's encoding, and
// the log handler.
#include <oskaval_c.h>

#include <OskavalVersion.h>

#include "OfferingText.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char kFirst[] = "3f2b8c1e-6d4a-4e9b-a7c2-1b5e9d0f4a38";
const char kSecond[] = "8a41d6f0-2c7e-4b13-9e58-c0d3a7b6e912";
const char kBroken[] = "c59e0a7d-41b8-4f26-8d3c-6e2f9b1a0c75";  // its one document fails the shape check
const char kAbsent[] = "00000000-0000-4000-8000-000000000000";
const char kLine103[] = "Oskaval.cpp[103] -> LIVEUPDATE: Error retrieving UpdatePath";
const char kLine131[] = "Oskaval.cpp[131] -> LIVEUPDATE: The file update file does not exist or it is corrupted";

using Listing = std::vector<std::pair<std::string, unsigned>>;
using Lines = std::vector<std::string>;

// What a handler was called with, and what it does then.
struct HandlerLog {
    enum Then { RECORD, THROW_BAD_ALLOC, THROW_OTHER };
    Lines lines;
    Then then = RECORD;
};

void recordLine(const char* line, void* context)
{
    auto* log = static_cast<HandlerLog*>(context);
    log->lines.emplace_back(line);
    // A handler written in C++ may throw: the exception leaves the query,
    // and the C interface must turn it into a code.
    if (log->then == HandlerLog::THROW_BAD_ALLOC)
        throw std::bad_alloc();
    if (log->then == HandlerLog::THROW_OTHER)
        throw std::runtime_error("a handler's failure");
}

// Whether a case runs here. On Windows OskavalC.dll carries a C++ runtime of
// its own, whose unwinder cannot take over an exception that the host's
// runtime threw: a handler that throws ends the process there (README,
// Windows), so the cases of a throwing handler are POSIX ones.
bool runsHere(HandlerLog::Then then)
{
#ifdef _WIN32
    return then == HandlerLog::RECORD;
#else
    static_cast<void>(then);
    return true;
#endif
}

// The offerings of `list`, sorted (the walk's order is the file system's).
Listing offeringsOf(const oskaval_offerings* list)
{
    Listing offerings;
    for (size_t i = 0; i < oskaval_offerings_count(list); ++i)
        offerings.emplace_back(oskaval_offerings_application_id(list, i), oskaval_offerings_version(list, i));
    std::sort(offerings.begin(), offerings.end());
    return offerings;
}

// Lists once: the result, and the offerings, the list freed again.
Listing listed(int& result)
{
    oskaval_offerings* list = nullptr;
    result = oskaval_list(&list);
    Listing offerings = offeringsOf(list);
    oskaval_offerings_free(list);
    return offerings;
}

std::string upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Two offerings and a document that fails the shape check, configured
// through the C interface; every line goes to `log`.
class CInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder.write("updateinfo/a/" + std::string(kFirst) + ".xml", offeringDocument(kFirst, 412));
        m_folder.write("updateinfo/b/" + std::string(kSecond) + ".xml", offeringDocument(kSecond, 27));
        m_folder.write("updateinfo/b/" + std::string(kBroken) + ".xml", "<serviceOffering/>");
        ASSERT_EQ(oskaval_set_var_path(m_folder.path().c_str()), OSKAVAL_SUCCESS);
        ASSERT_EQ(oskaval_set_log_handler(recordLine, &m_log), OSKAVAL_SUCCESS);
    }

    void TearDown() override
    {
        EXPECT_EQ(oskaval_set_log_handler(nullptr, nullptr), OSKAVAL_SUCCESS);
        EXPECT_EQ(oskaval_set_var_path(""), OSKAVAL_SUCCESS);
    }

    const Listing m_everything{{kFirst, 412}, {kSecond, 27}};
    TempFolder m_folder;
    HandlerLog m_log;
};

// Each code a lookup gives, what it logs, and that it writes the outputs on
// success only.
TEST_F(CInterfaceTest, LookupGivesEachResultAndWritesOnlyOnSuccess)
{
    struct Case {
        const char* name;
        bool configured;  // false: an empty folder value, which names none
        std::string uuid;
        HandlerLog::Then then;
        int result;
        Lines lines;
        const char* id;  // what application_id holds afterwards
        unsigned version;
    };
    const char kUntouched[] = "untouched";
    const std::vector<Case> cases = {
        {"found", true, kFirst, HandlerLog::RECORD, OSKAVAL_SUCCESS, {}, kFirst, 412},
        {"found in another case, spelled as the document does",
         true,
         upper(kSecond),
         HandlerLog::RECORD,
         OSKAVAL_SUCCESS,
         {},
         kSecond,
         27},
        {"only a document that fails", true, kBroken, HandlerLog::RECORD, OSKAVAL_NOT_FOUND, {kLine131}, kUntouched, 7},
        {"no document", true, kAbsent, HandlerLog::RECORD, OSKAVAL_NOT_FOUND, {kLine131}, kUntouched, 7},
        {"no folder configured",
         false,
         kFirst,
         HandlerLog::RECORD,
         OSKAVAL_UPDATE_PATH_ERROR,
         {kLine103},
         kUntouched,
         7},
        {"memory runs out inside",
         true,
         kAbsent,
         HandlerLog::THROW_BAD_ALLOC,
         OSKAVAL_OUT_OF_MEMORY,
         {kLine131},
         kUntouched,
         7},
        {"anything else thrown inside",
         false,
         kFirst,
         HandlerLog::THROW_OTHER,
         OSKAVAL_INTERNAL_ERROR,
         {kLine103},
         kUntouched,
         7},
    };
    for (const Case& c : cases) {
        if (!runsHere(c.then))
            continue;
        SCOPED_TRACE(c.name);
        EXPECT_EQ(oskaval_set_var_path(c.configured ? m_folder.path().c_str() : ""), OSKAVAL_SUCCESS);
        m_log = HandlerLog{{}, c.then};
        char id[37];
        std::memcpy(id, kUntouched, sizeof kUntouched);
        unsigned version = 7;
        EXPECT_EQ(oskaval_lookup(c.uuid.c_str(), id, &version), c.result) << oskaval_result_name(c.result);
        EXPECT_EQ(m_log.lines, c.lines);
        EXPECT_STREQ(id, c.id);
        EXPECT_EQ(version, c.version);
    }
}

// Each code a listing gives: an empty list is a success, also when no
// folder is configured (the catalogue's own line says so); a failure gives
// no list at all.
TEST_F(CInterfaceTest, ListGivesEachResult)
{
    struct Case {
        const char* name;
        std::string varPath;
        HandlerLog::Then then;
        int result;
        bool list;  // whether a list is handed out
        Listing offerings;
        Lines lines;
    };
    const std::vector<Case> cases = {
        {"every offering that loads", m_folder.path(), HandlerLog::RECORD, OSKAVAL_SUCCESS, true, m_everything, {}},
        {"a folder that is missing", m_folder.pathOf("missing"), HandlerLog::RECORD, OSKAVAL_SUCCESS, true, {}, {}},
        {"no folder configured", "", HandlerLog::RECORD, OSKAVAL_SUCCESS, true, {}, {kLine103}},
        {"memory runs out inside", "", HandlerLog::THROW_BAD_ALLOC, OSKAVAL_OUT_OF_MEMORY, false, {}, {kLine103}},
        {"anything else thrown inside", "", HandlerLog::THROW_OTHER, OSKAVAL_INTERNAL_ERROR, false, {}, {kLine103}},
    };
    for (const Case& c : cases) {
        if (!runsHere(c.then))
            continue;
        SCOPED_TRACE(c.name);
        EXPECT_EQ(oskaval_set_var_path(c.varPath.c_str()), OSKAVAL_SUCCESS);
        m_log = HandlerLog{{}, c.then};
        oskaval_offerings* list = reinterpret_cast<oskaval_offerings*>(&m_log);  // any non-NULL value
        EXPECT_EQ(oskaval_list(&list), c.result) << oskaval_result_name(c.result);
        EXPECT_EQ(list != nullptr, c.list);
        if (list != nullptr) {
            EXPECT_EQ(offeringsOf(list), c.offerings);
        }
        oskaval_offerings_free(list);
        EXPECT_EQ(m_log.lines, c.lines);
    }
}

// Every pointer argument as NULL: the required ones give INVALID_ARGUMENT
// and change nothing, the optional ones are simply not written.
TEST_F(CInterfaceTest, NullArguments)
{
    EXPECT_EQ(oskaval_set_var_path(nullptr), OSKAVAL_INVALID_ARGUMENT);
    EXPECT_EQ(oskaval_list(nullptr), OSKAVAL_INVALID_ARGUMENT);
    EXPECT_EQ(oskaval_lookup(nullptr, nullptr, nullptr), OSKAVAL_INVALID_ARGUMENT);
    EXPECT_TRUE(m_log.lines.empty());
    // The folder is still the one configured before.
    int result = -100;
    EXPECT_EQ(listed(result), m_everything);

    char id[37] = "";
    unsigned version = 0;
    EXPECT_EQ(oskaval_lookup(kFirst, nullptr, nullptr), OSKAVAL_SUCCESS);
    EXPECT_EQ(oskaval_lookup(kFirst, id, nullptr), OSKAVAL_SUCCESS);
    EXPECT_STREQ(id, kFirst);
    EXPECT_EQ(oskaval_lookup(kSecond, nullptr, &version), OSKAVAL_SUCCESS);
    EXPECT_EQ(version, 27u);
    EXPECT_STREQ(id, kFirst);

    EXPECT_EQ(oskaval_offerings_count(nullptr), 0u);
    EXPECT_EQ(oskaval_offerings_application_id(nullptr, 0), nullptr);
    EXPECT_EQ(oskaval_offerings_version(nullptr, 0), 0u);
    oskaval_offerings_free(nullptr);

    // A NULL handler restores standard error: the recording one is not
    // called again.
    EXPECT_EQ(oskaval_set_log_handler(nullptr, &m_log), OSKAVAL_SUCCESS);
    EXPECT_EQ(oskaval_lookup(kAbsent, nullptr, nullptr), OSKAVAL_NOT_FOUND);
    EXPECT_TRUE(m_log.lines.empty());
}

TEST_F(CInterfaceTest, IndexesPastTheEndGiveNothing)
{
    oskaval_offerings* list = nullptr;
    ASSERT_EQ(oskaval_list(&list), OSKAVAL_SUCCESS);
    ASSERT_EQ(oskaval_offerings_count(list), 2u);
    for (const size_t index : {size_t(2), size_t(3), SIZE_MAX}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(oskaval_offerings_application_id(list, index), nullptr);
        EXPECT_EQ(oskaval_offerings_version(list, index), 0u);
    }
    oskaval_offerings_free(list);
}

// A list is the folder as its own walk found it: later changes do not
// reach it.
TEST_F(CInterfaceTest, AListKeepsWhatItsWalkFound)
{
    oskaval_offerings* list = nullptr;
    ASSERT_EQ(oskaval_list(&list), OSKAVAL_SUCCESS);
    fs::remove_all(m_folder.pathOf("updateinfo"));
    EXPECT_EQ(oskaval_set_var_path(""), OSKAVAL_SUCCESS);
    EXPECT_EQ(offeringsOf(list), m_everything);
    oskaval_offerings_free(list);
}

TEST(CInterfaceResults, EveryCodeHasItsName)
{
    const std::vector<std::pair<int, const char*>> names = {
        {OSKAVAL_SUCCESS, "SUCCESS"},
        {OSKAVAL_NOT_FOUND, "NOT_FOUND"},
        {OSKAVAL_INVALID_CONTENT, "INVALID_CONTENT"},
        {OSKAVAL_LOAD_FAILED, "LOAD_FAILED"},
        {OSKAVAL_UPDATE_PATH_ERROR, "UPDATE_PATH_ERROR"},
        {OSKAVAL_INVALID_ARGUMENT, "INVALID_ARGUMENT"},
        {OSKAVAL_OUT_OF_MEMORY, "OUT_OF_MEMORY"},
        {OSKAVAL_UNSPELLABLE_FOLDER, "UNSPELLABLE_FOLDER"},
        {OSKAVAL_INTERNAL_ERROR, "INTERNAL_ERROR"},
        {5, "UNKNOWN_RESULT"},
        {-5, "UNKNOWN_RESULT"},
        {INT_MAX, "UNKNOWN_RESULT"},
        {INT_MIN, "UNKNOWN_RESULT"},
    };
    for (const auto& [code, name] : names) {
        SCOPED_TRACE(code);
        EXPECT_STREQ(oskaval_result_name(code), name);
    }
    // The catalogue's codes keep their numbers: hosts and scripts write them.
    EXPECT_EQ(std::vector<int>({OSKAVAL_SUCCESS, OSKAVAL_NOT_FOUND, OSKAVAL_INVALID_CONTENT, OSKAVAL_LOAD_FAILED,
                                OSKAVAL_UPDATE_PATH_ERROR}),
              std::vector<int>({0, 1, 2, 3, 4}));
}

TEST(CInterfaceVersion, IsTheProjectsVersion) { EXPECT_STREQ(oskaval_version(), OSKAVAL_VERSION_TEXT); }

// The folder reaches the catalogue in its file-name encoding, or not at all:
// a text that is not UTF-8, or that the encoding cannot spell, is refused
// and the folder configured before stays, never a silent empty list.
TEST_F(CInterfaceTest, FolderNamesInAndOutsideTheFileNameEncoding)
{
    struct Case {
        const char* name;
        const char* utf8;
        bool spellable;
    };
#ifdef _WIN32
    // Wine's and Western Windows' ANSI code page, 1252, holds "é" only.
    const bool wide = false;
#else
    const bool wide = true;  // UTF-8
#endif
    const std::vector<Case> cases = {
        {"ASCII", "plain folder", true},
        {"Latin",
         "Donn\xC3\xA9"
         "es",
         true},
        {"Greek", "\xCE\xA9mega", wide},
        {"Chinese", "\xE4\xB8\xAD", wide},
        {"a byte that starts no character", "bad\x80", false},
        {"a character cut short", "bad\xC3", false},
        {"an overlong slash", "bad\xC0\xAF", false},
        {"a surrogate", "bad\xED\xA0\x80", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_log = HandlerLog{};
        const std::string folder = m_folder.path() + "/" + c.utf8;
        int result = -100;
        if (c.spellable) {
            const fs::path document = fs::u8path(folder) / "updateinfo" / (std::string(kFirst) + ".xml");
            fs::create_directories(document.parent_path());
            std::ofstream(document, std::ios::binary) << offeringDocument(kFirst, 5);
            EXPECT_EQ(oskaval_set_var_path(folder.c_str()), OSKAVAL_SUCCESS);
            EXPECT_EQ(listed(result), (Listing{{kFirst, 5}}));
        } else {
            EXPECT_EQ(oskaval_set_var_path(folder.c_str()), OSKAVAL_UNSPELLABLE_FOLDER);
            EXPECT_EQ(oskaval_set_var_path(m_folder.path().c_str()), OSKAVAL_SUCCESS);
            EXPECT_EQ(oskaval_set_var_path(folder.c_str()), OSKAVAL_UNSPELLABLE_FOLDER);
            EXPECT_EQ(listed(result), m_everything);
        }
        EXPECT_EQ(result, OSKAVAL_SUCCESS);
        EXPECT_TRUE(m_log.lines.empty());
    }
}

// The handler sees the catalogue's lines as they are composed, with a path
// in UTF-8 whatever the system's file-name encoding: here a document too
// large to read, in a folder named outside ASCII.
TEST_F(CInterfaceTest, TheHandlerSeesTheCataloguesLinesInUtf8)
{
    const std::string folder = m_folder.path() + "/updateinfo/Donn\xC3\xA9"
                                                 "es";
    const std::string large = folder + "/" + kAbsent + ".xml";
    fs::create_directories(fs::u8path(folder));
    std::ofstream(fs::u8path(large), std::ios::binary) << offeringDocument(kAbsent, 1);
    fs::resize_file(fs::u8path(large), (std::uintmax_t(1) << 31) + 1);  // sparse: no disk used

    int result = -100;
    EXPECT_EQ(listed(result), m_everything);
    EXPECT_EQ(result, OSKAVAL_SUCCESS);
    EXPECT_EQ(oskaval_lookup(kAbsent, nullptr, nullptr), OSKAVAL_NOT_FOUND);
    // The walk writes "/" between names, also on Windows; the temporary
    // folder's own path is ASCII.
    std::string listedPath = large;
    std::replace(listedPath.begin(), listedPath.end(), '\\', '/');
    const std::string line213 = "Oskaval.cpp[213] -> LIVEUPDATE: The file " + listedPath + " can't be open";
    EXPECT_EQ(m_log.lines, (Lines{line213, line213, kLine131}));
}

// The handler's context comes back unchanged, and a handler may replace
// itself while it runs: the next line goes to the new one.
TEST_F(CInterfaceTest, AHandlerGetsItsContextAndMayReplaceItself)
{
    struct Relay {
        HandlerLog second;
        int calls = 0;
    } relay;
    const oskaval_log_handler first = [](const char* line, void* context) {
        auto* r = static_cast<Relay*>(context);
        ++r->calls;
        EXPECT_EQ(oskaval_set_log_handler(recordLine, &r->second), OSKAVAL_SUCCESS);
        EXPECT_STREQ(line, kLine131);
    };
    ASSERT_EQ(oskaval_set_log_handler(first, &relay), OSKAVAL_SUCCESS);
    EXPECT_EQ(oskaval_lookup(kAbsent, nullptr, nullptr), OSKAVAL_NOT_FOUND);
    EXPECT_EQ(oskaval_lookup(kAbsent, nullptr, nullptr), OSKAVAL_NOT_FOUND);
    EXPECT_EQ(relay.calls, 1);
    EXPECT_EQ(relay.second.lines, Lines{kLine131});
    EXPECT_TRUE(m_log.lines.empty());
}

}  // namespace
