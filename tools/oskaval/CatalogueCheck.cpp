/*
 * Gets a verdict on one document by letting the library list a folder that holds just a copy of
 * it. The constructor makes the folder; each check() reads the document, writes the copy, points
 * the process-wide configuration at the folder, lists under a HeldLog and removes the copy. The
 * listing decides first, then the held lines, and last an explanation drawn from the bytes already
 * read.
 */
#include "CatalogueCheck.h"

#include <ConfigurationManager.h>
#include <Logger.h>
#include <Oskaval.h>

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace oskaval::tool {
namespace {

const char kVarPathKey[] = "Directories/VarPath";

ConfigurationManager* configuration()
{
    return ConfigurationManager::getDefaultInstance(ConfigurationManager::DEFAULT_SCOPE);
}

// Holds the logger's lines in `lines` while it lives, then restores the
// logger's standard error output.
class HeldLog {
public:
    explicit HeldLog(std::vector<std::string>& lines)
    {
        // The sink keeps a reference, so the vector must outlive this object; check() declares
        // `lines` before it.
        Logger::getDefaultInstance()->setSink([&lines](const std::string& line) { lines.push_back(line); });
    }
    ~HeldLog() { Logger::getDefaultInstance()->setSink(Logger::Sink()); }
    HeldLog(const HeldLog&) = delete;
    HeldLog& operator=(const HeldLog&) = delete;
};

}  // namespace

CatalogueCheck::CatalogueCheck()
{
    // Validity is tested first: an invalid temporary folder has an empty path, and QDir would then
    // take the current directory.
    if (!m_varFolder.isValid() || !QDir(m_varFolder.path()).mkdir(QStringLiteral("updateinfo")))
        throw std::runtime_error("cannot make a temporary folder for the catalogue");
}

CatalogueCheck::~CatalogueCheck() { configuration()->removeValue(kVarPathKey); }

DocumentVerdict CatalogueCheck::check(const QString& file)
{
    std::string reason;
    const std::optional<DocumentText> document = readDocument(file, reason);
    if (!document)
        return unreadable(file, reason);

    const QString copyPath = m_varFolder.path() + QStringLiteral("/updateinfo/document.xml");
    {
        // The inner block closes the file, which flushes the bytes before the catalogue reads
        // them. Truncate replaces a copy left behind when an earlier listing threw.
        QFile copy(copyPath);
        const std::string& bytes = document->bytes();
        if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            copy.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
            throw std::runtime_error("cannot write the temporary copy " + copyPath.toStdString() + ": " +
                                     copy.errorString().toStdString());
    }

    configuration()->setValue(kVarPathKey, QFile::encodeName(m_varFolder.path()).toStdString());
    std::vector<std::string> lines;
    std::list<ServiceOfferingEntity> offerings;
    {
        // Leaving this block resets the sink, even when the listing throws.
        const HeldLog held(lines);
        offerings = Singleton<Oskaval>::instance()->getServiceOfferings();
    }
    QFile::remove(copyPath);

    const std::string copyName = QFile::encodeName(copyPath).toStdString();
    bool copyUnopened = false;
    for (const std::string& line : lines) {
        // Lines are matched by the copy's full path, in the same encoding as the configured
        // folder.
        if (line.find(copyName) != std::string::npos)
            copyUnopened = true;
        else
            m_heldLines.push_back(line);
    }

    if (!offerings.empty()) {
        DocumentVerdict verdict;
        verdict.file = file;
        verdict.result = Oskaval::SUCCESS;
        verdict.applicationId = offerings.front().getApplicationID().getValue();
        verdict.versionNumber = offerings.front().getVersionNumber();
        return verdict;
    }
    if (copyUnopened)
        return unreadable(file, "the catalogue could not open its copy of it");
    return explainRejection(file, *document);
}

}  // namespace oskaval::tool
