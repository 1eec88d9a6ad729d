// The engine: the reporting walk with the catalogue's judgement of each
// document.
#include "CatalogueWalk.h"

#include <utility>

namespace oskaval {

EntryFate judgeEntry(WalkEntry entry, ServiceOfferingEntity& record)
{
    EntryFate fate;
    if (entry.fate == Fate::Document) {
        DocumentFile file = readWalkedDocument(entry, DocumentReadMode::Bytes);
        if (file.isRead()) {
            fate.bytes = file.content.toStdString();
            file.content = QByteArray();
            fate.load = loadDocumentBytes(
                QByteArray::fromRawData(fate.bytes.data(), static_cast<int>(fate.bytes.size())), record);
        } else {
            fate.load = unreadDocument(file);
        }
        entry.fate = fate.load.isLoaded() ? Fate::Taken : Fate::Refused;
    }
    fate.entry = std::move(entry);
    return fate;
}

CatalogueWalk::CatalogueWalk(const QString& folder, HiddenFolders hidden)
    : m_walk(folder, QString::fromLatin1(kDocumentPattern), hidden)
{}

CatalogueWalk::CatalogueWalk(const QByteArray& systemFolder, HiddenFolders hidden)
    : m_walk(systemFolder, QString::fromLatin1(kDocumentPattern), hidden)
{}

bool CatalogueWalk::next(EntryFate& fate, ServiceOfferingEntity& record)
{
    WalkEntry entry;
    if (!m_walk.next(entry))
        return false;
    if (entry.fate == Fate::Document)
        record = ServiceOfferingEntity();
    fate = judgeEntry(std::move(entry), record);
    return true;
}

CatalogueLookup::CatalogueLookup(const QString& folder, const UUId& id)
    : m_walk(folder, QString::fromLatin1(kDocumentPattern), HiddenFolders::LEAVE_UNREAD), m_rule(id)
{}

bool CatalogueLookup::next(EntryFate& fate, ServiceOfferingEntity& record)
{
    if (m_winner.found())
        return false;
    for (WalkEntry entry; m_walk.next(entry);) {
        if (entry.isWalkFailure() || (entry.fate == Fate::Document && m_rule.isCandidate(entry.path))) {
            if (entry.fate == Fate::Document)
                record = ServiceOfferingEntity();
            fate = judgeEntry(std::move(entry), record);
            m_winner.judged(fate.fate() == Fate::Taken);
            return true;
        }
    }
    return false;
}

}  // namespace oskaval
