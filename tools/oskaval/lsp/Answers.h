// Answers.h - the findings on a buffer as the protocol carries them:
// diagnostics, quick fixes and the explanation shown on hover.
//
// Ranges are given in the unit agreed at initialize (Positions.h). Each
// diagnostic carries its code, "oskaval" as its source, an error's or a
// warning's severity, and its message; a quick fix is a WorkspaceEdit
// made from the finding's repair.
//
// Threads: pure functions; any thread.
#pragma once

#include "BufferJudging.h"
#include "JudgingQueue.h"
#include "Positions.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cstddef>
#include <optional>
#include <string>

namespace oskaval::tool::lsp {

// What the client said it can do with a WorkspaceEdit.
struct EditSupport {
    bool documentChanges = false;  // versioned edits in "documentChanges"
    bool renames = false;          // a RenameFile among them
};

// Returns the diagnostics of `verdict` on `text`. Throws std::bad_alloc.
QJsonArray diagnosticsOf(const BufferVerdict& verdict, const std::string& text, PositionEncoding encoding);

// Returns a quick fix for each finding of `verdict` on `buffer` with a
// repair that the client can apply and whose range meets the bytes [from,
// to]. Throws std::bad_alloc.
QJsonArray quickFixesOf(const BufferVerdict& verdict, const BufferText& buffer, std::size_t from, std::size_t to,
                        PositionEncoding encoding, EditSupport support);

// The kind of the code action that makes every repair at once, as an
// editor asks for on save ("source.fixAll").
inline constexpr char kFixAllKind[] = "source.fixAll.oskaval";

// Returns the one code action of kFixAllKind that makes the edits of every
// finding's repair of `verdict` on `buffer` at once (renames left out, an
// edit that would overlap an earlier one left for the next judgement), or
// nothing when no finding has edits. Throws std::bad_alloc.
std::optional<QJsonObject> fixAllOf(const BufferVerdict& verdict, const BufferText& buffer, PositionEncoding encoding,
                                    EditSupport support);

// Returns the hover for the finding of `verdict` at the byte `offset` of
// `text`: what 'oskaval explain CODE' prints, as Markdown, with the
// finding's range; nothing when no finding lies there. Throws
// std::bad_alloc.
std::optional<QJsonObject> hoverOf(const BufferVerdict& verdict, const std::string& text, std::size_t offset,
                                   PositionEncoding encoding);

// Returns the Markdown explanation of `code`; empty for an unknown code.
// Throws std::bad_alloc.
QString explanationOf(FaultCode code);

}  // namespace oskaval::tool::lsp
