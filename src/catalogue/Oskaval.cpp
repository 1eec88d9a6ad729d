// The manager: the update folder, the loading of one document and the two
// queries. Every error line the catalogue logs is logged from this file,
// whose base name heads each one (ErrorLine.h).
#include <Oskaval.h>

#include "DocumentLoad.h"
#include "DocumentWalk.h"
#include "ErrorLine.h"
#include "ExitGate.h"
#include "Identifier.h"
#include "PathNames.h"
#include "UpdateFolder.h"

#include <Logger.h>

static_assert(oskaval::sameText(oskaval::sourceBaseName(__FILE__), oskaval::kManagerSource),
              "the error lines are headed by the base name of the file that logs them");

Oskaval::Oskaval() : m_logger(Logger::getDefaultInstance()) {}

Oskaval::~Oskaval() {}

Oskaval::Error Oskaval::getUpdatePath(std::string& path)
{
    if (oskaval::lookUpUpdateFolder(path))
        return SUCCESS;
    m_logger->logError(oskaval::updatePathErrorLine());
    return UPDATE_PATH_ERROR;
}

Oskaval::Error Oskaval::createServiceOfferingEntity(const QString& path, ServiceOfferingEntity& entity)
{
    // A file that is no regular file, or too large, or that cannot be read
    // whole, fails like one that cannot be opened.
    // Read, checked and bound under the exit gate (ExitGate.h); the line is
    // logged after it, as a sink is the host's code. Refused, the document is
    // not taken.
    std::string unread;
    Error code;
    {
        const oskaval::ExitGate::Pass step(oskaval::moduleGate(), oskaval::ExitGate::LOAD);
        if (!step.admitted())
            return LOAD_FAILED;
        const oskaval::DocumentLoad load = oskaval::loadDocument(path, entity);
        if (load.isReadFailure())
            unread = oskaval::narrowPathOf(path);
        code = load.code();
    }
    if (!unread.empty())
        m_logger->logError(oskaval::cannotOpenErrorLine(unread));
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
    // The first candidate in walk order that loads wins (Identifier.h). The
    // names up to the next candidate are compared under one pass of the exit
    // gate, not one a name; it is let go before a candidate loads, which may
    // call the host's log sink.
    oskaval::LookupRule lookup(id);
    oskaval::LookupWinner winner;
    for (auto file = files.begin();; ++file) {
        {
            const oskaval::ExitGate::Pass step(oskaval::moduleGate(), oskaval::ExitGate::NAME);
            if (!step.admitted())
                file = files.end();
            while (file != files.end() && !lookup.isCandidate(*file))
                ++file;
        }
        if (file == files.end())
            break;
        if (winner.judged(createServiceOfferingEntity(*file, entity) == SUCCESS))
            return SUCCESS;
    }
    m_logger->logError(oskaval::notFoundErrorLine());
    return NOT_FOUND;
}
