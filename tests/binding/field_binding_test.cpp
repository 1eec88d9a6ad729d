/*
 * Checks the table-driven field binding against a scripted tool, so the outcome depends on the
 * values, failures and call log held in a ToolScript and not on the XML text passed in. A
 * ToolFactoryScope makes the binding code obtain that scripted tool, and each test then either
 * binds a whole entity through deserializeEntity or drives an XMLDocumentReader directly. Two
 * local types with their own row tables show row order, mandatory rows and nested counting apart
 * from the offering's binding.
 */
#include "RecordingTool.h"

#include "binding/OfferingBinding.h"

#include <gtest/gtest.h>

using oskaval::deserializeEntity;
using oskaval::joinPath;

namespace {

// A bound type of the test's own, whose setters record what they receive.
struct Recorder {
    // Kept in call order, so one comparison checks which setters ran, how often and in what
    // sequence.
    std::vector<std::string> received;
    void setName(const std::string& v) { received.push_back("name=" + v); }
    void setCount(unsigned int v) { received.push_back("count=" + std::to_string(v)); }
};

struct NumberOnly {
    unsigned int number = 99;
    void setNumber(unsigned int v) { number = v; }
};

}  // namespace

namespace oskaval {
template <>
struct BindingDescription<Recorder> {
    // Row order is the order the setters run in. The flag marks a mandatory element: Count throws
    // when absent, Name does not.
    static constexpr FieldRow<Recorder> rows[] = {
        {"Name", false, &bindRow<&Recorder::setName>},
        {"Count", true, &bindRow<&Recorder::setCount>},
    };
};
template <>
struct BindingDescription<NumberOnly> {
    // N is not mandatory, so an absent N is counted as missing instead of throwing.
    static constexpr FieldRow<NumberOnly> rows[] = {
        {"N", false, &bindRow<&NumberOnly::setNumber>},
    };
};
}  // namespace oskaval

TEST(FieldBindingTest, JoinPath)
{
    EXPECT_EQ(joinPath("", "ApplicationId"), "ApplicationId");
    EXPECT_EQ(joinPath("Outer", "Inner"), "Outer\\Inner");
    // The separator is added even when the prefix already ends in one, so the two backslashes stay
    // doubled.
    EXPECT_EQ(joinPath("Outer\\", "Inner"), "Outer\\\\Inner");
}

TEST(FieldBindingTest, BindingAnOfferingMakesExactlyTheseToolCalls)
{
    struct Case {
        std::string prefix;
        std::string lead;
    };
    // An empty prefix must add no leading separator, which is why lead is spelled out beside
    // prefix.
    for (const Case& c : {Case{"", ""}, Case{"Wrapper\\Item", "Wrapper\\Item\\"}}) {
        SCOPED_TRACE(c.prefix);
        ToolScript script;
        script.values[c.lead + "ApplicationId\\__nonevalue"] = "6f9619ff-8b86-d011-b42d-00c04fc964ff";
        // Leading zeros are read as decimal: 00012 gives 12, not octal 10.
        script.values[c.lead + "VersionNumber"] = "00012";
        ToolFactoryScope factory(script);
        ServiceOfferingEntity entity;
        EXPECT_TRUE(deserializeEntity("<doc/>", entity, boost::any(0), c.prefix));
        // The whole log is compared, so an extra read fails too. The closing delete shows that the
        // tool is gone before deserializeEntity returns.
        EXPECT_EQ(script.calls, (std::vector<std::string>{"factory", "value:" + c.lead + "ApplicationId\\__nonevalue",
                                                          "value:" + c.lead + "VersionNumber", "delete"}));
        EXPECT_EQ(entity.getApplicationID().getValue(), "6f9619ff-8b86-d011-b42d-00c04fc964ff");
        EXPECT_EQ(entity.getVersionNumber(), 12u);
    }
}

TEST(FieldBindingTest, AbsentOrInvalidValuesStillReachTheSetters)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> values;
        const char* id;
        unsigned version;
    };
    const Case cases[] = {
        {"nothing present", {}, "", 0},
        {"version not a number", {{"VersionNumber", "x"}}, "", 0},
        {"id only", {{"ApplicationId\\__nonevalue", "abc"}}, "abc", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolScript script;
        script.values = c.values;
        ToolFactoryScope factory(script);
        ServiceOfferingEntity entity;
        // Both fields start with values no case expects, so an empty identifier or a 0 proves that
        // the setter ran.
        entity.setApplicationID(UUId("before"));
        entity.setVersionNumber(77);
        EXPECT_TRUE(deserializeEntity("", entity, boost::any(0), ""));
        EXPECT_EQ(entity.getApplicationID().getValue(), c.id);
        EXPECT_EQ(entity.getVersionNumber(), c.version);
    }
}

TEST(FieldBindingTest, ToolFailureEscapesAfterEarlierSettersAndDeletesTheTool)
{
    ToolScript script;
    script.values["ApplicationId\\__nonevalue"] = "first";
    script.throwOnPath = "VersionNumber";
    ToolFactoryScope factory(script);
    ServiceOfferingEntity entity;
    entity.setVersionNumber(77);
    EXPECT_THROW(deserializeEntity("", entity, boost::any(0), ""), std::runtime_error);
    // The identifier's setter ran before the version was read; the version's never did.
    EXPECT_EQ(entity.getApplicationID().getValue(), "first");
    EXPECT_EQ(entity.getVersionNumber(), 77u);
    EXPECT_EQ(std::count(script.calls.begin(), script.calls.end(), "delete"), 1);
}

TEST(FieldBindingTest, FactoryFailureEscapesWithNoToolToDelete)
{
    ToolScript script;
    ToolFactoryScope factory(script, /*factoryThrows=*/true);
    ServiceOfferingEntity entity;
    EXPECT_THROW(deserializeEntity("", entity, boost::any(0), ""), std::runtime_error);
    // The creation attempt is logged before the throw, and no delete follows because no tool was
    // handed over.
    EXPECT_EQ(script.calls, std::vector<std::string>{"factory"});
    EXPECT_EQ(entity.getVersionNumber(), 0u);
}

TEST(FieldBindingTest, WalkCallsEachSetterOnceInTableOrder)
{
    ToolScript script;
    // The map sorts P\Count before P\Name, so the order expected below can only come from the row
    // table.
    script.values = {{"P\\Name", "n"}, {"P\\Count", "3"}};
    ToolFactoryScope factory(script);
    oskaval::XMLDocumentReader reader(false, "", "root", boost::any(0));
    Recorder recorder;
    EXPECT_TRUE(oskaval::bindFields(reader, recorder, "P"));
    EXPECT_EQ(recorder.received, (std::vector<std::string>{"name=n", "count=3"}));
}

TEST(FieldBindingTest, AbsentMandatoryElementThrowsItsPath)
{
    ToolScript script;
    script.values = {{"Name", "n"}};
    ToolFactoryScope factory(script);
    oskaval::XMLDocumentReader reader(false, "", "root", boost::any(0));
    Recorder recorder;
    try {
        oskaval::bindFields(reader, recorder, "");
        FAIL() << "no exception";
    } catch (const oskaval::mandatory_element_not_found_exception& e) {
        EXPECT_STREQ(e.what(), "Count");
    }
    // The row before it was bound; the mandatory row's value was never read.
    EXPECT_EQ(recorder.received, std::vector<std::string>{"name=n"});
}

TEST(FieldBindingTest, NestedReadCountsAnElementWhoseFieldsAllFailed)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> values;
        bool result;
        int found, missing, invalid;
    };
    // Traced for the second case: N is present but "x" is no number, giving found 1 and invalid 1;
    // Outer itself has a value, which raises found to 2. Without that value, as in the third case,
    // found stays 1. An absent N adds only to missing, even though Outer is there.
    const Case cases[] = {
        {"field reads", {{"Outer", ""}, {"Outer\\N", "4"}}, true, 1, 0, 0},
        {"field invalid, element present", {{"Outer", ""}, {"Outer\\N", "x"}}, false, 2, 0, 1},
        {"field invalid, element not a value", {{"Outer\\N", "x"}}, false, 1, 0, 1},
        {"field absent", {{"Outer", ""}}, false, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolScript script;
        script.values = c.values;
        ToolFactoryScope factory(script);
        // A new reader for each case starts the three counters at zero.
        oskaval::XMLDocumentReader reader(false, "", "root", boost::any(0));
        NumberOnly nested;
        EXPECT_EQ(reader.readNested("Outer", nested), c.result);
        EXPECT_EQ(reader.foundCount(), c.found);
        EXPECT_EQ(reader.missingCount(), c.missing);
        EXPECT_EQ(reader.invalidCount(), c.invalid);
    }
}
