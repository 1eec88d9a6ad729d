// Offerings as a table and as JSON.
#include "OfferingPrinting.h"

#include "Escaping.h"
#include "JsonPieces.h"
#include "Output.h"

#include <QJsonDocument>

#include <algorithm>

namespace oskaval::tool {
namespace {

const char kIdHeader[] = "APPLICATION ID";
const char kVersionHeader[] = "VERSION";

// Pads by columns, not bytes; a text wider than `to` comes back whole, and the test keeps the
// unsigned difference from wrapping.
std::string padded(const std::string& text, std::size_t to, bool right)
{
    const std::size_t width = displayWidth(text);
    const std::string fill(to > width ? to - width : 0, ' ');
    return right ? fill + text : text + fill;
}

QJsonObject offeringObject(const ServiceOfferingEntity& offering)
{
    QJsonObject object;
    insertOffering(object, offering.getApplicationID().getValue(), offering.getVersionNumber());
    return object;
}

}  // namespace

std::size_t displayWidth(const std::string& text)
{
    // Continuation bytes have the form 10xxxxxx, so "é" (C3 A9) counts once.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void insertOffering(QJsonObject& object, const std::string& applicationId, unsigned int versionNumber)
{
    object.insert(QStringLiteral("applicationId"), jsonText(applicationId));
    // qint64 holds every unsigned int, while int would turn 3000000000 negative.
    object.insert(QStringLiteral("versionNumber"), static_cast<qint64>(versionNumber));
}

std::string offeringTable(const std::list<ServiceOfferingEntity>& offerings)
{
    // The widths start at the headers' 14 and 7 columns and grow in a first pass over the records.
    // Identifiers are measured escaped, as they are printed, since escaping can change their
    // length.
    std::size_t idWidth = displayWidth(kIdHeader);
    std::size_t versionWidth = displayWidth(kVersionHeader);
    for (const ServiceOfferingEntity& offering : offerings) {
        idWidth = std::max(idWidth, displayWidth(escapedText(offering.getApplicationID().getValue())));
        versionWidth = std::max(versionWidth, std::to_string(offering.getVersionNumber()).size());
    }
    std::string table = padded(kIdHeader, idWidth, false) + "  " + padded(kVersionHeader, versionWidth, true) + "\n";
    for (const ServiceOfferingEntity& offering : offerings)
        table += padded(escapedText(offering.getApplicationID().getValue()), idWidth, false) + "  " +
                 padded(std::to_string(offering.getVersionNumber()), versionWidth, true) + "\n";
    return table;
}

std::string offeringJson(const ServiceOfferingEntity& offering)
{
    return QJsonDocument(offeringObject(offering)).toJson(QJsonDocument::Indented).toStdString();
}

void OfferingsJson::add(const ServiceOfferingEntity& offering)
{
    // The separator goes before each element, because add() cannot know whether another follows;
    // the first gets the opening bracket instead.
    m_pending += (m_any ? ",\n" : "[\n") + arrayElement(offeringObject(offering));
    m_any = true;
    if (m_pending.size() >= (64u << 10)) {
        writeOut(m_pending);
        m_pending.clear();
    }
}

void OfferingsJson::finish()
{
    // As QJsonDocument writes an array: "[\n]\n" when it is empty.
    writeOut(m_pending + (m_any ? "\n]\n" : "[\n]\n"));
    m_pending.clear();
}

}  // namespace oskaval::tool
