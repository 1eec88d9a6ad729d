// The C interface's verdict on one document: what each accessor gives for a
// document taken, refused with a place, and unreadable; NULL and bad UTF-8;
// the version number. That the verdicts equal the tool's is held by the
// Python package's tests, which compare them with `oskaval check --json`.
#include <oskaval_c.h>

#include <OskavalVersion.h>

#include "OfferingText.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char kId[] = "3f2b8c1e-6d4a-4e9b-a7c2-1b5e9d0f4a38";

// The working folder changed for a scope, where "-" is looked for.
class WorkingFolder {
public:
    // The old folder is saved in the initialiser, before the body changes it; the destructor
    // relies on that order to go back.
    explicit WorkingFolder(const std::string& path) : m_before(fs::current_path()) { fs::current_path(path); }
    ~WorkingFolder() { fs::current_path(m_before); }

private:
    fs::path m_before;
};

using VerdictPointer = std::unique_ptr<oskaval_verdict, decltype(&oskaval_verdict_free)>;

// The call itself must succeed even for a refused or missing document, since the refusal is told
// by the verdict. If the call fails, the failure is recorded and the pointer may be null, so
// callers test it before use.
VerdictPointer checked(const std::string& path)
{
    oskaval_verdict* verdict = nullptr;
    EXPECT_EQ(oskaval_check_file(path.c_str(), &verdict), OSKAVAL_SUCCESS) << path;
    return VerdictPointer(verdict, oskaval_verdict_free);
}

// One document and what each accessor must give for it. A line and column of 0 mean that the
// verdict names no place.
struct Expected {
    const char* name;      // the document's file name
    const char* contents;  // nullptr: no such file
    int result;
    const char* code;
    size_t line, column;
    const char* applicationId;  // nullptr when refused
    unsigned version;
    std::vector<std::string> warnings;
};

TEST(CVerdictTest, EachAccessorForEachKindOfVerdict)
{
    const TempFolder folder;
    const std::string good = offeringDocument(kId, 412);
    const std::vector<Expected> cases = {
        {"3f2b8c1e-6d4a-4e9b-a7c2-1b5e9d0f4a38.xml", good.c_str(), OSKAVAL_SUCCESS, "", 0, 0, kId, 412, {}},
        {"other.xml", good.c_str(), OSKAVAL_SUCCESS, "", 0, 0, kId, 412, {"misnamed-file"}},
        {"notes.txt", good.c_str(), OSKAVAL_SUCCESS, "", 0, 0, kId, 412, {"misnamed-file", "passed-over-name"}},
        {"shape.xml",
         "<serviceOffering>\n  <Application/>\n</serviceOffering>\n",
         OSKAVAL_INVALID_CONTENT,
         "shape-mismatch",
         2,
         15,
         nullptr,
         0,
         {}},
        {"absent.xml", nullptr, OSKAVAL_LOAD_FAILED, "cannot-open", 0, 0, nullptr, 0, {}},
        // The tool reads standard input for "-"; the library reads a file.
        {"-", good.c_str(), OSKAVAL_SUCCESS, "", 0, 0, kId, 412, {"misnamed-file", "passed-over-name"}},
    };
    for (const Expected& expected : cases) {
        SCOPED_TRACE(expected.name);
        const std::string path = expected.contents ? folder.write(expected.name, expected.contents)
                                                   : folder.pathOf(expected.name);
        const bool dash = std::string(expected.name) == "-";
        const WorkingFolder working(dash ? folder.path() : fs::current_path().string());
        const VerdictPointer verdict = checked(dash ? "-" : path);
        if (!verdict)
            continue;
        EXPECT_EQ(oskaval_verdict_result(verdict.get()), expected.result);
        EXPECT_STREQ(oskaval_verdict_code(verdict.get()), expected.code);
        EXPECT_EQ(oskaval_verdict_line(verdict.get()), expected.line);
        EXPECT_EQ(oskaval_verdict_column(verdict.get()), expected.column);
        // A refusal says why; a document taken needs no words.
        EXPECT_EQ(std::string(oskaval_verdict_message(verdict.get())).empty(), expected.result == OSKAVAL_SUCCESS);
        if (expected.applicationId)
            EXPECT_STREQ(oskaval_verdict_application_id(verdict.get()), expected.applicationId);
        else
            EXPECT_EQ(oskaval_verdict_application_id(verdict.get()), nullptr);
        EXPECT_EQ(oskaval_verdict_version(verdict.get()), expected.version);
        std::vector<std::string> warnings;
        for (size_t i = 0; i < oskaval_verdict_warnings_count(verdict.get()); ++i) {
            warnings.emplace_back(oskaval_verdict_warning_code(verdict.get(), i));
            EXPECT_STRNE(oskaval_verdict_warning_message(verdict.get(), i), "");
        }
        EXPECT_EQ(warnings, expected.warnings);
        const size_t past = oskaval_verdict_warnings_count(verdict.get());
        EXPECT_EQ(oskaval_verdict_warning_code(verdict.get(), past), nullptr);
        EXPECT_EQ(oskaval_verdict_warning_message(verdict.get(), past), nullptr);
    }
}

// Every fault of a refusal, in document order, the first the verdict's own;
// the warnings' places.
TEST(CVerdictTest, FaultsAndTheWarningsPlaces)
{
    const TempFolder folder;
    const std::string faulty = folder.write(
        "faulty.xml", "\xEF\xBB\xBF<?xml version='1.0'?>\n<serviceOffering>\n<ApplicationId>{" + std::string(kId) +
                          "}</ApplicationId><VersionNumber>1.5</VersionNumber></serviceOffering>\n");
    const VerdictPointer refused = checked(faulty);
    ASSERT_TRUE(refused);
    const struct {
        const char* code;
        size_t line, column;
        int fixable;
    } faults[] = {{"byte-order-mark", 1, 1, 1},
                  {"declaration-quotes", 1, 18, 1},
                  {"text-around-application-id", 3, 16, 1},
                  {"bad-version-number", 3, 86, 0}};
    ASSERT_EQ(oskaval_verdict_faults_count(refused.get()), std::size(faults));
    EXPECT_STREQ(oskaval_verdict_fault_code(refused.get(), 0), oskaval_verdict_code(refused.get()));
    EXPECT_STREQ(oskaval_verdict_fault_message(refused.get(), 0), oskaval_verdict_message(refused.get()));
    for (size_t i = 0; i < std::size(faults); ++i) {
        SCOPED_TRACE(faults[i].code);
        EXPECT_STREQ(oskaval_verdict_fault_code(refused.get(), i), faults[i].code);
        EXPECT_EQ(oskaval_verdict_fault_line(refused.get(), i), faults[i].line);
        EXPECT_EQ(oskaval_verdict_fault_column(refused.get(), i), faults[i].column);
        EXPECT_STRNE(oskaval_verdict_fault_message(refused.get(), i), "");
        EXPECT_EQ(oskaval_verdict_fault_fixable(refused.get(), i), faults[i].fixable);
    }
    const size_t past = std::size(faults);
    EXPECT_EQ(oskaval_verdict_fault_code(refused.get(), past), nullptr);
    EXPECT_EQ(oskaval_verdict_fault_message(refused.get(), past), nullptr);
    EXPECT_EQ(oskaval_verdict_fault_line(refused.get(), past), 0u);
    EXPECT_EQ(oskaval_verdict_fault_fixable(refused.get(), past), 0);

    // Taken: no faults; a warning that points into the document has its place.
    const std::string id(kId);
    const std::string taken = folder.write("not-a-uuid.xml",
                                           "<serviceOffering>\n  <ApplicationId>" + id.substr(0, 35) +
                                               "g</ApplicationId><VersionNumber>1</VersionNumber></serviceOffering>");
    const VerdictPointer good = checked(taken);
    ASSERT_TRUE(good);
    EXPECT_EQ(oskaval_verdict_faults_count(good.get()), 0u);
    ASSERT_EQ(oskaval_verdict_warnings_count(good.get()), 2u);
    EXPECT_STREQ(oskaval_verdict_warning_code(good.get(), 1), "not-a-uuid");
    EXPECT_EQ(oskaval_verdict_warning_line(good.get(), 1), 2u);
    EXPECT_EQ(oskaval_verdict_warning_column(good.get(), 1), 3u);
    // misnamed-file points at no place in the document.
    EXPECT_EQ(oskaval_verdict_warning_line(good.get(), 0), 0u);
    EXPECT_EQ(oskaval_verdict_warning_column(good.get(), 2), 0u);
}

TEST(CVerdictTest, NullArgumentsAndTextThatIsNotUtf8)
{
    oskaval_verdict* verdict = nullptr;
    EXPECT_EQ(oskaval_check_file(nullptr, &verdict), OSKAVAL_INVALID_ARGUMENT);
    EXPECT_EQ(oskaval_check_file("a.xml", nullptr), OSKAVAL_INVALID_ARGUMENT);
    EXPECT_EQ(oskaval_check_file("caf\xE9.xml", &verdict), OSKAVAL_UNSPELLABLE_FOLDER);
    EXPECT_EQ(verdict, nullptr);

    EXPECT_EQ(oskaval_verdict_result(nullptr), OSKAVAL_INVALID_ARGUMENT);
    EXPECT_EQ(oskaval_verdict_code(nullptr), nullptr);
    EXPECT_EQ(oskaval_verdict_line(nullptr), 0u);
    EXPECT_EQ(oskaval_verdict_column(nullptr), 0u);
    EXPECT_EQ(oskaval_verdict_message(nullptr), nullptr);
    EXPECT_EQ(oskaval_verdict_application_id(nullptr), nullptr);
    EXPECT_EQ(oskaval_verdict_version(nullptr), 0u);
    EXPECT_EQ(oskaval_verdict_warnings_count(nullptr), 0u);
    EXPECT_EQ(oskaval_verdict_warning_code(nullptr, 0), nullptr);
    EXPECT_EQ(oskaval_verdict_warning_message(nullptr, 0), nullptr);
    EXPECT_EQ(oskaval_verdict_warning_line(nullptr, 0), 0u);
    EXPECT_EQ(oskaval_verdict_warning_column(nullptr, 0), 0u);
    EXPECT_EQ(oskaval_verdict_faults_count(nullptr), 0u);
    EXPECT_EQ(oskaval_verdict_fault_code(nullptr, 0), nullptr);
    EXPECT_EQ(oskaval_verdict_fault_line(nullptr, 0), 0u);
    EXPECT_EQ(oskaval_verdict_fault_column(nullptr, 0), 0u);
    EXPECT_EQ(oskaval_verdict_fault_message(nullptr, 0), nullptr);
    EXPECT_EQ(oskaval_verdict_fault_fixable(nullptr, 0), 0);
    oskaval_verdict_free(nullptr);
}

TEST(CVerdictTest, TheVersionNumberIsTheHeadersAndTheProjectsVersion)
{
    // The function answers for the library that is running and the macro for the header this test
    // was compiled with, so a mismatched pair shows up here.
    EXPECT_EQ(oskaval_version_number(), OSKAVAL_C_VERSION_NUMBER);
    // Three decimal digits each for minor and patch: 1.1.1 gives 1001001. Numbers order as
    // versions do while both stay below 1000.
    EXPECT_EQ(oskaval_version_number(),
              OSKAVAL_VERSION_MAJOR * 1000000 + OSKAVAL_VERSION_MINOR * 1000 + OSKAVAL_VERSION_PATCH);
}

}  // namespace
