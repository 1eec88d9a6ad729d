// The manager: the update folder, the loading of one document and the two
// queries. Every error line the catalogue logs is composed in this file, so
// each one is headed "Oskaval.cpp".
#include <Oskaval.h>

#include "CatalogueFiles.h"
#include "DocumentLoad.h"
#include "ErrorLine.h"
#include "ExitGate.h"

#include <Logger.h>

Oskaval::Oskaval() : m_logger(Logger::getDefaultInstance()) {}

Oskaval::~Oskaval() {}

Oskaval::Error Oskaval::getUpdatePath(std::string& path)
{
    if (oskaval::lookUpUpdateFolder(path))
        return SUCCESS;
    m_logger->logError(OSKAVAL_ERROR_LINE(103, "LIVEUPDATE: Error retrieving UpdatePath"));
    return UPDATE_PATH_ERROR;
}

Oskaval::Error Oskaval::createServiceOfferingEntity(const QString& path, ServiceOfferingEntity& entity)
{
    // A file that is no regular file, or too large, or that cannot be read
    // whole, fails like one that cannot be opened.
    // Read, checked and bound under the exit gate (ExitGate.h); the line is
    // logged after it, as a sink is the host's code.
    std::string unread;
    Error code;
    {
        const oskaval::ExitGate::Pass step(oskaval::moduleGate(), oskaval::ExitGate::LOAD);
        const oskaval::DocumentLoad load = oskaval::loadDocument(path, entity);
        if (load.step == oskaval::DocumentLoad::READ)
            unread = oskaval::narrowPathOf(path);
        code = load.code;
    }
    if (!unread.empty())
        m_logger->logError(OSKAVAL_ERROR_LINE(213, "LIVEUPDATE: The file " + unread + " can't be open"));
    return code;
}

std::list<ServiceOfferingEntity> Oskaval::getServiceOfferings()
{
    std::list<ServiceOfferingEntity> offerings;
    std::string path;
    if (getUpdatePath(path) != SUCCESS)
        return offerings;

    std::list<QString> files = readDirectoryFileNames(path, oskaval::kDocumentPattern);
    while (!files.empty()) {
        const QString file = files.front();
        // The fresh record is made in its place at the end of the result and
        // taken out again when its document does not load: a record that
        // loads is kept without a copy.
        offerings.emplace_back();
        files.pop_front();
        if (createServiceOfferingEntity(file, offerings.back()) != SUCCESS)
            offerings.pop_back();
    }
    return offerings;
}

Oskaval::Error Oskaval::getServiceOfferingEntity(const UUId& id, ServiceOfferingEntity& entity)
{
    std::string path;
    if (getUpdatePath(path) != SUCCESS)
        return UPDATE_PATH_ERROR;

    const std::list<QString> files = readDirectoryFileNames(path, oskaval::kDocumentPattern);
    // One name and one identifier that every path reuses: the encoding of
    // the name's first characters is the one allocation per path.
    std::string name;
    UUId candidate;
    for (const QString& file : files) {
        {
            const oskaval::ExitGate::Pass step(oskaval::moduleGate(), oskaval::ExitGate::NAME);
            oskaval::identifierTextOf(file, name);
        }
        candidate.setValue(name);
        if (id == candidate && createServiceOfferingEntity(file, entity) == SUCCESS)
            return SUCCESS;
    }
    m_logger->logError(
        OSKAVAL_ERROR_LINE(131, "LIVEUPDATE: The file update file does not exist or it is corrupted"));
    return NOT_FOUND;
}
