// OfferingOutput.h - offering records as a table or as JSON.
//
// Text: an aligned table with the columns APPLICATION ID and VERSION, one row
// per record in the given order, control characters in an identifier written
// escaped as the suite's logger writes them. JSON: objects
// {"applicationId": "...", "versionNumber": N} (the identifier's bytes read as
// UTF-8), built with QJsonDocument.
//
// Threads: pure functions; any thread.
#pragma once

#include <ServiceOfferingEntity.h>

#include <QJsonObject>

#include <cstddef>
#include <list>
#include <string>

namespace oskaval::tool {

// Returns the width of UTF-8 `text` in columns: one per character
// (continuation bytes take none).
std::size_t displayWidth(const std::string& text);

// Inserts "applicationId" (the bytes read as UTF-8) and "versionNumber" into
// `object`. Returns nothing.
void insertOffering(QJsonObject& object, const std::string& applicationId, unsigned int versionNumber);

// Returns the table, header included (only the header for no records).
std::string offeringTable(const std::list<ServiceOfferingEntity>& offerings);

// Returns the JSON array of the records, ending with a line end.
std::string offeringsJson(const std::list<ServiceOfferingEntity>& offerings);

// Returns the JSON object of one record, ending with a line end.
std::string offeringJson(const ServiceOfferingEntity& offering);

}  // namespace oskaval::tool
