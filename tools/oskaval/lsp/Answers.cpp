// Diagnostics, quick fixes and hovers made from a buffer's findings.
#include "Answers.h"

#include "Buffers.h"

#include "Findings.h"
#include "catalogue/DocumentEdits.h"
#include "catalogue/Faults.h"

#include <QDir>
#include <QFileInfo>

#include <QJsonValue>

#include <utility>
#include <vector>

namespace oskaval::tool::lsp {

namespace {

QJsonObject positionJson(const Position& position)
{
    // JSON numbers are doubles here, which hold whole numbers exactly up to 2^53.
    return QJsonObject{{QStringLiteral("line"), static_cast<double>(position.line)},
                       {QStringLiteral("character"), static_cast<double>(position.character)}};
}

// Turns the offsets from and to of the indexed text into a protocol range. The encoding decides
// how characters are counted within a line, so it has to be the one the client works with.
QJsonObject rangeJson(const LineIndex& index, std::size_t from, std::size_t to, PositionEncoding encoding)
{
    return QJsonObject{{QStringLiteral("start"), positionJson(index.positionOf(from, encoding))},
                       {QStringLiteral("end"), positionJson(index.positionOf(to, encoding))}};
}

QJsonObject diagnosticOf(const Finding& finding, const LineIndex& index, PositionEncoding encoding)
{
    QJsonObject diagnostic{
        {QStringLiteral("range"), rangeJson(index, finding.from, finding.to, encoding)},
        {QStringLiteral("severity"), finding.error ? 1 : 2},
        {QStringLiteral("source"), QStringLiteral("oskaval")},
        {QStringLiteral("message"), QString::fromStdString(finding.message)},
    };
    // Every code of the table has its entry in the manual.
    if (finding.code) {
        // A finding without a code is still shown, only without the code and its link to the
        // manual.
        const char* const code = codeName(*finding.code);
        diagnostic.insert(QStringLiteral("code"), QString::fromLatin1(code));
        diagnostic.insert(QStringLiteral("codeDescription"),
                          QJsonObject{{QStringLiteral("href"), manualEntryOf(code)}});
    }
    return diagnostic;
}

// Markdown takes these as markup; in an explanation they are text.
QString escapedMarkdown(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        // The backslash is in the set too, so one already in the text is doubled and cannot escape
        // what follows it.
        if (QStringLiteral("\\`*_[]<>#|&").contains(c))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

}  // namespace

QJsonArray diagnosticsOf(const BufferVerdict& verdict, const std::string& text, PositionEncoding encoding)
{
    // One index serves every finding. It must be built from the same text the findings' offsets
    // were taken from, or the ranges point elsewhere.
    const LineIndex index(text);
    QJsonArray diagnostics;
    for (const Finding& finding : verdict.findings)
        diagnostics.append(diagnosticOf(finding, index, encoding));
    return diagnostics;
}

// Offers one action for each repairable finding that the selection from..to touches. Depending on
// what the client supports, the edit is given as documentChanges, an ordered list that can also
// hold a rename, or as the plain changes map, which holds text edits only.
QJsonArray quickFixesOf(const BufferVerdict& verdict, const BufferText& buffer, std::size_t from, std::size_t to,
                        PositionEncoding encoding, EditSupport support)
{
    const LineIndex index(*buffer.text);
    QJsonArray actions;
    for (const Finding& finding : verdict.findings) {
        // Both ends count as touching: a finding at 10 to 14 is offered for a cursor at 14 (from
        // and to both 14), but not for one at 15.
        if (!finding.repair || finding.to < from || finding.from > to)
            continue;
        const Repair& repair = *finding.repair;
        const bool renames = !repair.renameTo.empty();
        // A repair that renames is dropped whole when the client cannot rename, even if it has
        // text edits as well, so its edits are not offered without the rename.
        if (renames && !(support.renames && support.documentChanges))
            continue;
        QJsonArray textEdits;
        for (const Edit& edit : repair.edits)
            textEdits.append(QJsonObject{
                {QStringLiteral("range"), rangeJson(index, edit.offset, edit.offset + edit.length, encoding)},
                {QStringLiteral("newText"), QString::fromStdString(edit.replacement)}});
        QJsonObject workspaceEdit;
        if (support.documentChanges) {
            // The client applies these in order. The text edits come first because they name the
            // document by its old URI, which no longer leads to it after the rename.
            QJsonArray changes;
            if (!textEdits.isEmpty())
                changes.append(
                    QJsonObject{{QStringLiteral("textDocument"),
                                 QJsonObject{{QStringLiteral("uri"), buffer.uri},
                                             {QStringLiteral("version"), static_cast<double>(buffer.version)}}},
                                {QStringLiteral("edits"), textEdits}});
            // The new name is placed in the folder of the buffer's path, so a buffer without a
            // path gets no rename. With both options false, an existing file of that name makes
            // the rename fail instead of being replaced or quietly skipped.
            if (renames && buffer.path)
                changes.append(QJsonObject{
                    {QStringLiteral("kind"), QStringLiteral("rename")},
                    {QStringLiteral("oldUri"), buffer.uri},
                    {QStringLiteral("newUri"),
                     uriOfFile(QFileInfo(*buffer.path).dir().filePath(QString::fromStdString(repair.renameTo)))},
                    {QStringLiteral("options"),
                     QJsonObject{{QStringLiteral("overwrite"), false}, {QStringLiteral("ignoreIfExists"), false}}}});
            // Reached when the repair has no text edits and no rename could be added; an action
            // that does nothing is not offered.
            if (changes.isEmpty())
                continue;
            workspaceEdit.insert(QStringLiteral("documentChanges"), changes);
        } else {
            // Repairs that rename were passed over above for such a client, so text edits are all
            // there can be.
            if (textEdits.isEmpty())
                continue;
            workspaceEdit.insert(QStringLiteral("changes"), QJsonObject{{buffer.uri, textEdits}});
        }
        QString title = QString::fromStdString(repair.description);
        // The check protects title[0], since an empty description has no first character.
        if (!title.isEmpty())
            title[0] = title[0].toUpper();
        // The diagnostic is built by the same function as the published ones, so with the same
        // text and encoding it comes out equal and the client can tie the action to it.
        actions.append(QJsonObject{{QStringLiteral("title"), title},
                                   {QStringLiteral("kind"), QStringLiteral("quickfix")},
                                   {QStringLiteral("diagnostics"), QJsonArray{diagnosticOf(finding, index, encoding)}},
                                   {QStringLiteral("isPreferred"), true},
                                   {QStringLiteral("edit"), workspaceEdit}});
    }
    return actions;
}

// Merges the edits of all findings into one action, whatever the selection. Only text edits are
// gathered: a repair's renameTo is not looked at, so a repair that merely renames adds nothing
// here.
std::optional<QJsonObject> fixAllOf(const BufferVerdict& verdict, const BufferText& buffer, PositionEncoding encoding,
                                    EditSupport support)
{
    std::vector<Edit> edits;
    for (const Finding& finding : verdict.findings)
        if (finding.repair)
            edits.insert(edits.end(), finding.repair->edits.begin(), finding.repair->edits.end());
    const LineIndex index(*buffer.text);
    QJsonArray textEdits;
    // As fix makes them: an edit that overlaps one before it waits for the
    // next judgement, which offers it again.
    for (const Edit& edit : orderedEdits(std::move(edits)))
        textEdits.append(
            QJsonObject{{QStringLiteral("range"), rangeJson(index, edit.offset, edit.offset + edit.length, encoding)},
                        {QStringLiteral("newText"), QString::fromStdString(edit.replacement)}});
    // No repair had a text edit, so there is no action to offer.
    if (textEdits.isEmpty())
        return std::nullopt;
    QJsonObject workspaceEdit;
    // The form with documentChanges carries the buffer's version, by which a client can tell that
    // the edits were worked out for a text it has since changed; the changes map has no place for
    // it.
    if (support.documentChanges)
        workspaceEdit.insert(
            QStringLiteral("documentChanges"),
            QJsonArray{QJsonObject{{QStringLiteral("textDocument"),
                                    QJsonObject{{QStringLiteral("uri"), buffer.uri},
                                                {QStringLiteral("version"), static_cast<double>(buffer.version)}}},
                                   {QStringLiteral("edits"), textEdits}}});
    else
        workspaceEdit.insert(QStringLiteral("changes"), QJsonObject{{buffer.uri, textEdits}});
    return QJsonObject{{QStringLiteral("title"), QStringLiteral("Make every repair oskaval knows")},
                       {QStringLiteral("kind"), QString::fromLatin1(kFixAllKind)},
                       {QStringLiteral("edit"), workspaceEdit}};
}

QString explanationOf(FaultCode code)
{
    const FaultEntry& entry = faultEntry(code);
    // The three values are filled in by a single arg() call, so a %1 or %2 inside an explanation
    // stays as it is instead of being replaced. Only the explanation is escaped; the asterisks
    // around the code are meant as bold.
    return QStringLiteral("**%1** (%2)\n\n%3\n")
        .arg(QString::fromLatin1(entry.code), QString::fromLatin1(faultKind(entry)),
             escapedMarkdown(QString::fromStdString(faultExplanation(entry))));
}

// Answers for the first finding, in the verdict's order, that covers the offset and has a code.
std::optional<QJsonObject> hoverOf(const BufferVerdict& verdict, const std::string& text, std::size_t offset,
                                   PositionEncoding encoding)
{
    for (const Finding& finding : verdict.findings) {
        // The end offset is included, so a finding of no length, with from equal to to, can still
        // be hovered at its one position.
        if (offset < finding.from || offset > finding.to)
            continue;
        // Goes on looking, as a later finding at the same offset may have a code to explain.
        if (!finding.code)
            continue;
        const QString explanation = explanationOf(*finding.code);
        // Built only once a finding matches, so a hover over plain text does not index the buffer.
        const LineIndex index(text);
        return QJsonObject{
            {QStringLiteral("contents"),
             QJsonObject{{QStringLiteral("kind"), QStringLiteral("markdown")}, {QStringLiteral("value"), explanation}}},
            {QStringLiteral("range"), rangeJson(index, finding.from, finding.to, encoding)}};
    }
    return std::nullopt;
}

}  // namespace oskaval::tool::lsp
