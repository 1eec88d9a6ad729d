// JSON text a bit at a time, as QJsonDocument writes the whole.
#include "JsonPieces.h"

#include "Escaping.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace oskaval::tool {

std::string jsonStringContents(const std::string& text)
{
    // The array ["..."] without its brackets and quotes.
    const QByteArray array = QJsonDocument(QJsonArray{jsonText(text)}).toJson(QJsonDocument::Compact);
    return array.mid(2, array.size() - 4).toStdString();
}

std::string arrayElement(const QJsonObject& object)
{
    const std::string alone = QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString();
    std::string element;
    std::size_t start = 0;
    while (start < alone.size()) {
        const std::size_t end = alone.find('\n', start);
        const std::size_t stop = end == std::string::npos ? alone.size() : end;
        if (!element.empty())
            element += "\n";
        element += "    " + alone.substr(start, stop - start);
        start = stop + 1;
    }
    return element;
}

}  // namespace oskaval::tool
