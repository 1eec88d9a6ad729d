/*
 * Turns known good offering documents into near misses by random edits. next() takes the base
 * texts in rotation and edits a copy, asking pickByte() for the bytes it inserts or substitutes.
 * Both draw from the one generator, so adding, dropping or reordering a draw changes the variants
 * that follow.
 */
#include "DocumentVariants.h"

#include "OfferingText.h"

namespace {

const std::string kId = "6f9619ff-8b86-d011-b42d-00c04fc964ff";

std::string body(const std::string& id, const std::string& version) { return offeringBody(id, version); }

}  // namespace

std::vector<std::string> validDocuments()
{
    return {
        "<?xml version=\"1.0\"?>\n" + body(kId, "3") + "\n",
        withCrLf("<?xml version=\"1\"?>\n<!-- - -->\n" + body("D7E3B29A-5F1C-4A86-B04E-93C8A1F26D5B", "00015")),
        "<serviceOffering><ApplicationId>" + kId + "</ApplicationId><VersionNumber>0</VersionNumber></serviceOffering>",
        "\n\n<? xml version=\"1.0.1\" ?>\t" + body(kId, "99999") + std::string(1, '\0') + "tail",
    };
}

// A byte with a part in the shape, or one of the document's own.
char DocumentVariants::pickByte(const std::string& document)
{
    static const std::string interesting = std::string("<>/?-\".=_ \t\r\n\f\vaZx09") + '\0' + "\xEF\x80";
    // Deletions can leave the document empty; the list must serve then, as the modulo below would
    // divide by zero.
    if (m_random() % 3 == 0 || document.empty())
        return interesting[m_random() % interesting.size()];
    return document[m_random() % document.size()];
}

std::string DocumentVariants::next()
{
    std::string document = m_documents[m_count++ % m_documents.size()];
    const std::uint32_t edits = 1 + m_random() % 3;
    for (std::uint32_t e = 0; e < edits; ++e) {
        // The place may equal the size: an insert then appends and a deletion removes nothing,
        // while the other two edits need a byte there and are skipped.
        const std::size_t at = m_random() % (document.size() + 1);
        switch (m_random() % 4) {
        case 0:  // delete one to three bytes
            document.erase(std::min(at, document.size()), 1 + m_random() % 3);
            break;
        case 1:  // insert
            document.insert(at, 1, pickByte(document));
            break;
        case 2:  // substitute
            if (at < document.size())
                document[at] = pickByte(document);
            break;
        default:  // repeat a short slice
            if (at < document.size())
                document.insert(at, document.substr(at, 1 + m_random() % 20));
            break;
        }
    }
    return document;
}
