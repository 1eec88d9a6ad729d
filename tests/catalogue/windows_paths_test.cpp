// The catalogue on Windows paths: an update folder configured with
// backslashes, forward slashes, a lower-case drive letter or a trailing
// backslash; folder and file names outside ASCII, in and beyond the process's
// ANSI code page, also double-byte code pages whose characters may end in a
// backslash byte; a document that another process holds locked; the hidden
// attribute.
//
// The configured value is narrow text in the ANSI code page (what
// QFile::encodeName gives on Windows); the walk lists paths with "/".
#include "LogCapture.h"
#include "OfferingText.h"
#include "TempFolder.h"

#include "catalogue/CatalogueFiles.h"

#include <ConfigurationManager.h>
#include <Oskaval.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <windows.h>

#include <algorithm>
#include <list>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string kA = "aaaaaaaa-1111-4111-8111-111111111111";
const std::string kB = "bbbbbbbb-2222-4222-8222-222222222222";

void configureVarPath(const std::string& value)
{
    ConfigurationManager::getDefaultInstance(ConfigurationManager::DEFAULT_SCOPE)
        ->setValue("Directories/VarPath", value);
}

std::string ansi(const QString& text) { return QFile::encodeName(text).toStdString(); }

// Writes `contents` to `path`, a name that may lie outside the code page.
void writeWide(const QString& path, const std::string& contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(contents.data(), static_cast<qint64>(contents.size()));
}

std::set<std::string> listedIds()
{
    std::set<std::string> ids;
    for (const ServiceOfferingEntity& offering : Oskaval().getServiceOfferings())
        ids.insert(offering.getApplicationID().getValue());
    return ids;
}

}  // namespace

TEST(WindowsPathsTest, AnyUsualSpellingOfTheFolderFindsTheDocuments)
{
    UpdateFolder folder({{kA + ".xml", offeringDocument(kA, 1)}, {"sub\\" + kB + ".xml", offeringDocument(kB, 2)}});
    const QString root = QFile::decodeName(folder.varPath().c_str());
    const QString backslashed = QDir::toNativeSeparators(root);
    QString lowerDrive = backslashed;
    lowerDrive[0] = lowerDrive[0].toLower();
    ASSERT_EQ(backslashed.mid(1, 2), QStringLiteral(":\\")) << "not a drive letter path: " << ansi(backslashed);

    const std::vector<QString> spellings = {backslashed, QDir::fromNativeSeparators(root), lowerDrive,
                                            backslashed + "\\"};
    for (const QString& spelling : spellings) {
        SCOPED_TRACE(ansi(spelling));
        configureVarPath(ansi(spelling));
        LogCapture log;
        EXPECT_EQ(listedIds(), (std::set<std::string>{kA, kB}));
        ServiceOfferingEntity entity;
        EXPECT_EQ(Oskaval().getServiceOfferingEntity(UUId(kB), entity), Oskaval::SUCCESS);
        EXPECT_EQ(entity.getVersionNumber(), 2u);
        EXPECT_TRUE(log.lines().empty());
    }
}

// "é" lies in every Western code page; the folder is configured in it.
TEST(WindowsPathsTest, NonAsciiFolderAndFileNamesInTheCodePage)
{
    TempFolder root;
    const QString var = QFile::decodeName(root.path().c_str()) + QString::fromUtf8("/Donn\xC3\xA9"
                                                                                   "es");
    if (QFile::decodeName(QFile::encodeName(var)) != var)
        GTEST_SKIP() << "the process's code page has no \"\xC3\xA9\"";
    writeWide(var + "/updateinfo/caf\xC3\xA9/" + QString::fromStdString(kA) + "-r\xC3\xA9sum\xC3\xA9.xml",
              offeringDocument(kA, 3));
    configureVarPath(ansi(var));

    LogCapture log;
    EXPECT_EQ(listedIds(), std::set<std::string>{kA});
    ServiceOfferingEntity entity;
    EXPECT_EQ(Oskaval().getServiceOfferingEntity(UUId(kA), entity), Oskaval::SUCCESS);
    EXPECT_TRUE(log.lines().empty());
}

// A name beyond the code page is found and loaded (Qt walks and opens with
// the wide API), but its narrow spelling, in a log line, is lossy.
TEST(WindowsPathsTest, NamesBeyondTheCodePageLoadAndLogLossily)
{
    UpdateFolder folder;
    const QString update = QFile::decodeName(folder.updatePath().c_str());
    const QString cyrillic = QString::fromUtf8("\xD0\xB6\xD1\x83\xD1\x80\xD0\xBD\xD0\xB0\xD0\xBB");
    if (QFile::decodeName(QFile::encodeName(cyrillic)) == cyrillic)
        GTEST_SKIP() << "the process's code page holds Cyrillic";
    writeWide(update + "/" + cyrillic + "/" + QString::fromStdString(kA) + ".xml", offeringDocument(kA, 4));
    const QString locked = update + "/" + cyrillic + "/" + QString::fromStdString(kB) + ".xml";
    writeWide(locked, offeringDocument(kB, 5));

    // Another process's handle without sharing: the catalogue cannot open it.
    HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t*>(locked.utf16()), GENERIC_READ, 0, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    LogCapture log;
    EXPECT_EQ(listedIds(), std::set<std::string>{kA});
    CloseHandle(handle);

    const std::string expected = "Oskaval.cpp[213] -> LIVEUPDATE: The file " +
                                 ansi(QDir::fromNativeSeparators(locked)) + " can't be open";
    EXPECT_EQ(log.lines(), std::vector<std::string>{expected});
    EXPECT_NE(expected.find('?'), std::string::npos) << "the narrow spelling kept every character";
    EXPECT_EQ(listedIds(), (std::set<std::string>{kA, kB})) << "unlocked, the document loads";
}

// In code page 932 KATAKANA LETTER SO and the kanji for "table", in 950 the
// kanji for "allow", end in the byte 0x5C, a backslash in ASCII. In a name
// they are characters like any other: a name that holds one after its
// identifier is found under it, and one that holds one before its identifier
// does not begin with it. CTest runs this test in a Japanese and a
// Traditional Chinese locale too, where it must not skip.
TEST(WindowsPathsTest, DoubleByteCharactersEndingInABackslashByte)
{
    std::vector<QString> characters;
    for (const char* utf8 : {"\xE3\x82\xBD", "\xE8\xA1\xA8", "\xE8\xA8\xB1"}) {
        const QString character = QString::fromUtf8(utf8);
        const QByteArray narrow = QFile::encodeName(character);
        if (QFile::decodeName(narrow) == character && narrow.endsWith('\\'))
            characters.push_back(character);
    }
    if (characters.empty())
        GTEST_SKIP() << "code page " << GetACP() << " spells none of them with a backslash byte";

    UpdateFolder folder;
    const QString update = QFile::decodeName(folder.updatePath().c_str());
    struct Case {
        std::string id;
        QString name;
        Oskaval::Error lookup;
    };
    std::vector<Case> cases;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const std::string after = "aaaaaaaa-1111-4111-8111-00000000000" + std::to_string(i);
        const std::string before = "bbbbbbbb-2222-4222-8222-00000000000" + std::to_string(i);
        cases.push_back({after, QString::fromStdString(after) + characters[i] + ".xml", Oskaval::SUCCESS});
        cases.push_back({before, characters[i] + QString::fromStdString(before) + ".xml", Oskaval::NOT_FOUND});
    }
    for (const Case& c : cases)
        writeWide(update + "/" + c.name, offeringDocument(c.id, 7));

    LogCapture log;
    EXPECT_EQ(listedIds().size(), cases.size()) << "every document is listed";
    for (const Case& c : cases) {
        SCOPED_TRACE(ansi(c.name));
        ServiceOfferingEntity entity;
        EXPECT_EQ(Oskaval().getServiceOfferingEntity(UUId(c.id), entity), c.lookup);
    }
}

// On Windows the hidden attribute hides a file or a folder, whatever its
// name: the walk leaves them out, and the walk's rule, asked about one file
// where it lies, says the same.
TEST(WindowsPathsTest, TheHiddenAttributeHidesFromTheWalkAndItsRule)
{
    UpdateFolder folder;
    const std::string shown = folder.add("shown/" + kA + ".xml", offeringDocument(kA, 1));
    const std::string hiddenFile = folder.add("shown/" + kB + ".xml", offeringDocument(kB, 2));
    const std::string inHiddenFolder = folder.add("attic/" + kB + ".xml", offeringDocument(kB, 3));
    const auto hide = [](const std::string& path) {
        const std::wstring name = QFile::decodeName(path.c_str()).toStdWString();
        return SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_HIDDEN) &&
               (GetFileAttributesW(name.c_str()) & FILE_ATTRIBUTE_HIDDEN) != 0;
    };
    if (!hide(hiddenFile) || !hide(folder.updatePath() + "/attic"))
        GTEST_SKIP() << "this file system keeps no hidden attribute";

    const std::list<QString> listed = oskaval::listDocumentFiles(QFile::decodeName(folder.updatePath().c_str()));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed.front().toStdString(), asListed(shown));
    const oskaval::WalkRule rule;
    const struct {
        std::string path;
        bool taken;
    } cases[] = {{shown, true}, {hiddenFile, false}, {inHiddenFolder, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(rule.takesWhereItLies(QFile::decodeName(c.path.c_str())), c.taken);
    }
}
