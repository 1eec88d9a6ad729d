// OfferingPrinting.h - an offering as list and show print it: a row of an
// aligned table, or a JSON object {"applicationId", "versionNumber"}.
//
// Identifiers are rendered through escapedText() in text and jsonText() in
// JSON (Escaping.h). Threads: one thread writes (OfferingsJson); the
// functions that only build text may run on any thread.
#pragma once

#include <ServiceOfferingEntity.h>

#include <QJsonObject>

#include <cstddef>
#include <list>
#include <string>

namespace oskaval::tool {

// Returns the table of the records, header included (only the header when
// there are none); identifiers escaped.
std::string offeringTable(const std::list<ServiceOfferingEntity>& offerings);

// Returns the JSON object of one record, ending with a line end.
std::string offeringJson(const ServiceOfferingEntity& offering);

// Writes the JSON array of records to standard output as they come, in
// pieces of about 64 KiB, so that a listing holds no record, and no copy of
// the output, for its JSON: the text that QJsonDocument gives the whole
// array, indented, ending with a line end.
class OfferingsJson {
public:
    // Writes nothing yet.
    OfferingsJson() = default;
    OfferingsJson(const OfferingsJson&) = delete;
    OfferingsJson& operator=(const OfferingsJson&) = delete;

    // Adds `offering` to the array. Throws OutputError.
    void add(const ServiceOfferingEntity& offering);

    // Ends the array and writes what is left. Throws OutputError.
    void finish();

private:
    std::string m_pending;
    bool m_any = false;
};

// Puts the record's values into `object` as "applicationId" and
// "versionNumber", as every JSON output of oskaval names them. Throws
// std::bad_alloc.
void insertOffering(QJsonObject& object, const std::string& applicationId, unsigned int versionNumber);

// Returns the columns `text` (UTF-8) takes on a terminal: one per character.
// Throws nothing.
std::size_t displayWidth(const std::string& text);

}  // namespace oskaval::tool
