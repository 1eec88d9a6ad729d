// The manager: the update folder, the loading of one document and the two
// queries. Every error line the catalogue logs is composed in this file, so
// each one is headed "Oskaval.cpp".
#include <Oskaval.h>

#include "ErrorLine.h"
#include "binding/OfferingBinding.h"

#include <ConfigurationManager.h>
#include <Logger.h>

#include <QByteArray>
#include <QFile>

#include <boost/any.hpp>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

const char kVarPathKey[] = "Directories/VarPath";
const char kUpdateFolder[] = "updateinfo/";
const char kDocumentPattern[] = "*.xml";
const std::size_t kIdentifierLength = 36;

// Read only, in text mode (every CR is dropped, so CR LF line ends reach the
// text as LF), and unbuffered: readAll() then reads the file's size straight
// into its array with one read, where the device's buffer would take a copy
// and a second read. The text is the same either way.
const QIODevice::OpenMode kDocumentOpenMode = QIODevice::ReadOnly | QIODevice::Text | QIODevice::Unbuffered;

// The document text: the bytes read, up to the first NUL byte.
std::string documentText(const QByteArray& content)
{
    const char* data = content.constData();
    return std::string(data, strnlen(data, static_cast<std::size_t>(content.size())));
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// The file name as the system spells it, for a log line or an identifier.
std::string narrowPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

}  // namespace

Oskaval::Oskaval() : m_logger(Logger::getDefaultInstance()) {}

Oskaval::~Oskaval() {}

Oskaval::Error Oskaval::getUpdatePath(std::string& path)
{
    const ConfigurationManager::Scope scope = ConfigurationManager::DEFAULT_SCOPE;
    ConfigurationManager* configuration = ConfigurationManager::getDefaultInstance(scope);
    if (configuration->getValue(kVarPathKey, path) == 0) {
        path += "/";
        path += kUpdateFolder;
        return SUCCESS;
    }
    m_logger->logError(OSKAVAL_ERROR_LINE(103, "LIVEUPDATE: Error retrieving UpdatePath"));
    return UPDATE_PATH_ERROR;
}

Oskaval::Error Oskaval::createServiceOfferingEntity(const QString& path, ServiceOfferingEntity& entity)
{
    std::string text;
    {
        QFile file(path);
        if (!file.open(kDocumentOpenMode)) {
            m_logger->logError(OSKAVAL_ERROR_LINE(
                213, "LIVEUPDATE: The file " + narrowPath(path) + " can't be open"));
            return LOAD_FAILED;
        }
        text = documentText(file.readAll());
        file.close();
    }

    if (!isValid(text))
        return INVALID_CONTENT;

    try {
        const boost::any options(0);
        const std::string prefix;
        return oskaval::deserializeEntity(text, entity, options, prefix) ? SUCCESS : LOAD_FAILED;
    } catch (...) {
        return LOAD_FAILED;
    }
}

std::list<ServiceOfferingEntity> Oskaval::getServiceOfferings()
{
    std::list<ServiceOfferingEntity> offerings;
    std::string path;
    if (getUpdatePath(path) != SUCCESS)
        return offerings;

    std::list<QString> files = readDirectoryFileNames(path, kDocumentPattern);
    while (!files.empty()) {
        const QString file = files.front();
        ServiceOfferingEntity entity;
        files.pop_front();
        if (createServiceOfferingEntity(file, entity) == SUCCESS)
            offerings.push_back(entity);
    }
    return offerings;
}

Oskaval::Error Oskaval::getServiceOfferingEntity(const UUId& id, ServiceOfferingEntity& entity)
{
    std::string path;
    if (getUpdatePath(path) != SUCCESS)
        return UPDATE_PATH_ERROR;

    const std::list<QString> files = readDirectoryFileNames(path, kDocumentPattern);
    // The name's first 36 bytes go straight from the encoded path into one
    // identifier that every path reuses: one allocation per path, the
    // encoding, where copies of the whole path would take three more.
    std::string name;
    UUId candidate;
    for (const QString& file : files) {
        const QByteArray narrow = QFile::encodeName(file);
        const std::string_view view(narrow.constData(), static_cast<std::size_t>(narrow.size()));
        // The name starts after the last slash or backslash; a path without
        // either is its own name. (A reverse find_if: string_view's
        // find_last_of over a two-character set measured some 8% slower here.)
        const auto separator = std::find_if(view.rbegin(), view.rend(), isSeparator);
        name.assign(view.substr(static_cast<std::size_t>(view.rend() - separator), kIdentifierLength));
        candidate.setValue(name);
        if (id == candidate && createServiceOfferingEntity(file, entity) == SUCCESS)
            return SUCCESS;
    }
    m_logger->logError(
        OSKAVAL_ERROR_LINE(131, "LIVEUPDATE: The file update file does not exist or it is corrupted"));
    return NOT_FOUND;
}
