// Only the binding of a document is guarded. A failure of the configuration
// service, of the log's sink or of the shape check leaves the query and
// reaches the host; a failure inside the binding only leaves the document out.
#include "LargeAllocationFault.h"
#include "OfferingText.h"
#include "OskavalTestPeer.h"
#include "RecordingTool.h"
#include "ServiceFaults.h"
#include "TempFolder.h"

#include <ConfigurationManager.h>
#include <IXMLTool.h>
#include <Logger.h>
#include <SuiteProbe.h>

#include <gtest/gtest.h>

#include <QFile>

#include <cstdio>
#include <functional>
#include <new>
#include <stdexcept>

namespace {

const std::string kA = "aaaaaaaa-1111-4111-8111-111111111111";
const std::string kB = "bbbbbbbb-2222-4222-8222-222222222222";

// Makes every logged line throw while it lives.
class ThrowingSink {
public:
    ThrowingSink()
    {
        Logger::getDefaultInstance()->setSink([](const std::string& line) { throw std::runtime_error(line); });
    }
    ~ThrowingSink() { Logger::getDefaultInstance()->setSink({}); }
};

// The message of the exception that leaves `query`;
// "no exception" when none does.
std::string exceptionText(const std::function<void()>& query)
{
    try {
        query();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no exception";
}

class UnguardedFailuresTest : public testing::Test {
protected:
    std::function<void()> listing()
    {
        return [this] { m_manager.getServiceOfferings(); };
    }
    std::function<void()> lookup(const std::string& id)
    {
        return [this, id] {
            ServiceOfferingEntity entity;
            m_manager.getServiceOfferingEntity(UUId(id), entity);
        };
    }

    // The walk of the update folder, as the queries see it.
    std::vector<std::string> walk(const UpdateFolder& folder)
    {
        std::vector<std::string> out;
        for (const QString& file :
             OskavalTestPeer::readDirectoryFileNames(m_manager, folder.updatePath() + "/", "*.xml"))
            out.push_back(QFile::encodeName(file).toStdString());
        return out;
    }

    Oskaval m_manager;
};

}  // namespace

TEST_F(UnguardedFailuresTest, ConfigurationFailureReachesTheHost)
{
    UpdateFolder folder({{kA + ".xml", offeringDocument(kA, 1)}});
    suite_probe::setConfigurationFault([] { throw std::runtime_error("configuration fails"); });
    EXPECT_EQ(exceptionText(listing()), "configuration fails");
    EXPECT_EQ(exceptionText(lookup(kA)), "configuration fails");
    suite_probe::setConfigurationFault(nullptr);
    EXPECT_EQ(exceptionText(listing()), "no exception");
}

TEST_F(UnguardedFailuresTest, LogSinkFailureReachesTheHost)
{
    const std::string line103 = "Oskaval.cpp[103] -> LIVEUPDATE: Error retrieving UpdatePath";
    const std::string line131 =
        "Oskaval.cpp[131] -> LIVEUPDATE: The file update file does not exist or it is corrupted";
    ThrowingSink sink;
    {
        suite_probe::removeConfigurationValue("Directories/VarPath");
        EXPECT_EQ(exceptionText(listing()), line103);
        EXPECT_EQ(exceptionText(lookup(kA)), line103);
    }
    {
        UpdateFolder folder({{kA + ".xml", offeringDocument(kA, 1)}});
        EXPECT_EQ(exceptionText(lookup(kB)), line131);
        EXPECT_EQ(exceptionText(lookup(kA)), "no exception");
    }
    {
        // While the first document in walk order is bound, the second one is
        // removed: opening it fails and logs line 213. The lookup's binding
        // then fails too, so the search goes on to the removed file.
        UpdateFolder folder(
            {{"1/" + kA + ".xml", offeringDocument(kA, 1)}, {"2/" + kA + ".xml", offeringDocument(kA, 2)}});
        const std::vector<std::string> order = walk(folder);
        ASSERT_EQ(order.size(), 2u);
        const std::string line213 = "Oskaval.cpp[213] -> LIVEUPDATE: The file " + order[1] + " can't be open";
        for (const auto& query : {listing(), lookup(kA)}) {
            folder.add(order[1].substr(folder.updatePath().size() + 1), offeringDocument(kA, 2));
            suite_probe::setToolFactory([&](const std::string&, const boost::any&) -> IXMLTool* {
                std::remove(order[1].c_str());
                throw std::runtime_error("binding fails");
            });
            EXPECT_EQ(exceptionText(query), line213);
            suite_probe::setToolFactory(nullptr);
        }
    }
}

// A document of some megabytes: the first allocation of its size holds the
// text as read, the second the copy that the shape check takes. Refusing the
// second fails the shape check, and the failure reaches the host; with both
// allowed, the document loads.
TEST_F(UnguardedFailuresTest, ShapeCheckFailureReachesTheHost)
{
#ifdef _WIN32
    GTEST_SKIP() << "a replaced operator new serves only its own module on Windows: the strings' "
                    "allocations are made inside the C++ runtime's DLL";
#endif
    const std::size_t kLarge = 1024 * 1024;
    UpdateFolder folder({{kA + ".xml", offeringDocument(kA, 1) + std::string(2 * kLarge, '\n')}});
    for (const auto& query : {listing(), lookup(kA)}) {
        LargeAllocationFault fault(kLarge, 1);
        EXPECT_THROW(query(), std::bad_alloc);
        EXPECT_EQ(fault.refused(), 1);
    }
    LargeAllocationFault fault(kLarge, 2);
    EXPECT_EQ(m_manager.getServiceOfferings().size(), 1u);
    EXPECT_EQ(fault.refused(), 0);
}

// The contrast: the same failure inside the binding leaves the document out.
TEST_F(UnguardedFailuresTest, BindingFailureOnlyLeavesTheDocumentOut)
{
    UpdateFolder folder({{kA + ".xml", offeringDocument(kA, 1)}, {kB + ".xml", offeringDocument(kB, 2)}});
    ToolScript script;
    script.values = {{"ApplicationId\\__nonevalue", kB}, {"VersionNumber", "2"}};
    suite_probe::setToolFactory([&script](const std::string& document, const boost::any&) -> IXMLTool* {
        if (document.find(kA) != std::string::npos)
            throw std::bad_alloc();
        return new RecordingTool(script);
    });
    std::list<ServiceOfferingEntity> offerings;
    EXPECT_NO_THROW(offerings = m_manager.getServiceOfferings());
    suite_probe::setToolFactory(nullptr);
    ASSERT_EQ(offerings.size(), 1u);
    EXPECT_EQ(offerings.front().getApplicationID().getValue(), kB);
}
