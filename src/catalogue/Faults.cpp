// The fault table.
#include "Faults.h"

#include "ResultName.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace oskaval {

namespace {

constexpr FaultTable kTable = {{
    {FaultCode::ShapeMismatch, "shape-mismatch", Oskaval::INVALID_CONTENT, Severity::Refusal, FaultStep::Shape, false,
     "The text leaves the shape the catalogue accepts (the declaration, the three elements in their order "
     "and case, the ApplicationId and VersionNumber forms) at the line and column given, in a way that none "
     "of the codes below names. Correct the text there; oskaval-document(5) describes the shape, and "
     "'oskaval new' prints a document that fits it."},
    // The shape's common faults: each is a shape-mismatch with a code of
    // its own, so that a script can tell them apart.
    {FaultCode::ByteOrderMark, "byte-order-mark", Oskaval::INVALID_CONTENT, Severity::Refusal, FaultStep::Shape, true,
     "The file begins with a UTF-8 byte-order mark (EF BB BF) and then an XML declaration, which must "
     "stand at the very start of the text. Save the file as UTF-8 without a byte-order mark (\"UTF-8\", "
     "not \"UTF-8 with BOM\"), or leave the declaration out."},
    {FaultCode::Utf16, "utf-16", Oskaval::INVALID_CONTENT, Severity::Refusal, FaultStep::Shape, true,
     "The file is UTF-16 (it begins with a UTF-16 byte-order mark, or its first characters pair with NUL "
     "bytes); the catalogue reads UTF-8 only. Save the file as UTF-8."},
    {FaultCode::DeclarationAttribute, "declaration-attribute", Oskaval::INVALID_CONTENT, Severity::Refusal,
     FaultStep::Shape, true,
     "The XML declaration holds more than its version, such as encoding=\"UTF-8\" or standalone=\"yes\" "
     "as XML writers put there (xmllint --format, Python's ElementTree). The catalogue accepts "
     "<?xml version=\"1.0\"?> and nothing more; the declaration may also simply be left out, since a "
     "document without one is read as UTF-8."},
    {FaultCode::DeclarationQuotes, "declaration-quotes", Oskaval::INVALID_CONTENT, Severity::Refusal, FaultStep::Shape,
     true,
     "The XML declaration's version stands in single quotes (version='1.0', as Python's ElementTree writes "
     "it), or in typographic or Windows-1252 quotation marks, as a word processor puts them; the message "
     "names the mark. Write plain double quotes (version=\"1.0\"), or leave the declaration out."},
    {FaultCode::DeclarationVersion, "declaration-version", Oskaval::INVALID_CONTENT, Severity::Refusal,
     FaultStep::Shape, false,
     "The XML declaration's version is not one to three one-digit parts (1, 1.0 or 1.0.1): for example "
     "1.10, 10, 1.0.0.0 or an empty version. Write version=\"1.0\", or leave the declaration out."},
    {FaultCode::CommentWithWords, "comment-with-words", Oskaval::INVALID_CONTENT, Severity::Refusal, FaultStep::Shape,
     false,
     "A comment before or between the elements holds words (letters, digits or \"_\"). Only non-word "
     "characters may stand between the tags, so a comment may hold nothing but such characters. Remove "
     "the comment."},
    {FaultCode::MisspeltElement, "misspelt-element", Oskaval::INVALID_CONTENT, Severity::Refusal, FaultStep::Shape,
     true,
     "An element's name is not the one the shape has at that place: misspelt, or in other case (names "
     "are case-sensitive: serviceOffering, ApplicationId, VersionNumber). The message gives the expected "
     "tag."},
    {FaultCode::ElementsOutOfOrder, "elements-out-of-order", Oskaval::INVALID_CONTENT, Severity::Refusal,
     FaultStep::Shape, true,
     "<VersionNumber> stands before <ApplicationId>. The shape has them in one order: <ApplicationId> "
     "first, then <VersionNumber>."},
    {FaultCode::MissingElement, "missing-element", Oskaval::INVALID_CONTENT, Severity::Refusal, FaultStep::Shape, false,
     "An element or tag of the shape is missing; the place given is where it belongs, and the message "
     "names it. A document holds <serviceOffering> with <ApplicationId> and then <VersionNumber>."},
    {FaultCode::TextAroundApplicationId, "text-around-application-id", Oskaval::INVALID_CONTENT, Severity::Refusal,
     FaultStep::Shape, true,
     "The ApplicationId stands with blanks, line breaks or braces around it, as a pretty-printer or a "
     "copy of a registry's {GUID} puts them; nothing may stand around the identifier inside "
     "<ApplicationId>. The place given is the first character to remove."},
    {FaultCode::BadVersionNumber, "bad-version-number", Oskaval::INVALID_CONTENT, Severity::Refusal, FaultStep::Shape,
     false,
     "The VersionNumber is not one to five digits: it is empty, longer, signed, holds a point or a blank. "
     "Write a whole number of one to five digits, with nothing around it."},
    {FaultCode::NotWellFormed, "not-well-formed", Oskaval::LOAD_FAILED, Severity::Refusal, FaultStep::Parse, false,
     "The text fits the shape, but the XML parser refuses it, for the reason and at the place given. "
     "Make the document well-formed XML in UTF-8."},
    {FaultCode::NotUtf8, "not-utf-8", Oskaval::LOAD_FAILED, Severity::Refusal, FaultStep::Parse, false,
     "The XML parser stops at a byte that is no part of a UTF-8 character (a Windows-1252 quotation mark "
     "or dash, a Latin-1 no-break space); the message names the byte and its place. Save the file as "
     "UTF-8."},
    {FaultCode::NotBindable, "not-bindable", Oskaval::LOAD_FAILED, Severity::Refusal, FaultStep::Bind, false,
     "The XML parser reads the document, but its content does not bind into an offering record. "
     "Compare the document with what 'oskaval new' prints."},
    {FaultCode::CannotOpen, "cannot-open", Oskaval::LOAD_FAILED, Severity::Refusal, FaultStep::Read, false,
     "The file cannot be opened (it does not exist, or it may not be read). Check the name and the "
     "file's access rights for the user that runs the host."},
    {FaultCode::NotRegularFile, "not-a-regular-file", Oskaval::LOAD_FAILED, Severity::Refusal, FaultStep::Read, false,
     "The name is that of a folder, a FIFO, a socket or a device; the catalogue reads only regular files. "
     "To check every document below a folder, give the folder to 'oskaval check'."},
    {FaultCode::TooLarge, "too-large", Oskaval::LOAD_FAILED, Severity::Refusal, FaultStep::Read, false,
     "The file is larger than any document may be, and the catalogue does not read it. A document holds "
     "two short elements; remove what does not belong to it."},
    {FaultCode::OutOfMemory, "out-of-memory", Oskaval::LOAD_FAILED, Severity::Refusal, FaultStep::Read, false,
     "There was no memory to hold the whole file. Try again with more memory free."},
    {FaultCode::ReadFailed, "read-failed", Oskaval::LOAD_FAILED, Severity::Refusal, FaultStep::Read, false,
     "Reading the file stopped with an error before its end, for the reason given. Check the medium "
     "that holds it."},
    {FaultCode::MisnamedFile, "misnamed-file", Oskaval::SUCCESS, Severity::Warning, FaultStep::Record, true,
     "The file name does not begin with the document's ApplicationId, so a lookup of that ApplicationId "
     "(oskaval show) does not find it, although the catalogue lists it. Rename the file to "
     "ApplicationId.xml."},
    {FaultCode::DuplicateApplicationId, "duplicate-application-id", Oskaval::SUCCESS, Severity::Warning,
     FaultStep::Record, false,
     "More than one document of the catalogue binds the same ApplicationId; each after the first names "
     "the first, says how many more bound it before, and names the one that a lookup returns. Keep one "
     "document per ApplicationId."},
    {FaultCode::PassedOverName, "passed-over-name", Oskaval::SUCCESS, Severity::Warning, FaultStep::Walk, false,
     "In an update folder the catalogue would pass over this file: it reads only files named *.xml, and "
     "none that is hidden or lies in a hidden folder. Rename or move the file if it is meant to be read."},
    {FaultCode::NotAUuid, "not-a-uuid", Oskaval::SUCCESS, Severity::Warning, FaultStep::Record, false,
     "The catalogue takes the ApplicationId, but it is not a UUID in hexadecimal digits (8-4-4-4-12), so "
     "no file name can begin with it for a lookup, 'oskaval show' refuses it, and hosts that expect a "
     "UUID may fail on it. Give the offering a UUID; 'oskaval new' makes one."},
    {FaultCode::TextAfterNul, "text-after-nul", Oskaval::SUCCESS, Severity::Warning, FaultStep::Record, false,
     "A NUL byte ends the text the catalogue reads, and what follows it is ignored: the document is "
     "taken without it. Remove the NUL byte, and what follows it if it does not belong to the document; "
     "a document saved as UTF-16 is not taken at all."},
    {FaultCode::UndecodableName, "undecodable-name", Oskaval::SUCCESS, Severity::Warning, FaultStep::Walk, false,
     "A name below the update folder is not valid in the file-name encoding of the system (on Linux, the "
     "locale's, UTF-8 as a rule), so the catalogue's walk cannot see it: a document of that name, or every "
     "document in a folder of that name, is left out without a word. The name is shown with its bytes "
     "escaped; rename it in that encoding. On POSIX systems only."},
    {FaultCode::PassedOverDocument, "passed-over-document", Oskaval::SUCCESS, Severity::Warning, FaultStep::Walk, false,
     "The catalogue's walk passes over this file, although its name holds \".xml\": it is hidden, lies in a "
     "hidden folder, is not a regular file (a FIFO, a device, a link that leads nowhere), or its name does "
     "not end in .xml (X.xml.txt, X.xml.bak). The warning says which. Rename or move the file if it is meant "
     "to be read; other files the walk passes over, such as README.txt, are only counted."},
    {FaultCode::NotPortableXml, "not-portable-xml", Oskaval::SUCCESS, Severity::Warning, FaultStep::Record, false,
     "The catalogue takes the document, but other XML tools refuse it: white space before the XML "
     "declaration, a declaration written otherwise than <?xml version=\"1.0\"?> (a blank after \"<?\", "
     "punctuation in it, a version other than 1.0 to 1.9), a form feed around the document, or text between "
     "the elements (\" - \", \"!\"), where the shipped XML Schema takes none. An editor that checks the "
     "document against the schema marks it as broken. Remove what the place given points at; 'oskaval new' "
     "prints a document that every XML tool reads."},
    {FaultCode::FolderNotRead, "folder-not-read", Oskaval::SUCCESS, Severity::WalkFailure, FaultStep::Walk, false,
     "The catalogue's walk cannot read this folder, or its reading stopped part-way, for the reason given: "
     "a document in it may be left out without a word from the library. check fails with status 3. Check "
     "the folder's access rights for the user that runs the host, and the medium that holds it."},
    {FaultCode::EntryNotExamined, "entry-not-examined", Oskaval::SUCCESS, Severity::WalkFailure, FaultStep::Walk, false,
     "The catalogue's walk cannot tell what this entry is (the system refused to say, for the reason "
     "given), so it leaves it out. check fails with status 3. Check the entry and the medium that holds "
     "it."},
}};

constexpr bool inCodeOrder()
{
    for (std::size_t i = 0; i < kTable.size(); ++i)
        if (static_cast<std::size_t>(kTable[i].id) != i)
            return false;
    return true;
}
static_assert(inCodeOrder(), "the fault table holds one row per FaultCode, in its order");

const char kFixSentence[] = "oskaval fix makes the repair where the fault has one (oskaval fix --diff shows it first).";

}  // namespace

const FaultTable& faultTable() noexcept { return kTable; }

const FaultEntry& faultEntry(FaultCode code) noexcept { return kTable[static_cast<std::size_t>(code)]; }

const char* codeName(FaultCode code) noexcept { return faultEntry(code).code; }

const FaultEntry* findFault(std::string_view name) noexcept
{
    // As a message shows it, "[code]", or as a user types it.
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']')
        name = name.substr(1, name.size() - 2);
    const auto sameName = [name](const char* entry) {
        return std::equal(name.begin(), name.end(), entry, entry + std::strlen(entry),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    };
    for (const FaultEntry& entry : kTable)
        if (sameName(entry.code))
            return &entry;
    return nullptr;
}

const char* faultKind(const FaultEntry& entry) noexcept
{
    switch (entry.severity) {
    case Severity::Warning: return "warning";
    case Severity::WalkFailure: return "walk";
    case Severity::Refusal: break;
    }
    return resultName(entry.error);
}

std::string codeEntryText(const FaultEntry& entry)
{
    return std::string(entry.code) + " (" + faultKind(entry) + ")\n" + faultExplanation(entry) + "\n";
}

std::string faultExplanation(const FaultEntry& entry)
{
    // What can be repaired says so, in one sentence for every such code.
    return entry.entry + (entry.repairable ? " " + std::string(kFixSentence) : std::string());
}

}  // namespace oskaval
