// Reading one document file: what every system shares. The opening and the
// reads of a file are each system's own (DocumentFilePosix.cpp,
// DocumentFileWindows.cpp).
#include "DocumentFileRead.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <utility>

namespace oskaval {
namespace document_read {

DocumentFile failed(FaultCode fault, std::string reason)
{
    DocumentFile file;
    file.fault = fault;
    file.reason = std::move(reason);
    return file;
}

std::string systemError(int code) { return std::error_code(code, std::generic_category()).message(); }

bounded_read::Bound boundOf(qint64 reportedSize)
{
    // One byte more than the size reported, to see a file that grew: what a
    // file yields beyond its size (a file still being written, or one of the
    // kernel's files that report 0 and yield without end) is never read.
    bounded_read::Bound bound;
    bound.expected = reportedSize;
    bound.limit = reportedSize;
    return bound;
}

DocumentFile documentOf(bounded_read::Outcome outcome, QByteArray& content, qint64 reportedSize, DocumentReadMode mode,
                        const std::string& readFailure)
{
    switch (outcome) {
    case bounded_read::Outcome::END: break;
    case bounded_read::Outcome::OVER_LIMIT:
        return failed(FaultCode::ReadFailed, "it holds more than the " + std::to_string(reportedSize) +
                                                 " bytes its size said when it was opened");
    case bounded_read::Outcome::NO_MEMORY:
        // Only the one array of this document failed; the query goes on.
        return failed(FaultCode::OutOfMemory, "there is not enough memory to read it whole");
    case bounded_read::Outcome::FAILED: return failed(FaultCode::ReadFailed, "reading it failed: " + readFailure);
    }
    DocumentFile document;
    document.content = std::move(content);
    if (mode == DocumentReadMode::Text)
        dropCarriageReturns(document.content);
    document.fault.reset();
    return document;
}

}  // namespace document_read

namespace {

// The length of the text in [data, data + size): up to the first NUL.
std::size_t textLength(const char* data, std::size_t size) { return strnlen(data, size); }

}  // namespace

std::string tooLargeReason()
{
    return "it is larger than the " + std::to_string(kLargestDocument) + " bytes a document may hold";
}

DocumentFile readOpenedDocument(QIODevice& device, qint64 reportedSize, DocumentReadMode mode)
{
    QByteArray content;
    const bounded_read::Outcome outcome = bounded_read::readToEnd(
        [&device](char* into, std::int64_t room) { return device.read(into, room); },
        document_read::boundOf(reportedSize), content);
    return document_read::documentOf(outcome, content, reportedSize, mode,
                                     outcome == bounded_read::Outcome::FAILED ? device.errorString().toStdString()
                                                                              : std::string());
}

void dropCarriageReturns(QByteArray& content)
{
    // As QIODevice::Text reads: every carriage return dropped, not only those
    // before a line feed, on every system.
    char* begin = content.data();
    char* end = std::remove(begin, begin + content.size(), '\r');
    content.truncate(static_cast<int>(end - begin));
}

std::string documentTextOf(const QByteArray& content)
{
    const char* data = content.constData();
    return std::string(data, textLength(data, static_cast<std::size_t>(content.size())));
}

std::string documentTextOfBytes(std::string_view bytes)
{
    std::string text(bytes.data(), textLength(bytes.data(), bytes.size()));
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

}  // namespace oskaval
