// The open buffers and the changes a client makes to them.
#include "Buffers.h"

#include "JsonParts.h"

#include <QUrl>

#include <algorithm>
#include <utility>

namespace oskaval::tool::lsp {

std::optional<QString> fileOfUri(const QString& uri)
{
    // Strict parsing turns a malformed URI into an invalid one instead of repairing it, so it ends
    // as "no file" here.
    const QUrl url(uri, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile())
        return std::nullopt;
    const QString file = url.toLocalFile();
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

QString uriOfFile(const QString& path) { return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded); }

bool applyChange(std::string& text, const QJsonObject& change, PositionEncoding encoding)
{
    const QJsonValue replacement = change.value(QLatin1String("text"));
    if (!replacement.isString())
        return false;
    const std::string bytes = replacement.toString().toStdString();
    const QJsonValue range = change.value(QLatin1String("range"));
    if (!range.isObject()) {
        text = bytes;
        return true;
    }
    // The index is built anew for each change, since a range in a batch counts in the text that
    // the change before it left.
    const LineIndex index(text);
    const std::size_t from = index.offsetOf(positionOf(range.toObject().value(QLatin1String("start"))), encoding);
    // The offsets are unsigned, so an end before the start would make to - from wrap round to a
    // huge length. With from 7 and an end at 3, to becomes 7 and the replacement is inserted at 7.
    const std::size_t to = std::max(from,
                                    index.offsetOf(positionOf(range.toObject().value(QLatin1String("end"))), encoding));
    text.replace(from, to - from, bytes);
    return true;
}

const BufferText& Buffers::open(const QString& uri, std::int64_t version, std::string text, bool sentNotUtf8)
{
    m_open[uri].sentNotUtf8 = sentNotUtf8;
    BufferText& buffer = m_open[uri];
    buffer.uri = uri;
    buffer.version = version;
    buffer.text = std::make_shared<const std::string>(std::move(text));
    buffer.path = fileOfUri(uri);
    // A std::map keeps its elements in place, so this reference outlives the opening of other
    // buffers and ends when this one is closed.
    return buffer;
}

const BufferText* Buffers::change(const QString& uri, std::int64_t version, const QJsonArray& changes,
                                  PositionEncoding encoding, bool sentNotUtf8)
{
    const auto found = m_open.find(uri);
    if (found == m_open.end())
        return nullptr;
    // The changes are made on a copy. When the third of three fails, the first two are dropped
    // with it, as nothing is stored until the loop is through.
    std::string text = *found->second.text;
    // A change of the whole text says again whether the text is UTF-8; a
    // change of a part keeps what the text held before.
    bool notUtf8 = found->second.sentNotUtf8;
    for (const QJsonValue& change : changes) {
        if (!applyChange(text, change.toObject(), encoding))
            return nullptr;
        if (!change.toObject().contains(QLatin1String("range")))
            notUtf8 = false;
    }
    // The message's own flag is added last, so a whole text that cleared the old mark sets it
    // again if it came with bad bytes itself.
    found->second.sentNotUtf8 = notUtf8 || sentNotUtf8;
    found->second.text = std::make_shared<const std::string>(std::move(text));
    found->second.version = version;
    return &found->second;
}

// The version and the path stay as they were; only the text and its UTF-8 mark change.
const BufferText* Buffers::replace(const QString& uri, std::string text, bool sentNotUtf8)
{
    const auto found = m_open.find(uri);
    if (found == m_open.end())
        return nullptr;
    found->second.sentNotUtf8 = sentNotUtf8;
    found->second.text = std::make_shared<const std::string>(std::move(text));
    return &found->second;
}

const BufferText* Buffers::find(const QString& uri) const
{
    const auto found = m_open.find(uri);
    return found == m_open.end() ? nullptr : &found->second;
}

}  // namespace oskaval::tool::lsp
