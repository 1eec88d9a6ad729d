/*
 * Reads a document file and, for one the catalogue refused, finds the reason by asking in two
 * stages. The shape check comes first and its finding settles the verdict; only a text that fits
 * goes on to the suite's parser. Faults from either stage are turned into offsets in the file
 * before a line and column are worked out, so the places reported match what an editor shows.
 */
#include "DocumentVerdict.h"

#include "ShapeExplainer.h"

#include <IXMLTool.h>

#include <QFile>
#include <QFileInfo>

#include <boost/any.hpp>

#include <memory>

namespace oskaval::tool {
namespace {

void placeAt(DocumentVerdict& verdict, const DocumentText& document, std::size_t fileOffset)
{
    verdict.place = document.placeInFile(fileOffset);
    verdict.lineText = document.lineInFile(verdict.place->line);
}

}  // namespace

std::optional<DocumentText> readDocument(const QString& path, std::string& reason)
{
    const QFileInfo info(path);
    // A missing path passes this test on purpose: open() then fails and supplies the system's own
    // wording.
    if (info.exists() && !info.isFile()) {
        reason = info.isDir() ? "it is a folder" : "it is not a regular file";
        return std::nullopt;
    }
    QFile file(path);
    // Opened without QIODevice::Text, so carriage returns survive and offsets count the file's
    // real bytes.
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString().toStdString();
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    return DocumentText(bytes.toStdString());
}

DocumentVerdict unreadable(const QString& file, const std::string& reason)
{
    DocumentVerdict verdict;
    verdict.file = file;
    verdict.result = Oskaval::LOAD_FAILED;
    verdict.message = "the file cannot be opened: " + reason;
    return verdict;
}

DocumentVerdict explainRejection(const QString& file, const DocumentText& document)
{
    DocumentVerdict verdict;
    verdict.file = file;

    const ShapeFinding shape = explainDocument(document);
    if (!shape.fits) {
        verdict.result = Oskaval::INVALID_CONTENT;
        verdict.message = shape.message;
        // The shape's offset is used as a file offset directly, unlike the parser's position
        // below, which needs converting.
        placeAt(verdict, document, shape.offset);
        return verdict;
    }

    // The text has the shape, so the binding failed: ask the suite's
    // serializer about the very text that the catalogue gave it.
    verdict.result = Oskaval::LOAD_FAILED;
    try {
        // The parsed tree is thrown away at once; what matters is whether building it throws.
        const std::unique_ptr<IXMLTool> tool(bootStrapCreate(document.catalogueText(), boost::any(0)));
        verdict.message = "the suite's XML serializer reads the document, but it does not bind into a record";
    } catch (const XMLParseError& error) {
        placeAt(verdict, document, document.fileOffset(document.contentOffset(error.line(), error.column())));
        // The numbers come from verdict.place, which placeAt() has just set, not from the parser's
        // own line and column, so message and place agree.
        verdict.message = "the XML parser says: " + error.reason() + " at line " +
                          std::to_string(verdict.place->line) + ", column " + std::to_string(verdict.place->column);
    } catch (const std::exception& error) {
        // No place is set on this path, so readers of the verdict must test `place` before using
        // it.
        verdict.message = std::string("the suite's XML serializer fails: ") + error.what();
    }
    return verdict;
}

}  // namespace oskaval::tool
