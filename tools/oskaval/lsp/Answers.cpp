// Diagnostics, quick fixes and hovers made from a buffer's findings.
#include "Answers.h"

#include "Buffers.h"
#include "Codes.h"

#include <QJsonValue>

#include <algorithm>

namespace oskaval::tool::lsp {

namespace {

QJsonObject positionJson(const Position& position)
{
    return QJsonObject{{QStringLiteral("line"), static_cast<double>(position.line)},
                       {QStringLiteral("character"), static_cast<double>(position.character)}};
}

QJsonObject rangeJson(const LineIndex& index, std::size_t from, std::size_t to, PositionEncoding encoding)
{
    return QJsonObject{{QStringLiteral("start"), positionJson(index.positionOf(from, encoding))},
                       {QStringLiteral("end"), positionJson(index.positionOf(to, encoding))}};
}

QJsonObject diagnosticOf(const Finding& finding, const LineIndex& index, PositionEncoding encoding)
{
    return QJsonObject{
        {QStringLiteral("range"), rangeJson(index, finding.from, finding.to, encoding)},
        {QStringLiteral("severity"), finding.error ? 1 : 2},
        {QStringLiteral("code"), QString::fromStdString(finding.code)},
        {QStringLiteral("source"), QStringLiteral("oskaval")},
        {QStringLiteral("message"), QString::fromStdString(finding.message)},
    };
}

// Markdown takes these as markup; in an explanation they are text.
QString escapedMarkdown(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (QStringLiteral("\\`*_[]<>#|&").contains(c))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

}  // namespace

QJsonArray diagnosticsOf(const BufferVerdict& verdict, const std::string& text, PositionEncoding encoding)
{
    const LineIndex index(text);
    QJsonArray diagnostics;
    for (const Finding& finding : verdict.findings)
        diagnostics.append(diagnosticOf(finding, index, encoding));
    return diagnostics;
}

QJsonArray quickFixesOf(const BufferVerdict& verdict, const BufferText& buffer, std::size_t from, std::size_t to,
                        PositionEncoding encoding, EditSupport support)
{
    const LineIndex index(*buffer.text);
    QJsonArray actions;
    for (const Finding& finding : verdict.findings) {
        if (!finding.repair || finding.to < from || finding.from > to)
            continue;
        const Repair& repair = *finding.repair;
        QJsonObject edit;
        if (repair.renameTo) {
            if (!support.renames || !support.documentChanges)
                continue;
            edit.insert(QStringLiteral("documentChanges"),
                        QJsonArray{QJsonObject{{QStringLiteral("kind"), QStringLiteral("rename")},
                                               {QStringLiteral("oldUri"), buffer.uri},
                                               {QStringLiteral("newUri"), uriOfFile(*repair.renameTo)},
                                               {QStringLiteral("options"),
                                                QJsonObject{{QStringLiteral("overwrite"), false},
                                                            {QStringLiteral("ignoreIfExists"), false}}}}});
        } else {
            const QJsonObject textEdit{
                {QStringLiteral("range"), rangeJson(index, repair.from, repair.to, encoding)},
                {QStringLiteral("newText"), QString::fromStdString(repair.replacement)}};
            if (support.documentChanges)
                edit.insert(QStringLiteral("documentChanges"),
                            QJsonArray{QJsonObject{
                                {QStringLiteral("textDocument"),
                                 QJsonObject{{QStringLiteral("uri"), buffer.uri},
                                             {QStringLiteral("version"), static_cast<double>(buffer.version)}}},
                                {QStringLiteral("edits"), QJsonArray{textEdit}}}});
            else
                edit.insert(QStringLiteral("changes"), QJsonObject{{buffer.uri, QJsonArray{textEdit}}});
        }
        actions.append(QJsonObject{{QStringLiteral("title"), QString::fromStdString(repair.title)},
                                   {QStringLiteral("kind"), QStringLiteral("quickfix")},
                                   {QStringLiteral("diagnostics"), QJsonArray{diagnosticOf(finding, index, encoding)}},
                                   {QStringLiteral("isPreferred"), true},
                                   {QStringLiteral("edit"), edit}});
    }
    return actions;
}

QString explanationOf(const std::string& code)
{
    const CodeEntry* entry = findCode(code);
    if (!entry)
        return QString();
    return QStringLiteral("**%1** (%2)\n\n%3\n")
        .arg(QString::fromLatin1(entry->code), QString::fromLatin1(entry->kind),
             escapedMarkdown(QString::fromUtf8(entry->entry)));
}

std::optional<QJsonObject> hoverOf(const BufferVerdict& verdict, const std::string& text, std::size_t offset,
                                   PositionEncoding encoding)
{
    for (const Finding& finding : verdict.findings) {
        if (offset < finding.from || offset > finding.to)
            continue;
        const QString explanation = explanationOf(finding.code);
        if (explanation.isEmpty())
            continue;
        const LineIndex index(text);
        return QJsonObject{{QStringLiteral("contents"), QJsonObject{{QStringLiteral("kind"), QStringLiteral("markdown")},
                                                                   {QStringLiteral("value"), explanation}}},
                           {QStringLiteral("range"), rangeJson(index, finding.from, finding.to, encoding)}};
    }
    return std::nullopt;
}

}  // namespace oskaval::tool::lsp
