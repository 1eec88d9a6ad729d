// LspMessages.h - what the language server's tests send and read: the
// documents, the protocol's small objects, and a JSON value's part by path.
//
// Threads: pure functions; any thread.
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <algorithm>
#include <string>

// Two identifiers, and a document that binds one of them with VersionNumber
// 7 (taken by the catalogue as long as `id` and `declaration` are).
inline constexpr char kId[] = "3f2b8c1e-6d4a-4e9b-a7c2-1b5e9d0f4a38";
inline constexpr char kOtherId[] = "5b0d7e2f-98c4-4a3e-b6d1-2f8a4c9e7b10";

inline std::string documentOf(const std::string& id, const std::string& declaration = "<?xml version=\"1.0\"?>")
{
    return declaration + "\n<serviceOffering>\n    <ApplicationId>" + id +
           "</ApplicationId>\n    <VersionNumber>7</VersionNumber>\n</serviceOffering>\n";
}

// UTF-8 text as a QString.
inline QString q(const char* text) { return QString::fromUtf8(text); }

// The value at `path` ("a.b.0.c": members and array indices) in `value`.
inline QJsonValue at(const QJsonValue& value, const std::string& path)
{
    QJsonValue here = value;
    std::size_t from = 0;
    while (from <= path.size()) {
        const std::size_t dot = std::min(path.find('.', from), path.size());
        const QString name = QString::fromStdString(path.substr(from, dot - from));
        bool isIndex = false;
        const int index = name.toInt(&isIndex);
        here = isIndex && here.isArray() ? here.toArray().at(index) : here.toObject().value(name);
        from = dot + 1;
    }
    return here;
}

inline std::string jsonText(const QJsonValue& value)
{
    if (value.isUndefined())
        return "undefined";
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2).toStdString();
}

inline QJsonObject textDocument(const QString& uri) { return QJsonObject{{q("uri"), uri}}; }

inline QJsonObject opened(const QString& uri, const std::string& text, int version = 1)
{
    return QJsonObject{{q("textDocument"), QJsonObject{{q("uri"), uri},
                                                       {q("languageId"), q("xml")},
                                                       {q("version"), version},
                                                       {q("text"), QString::fromStdString(text)}}}};
}

inline QJsonObject position(int line, int character)
{
    return QJsonObject{{q("line"), line}, {q("character"), character}};
}

inline QJsonObject range(int fromLine, int fromCharacter, int toLine, int toCharacter)
{
    return QJsonObject{{q("start"), position(fromLine, fromCharacter)}, {q("end"), position(toLine, toCharacter)}};
}

inline QString uriOf(const std::string& path) { return QUrl::fromLocalFile(QString::fromStdString(path)).toString(); }

inline QJsonObject renamingClient()
{
    return QJsonObject{
        {q("workspace"),
         QJsonObject{{q("workspaceEdit"),
                      QJsonObject{{q("documentChanges"), true}, {q("resourceOperations"), QJsonArray{q("rename")}}}}}}};
}
