// Buffers.h - the buffers a client has open: each one's text, version and
// file, changed as the client's notifications say.
//
// A text is held once and shared with the judging that reads it
// (JudgingQueue.h); a change makes a new text, so that a judgement still
// reading the old one is never disturbed.
//
// Threads: one thread (the one that reads the client's messages).
#pragma once

#include "JudgingQueue.h"
#include "Positions.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <map>
#include <optional>

namespace oskaval::tool::lsp {

// Returns the local file that `uri` names (a "file:" URI), nothing for any
// other URI. Throws std::bad_alloc.
std::optional<QString> fileOfUri(const QString& uri);

// Returns the "file:" URI of the local file `path`. Throws std::bad_alloc.
QString uriOfFile(const QString& path);

// Returns `text` with the one change that `change` (a
// TextDocumentContentChangeEvent) makes: the whole text when it has no
// range, else the range replaced (positions clamped to the text, a range
// whose end lies before its start taken as empty at its start). Returns
// false for a change that holds no text. Throws std::bad_alloc.
bool applyChange(std::string& text, const QJsonObject& change, PositionEncoding encoding);

class Buffers {
public:
    // Opens (or opens again) the buffer `uri` with `text` at `version`, and
    // returns it.
    // `sentNotUtf8`: the client's message held bytes that are not UTF-8.
    const BufferText& open(const QString& uri, std::int64_t version, std::string text, bool sentNotUtf8);

    // Applies `changes` in order to the buffer `uri` and gives it
    // `version`. Returns the buffer, or nullptr when it is not open or a
    // change holds no text (the buffer is then left as it was).
    const BufferText* change(const QString& uri, std::int64_t version, const QJsonArray& changes,
                             PositionEncoding encoding, bool sentNotUtf8);

    // Replaces the whole text of an open buffer (a save that sends its
    // text). Returns the buffer, or nullptr when it is not open.
    const BufferText* replace(const QString& uri, std::string text, bool sentNotUtf8);

    // Returns the buffer `uri`, or nullptr when it is not open.
    const BufferText* find(const QString& uri) const;

    void close(const QString& uri) { m_open.erase(uri); }

    // The open buffers, by URI.
    const std::map<QString, BufferText>& all() const { return m_open; }

private:
    std::map<QString, BufferText> m_open;
};

}  // namespace oskaval::tool::lsp
