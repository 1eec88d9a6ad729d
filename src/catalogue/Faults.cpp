// The fault table.
#include "Faults.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

namespace oskaval {

const std::vector<FaultEntry>& faultTable()
{
    static const std::vector<FaultEntry> table = {
        {code::kShapeMismatch, "INVALID_CONTENT",
         "The text leaves the shape the catalogue accepts (the declaration, the three elements in their order "
         "and case, the ApplicationId and VersionNumber forms) at the line and column given, in a way that none "
         "of the codes below names. Correct the text there; oskaval-document(5) describes the shape, and "
         "'oskaval new' prints a document that fits it.",
         Oskaval::INVALID_CONTENT, Severity::Refusal, false},
        // The shape's common faults: each is a shape-mismatch with a code of
        // its own, so that a script can tell them apart.
        {code::kByteOrderMark, "INVALID_CONTENT",
         "The file begins with a UTF-8 byte-order mark (EF BB BF) and then an XML declaration, which must "
         "stand at the very start of the text. Save the file as UTF-8 without a byte-order mark (\"UTF-8\", "
         "not \"UTF-8 with BOM\"), or leave the declaration out.",
         Oskaval::INVALID_CONTENT, Severity::Refusal, true},
        {code::kUtf16, "INVALID_CONTENT",
         "The file is UTF-16 (it begins with a UTF-16 byte-order mark, or its first characters pair with NUL "
         "bytes); the catalogue reads UTF-8 only. Save the file as UTF-8.",
         Oskaval::INVALID_CONTENT, Severity::Refusal, true},
        {code::kDeclarationAttribute, "INVALID_CONTENT",
         "The XML declaration holds more than its version, such as encoding=\"UTF-8\" or standalone=\"yes\" "
         "as XML writers put there (xmllint --format, Python's ElementTree). The catalogue accepts "
         "<?xml version=\"1.0\"?> and nothing more; the declaration may also simply be left out, since a "
         "document without one is read as UTF-8.",
         Oskaval::INVALID_CONTENT, Severity::Refusal, true},
        {code::kDeclarationQuotes, "INVALID_CONTENT",
         "The XML declaration's version stands in single quotes (version='1.0', as Python's ElementTree writes "
         "it), or in typographic or Windows-1252 quotation marks, as a word processor puts them; the message "
         "names the mark. Write plain double quotes (version=\"1.0\"), or leave the declaration out.",
         Oskaval::INVALID_CONTENT, Severity::Refusal, true},
        {code::kDeclarationVersion, "INVALID_CONTENT",
         "The XML declaration's version is not one to three one-digit parts (1, 1.0 or 1.0.1): for example "
         "1.10, 10, 1.0.0.0 or an empty version. Write version=\"1.0\", or leave the declaration out.",
         Oskaval::INVALID_CONTENT, Severity::Refusal, false},
        {code::kCommentWithWords, "INVALID_CONTENT",
         "A comment before or between the elements holds words (letters, digits or \"_\"). Only non-word "
         "characters may stand between the tags, so a comment may hold nothing but such characters. Remove "
         "the comment.",
         Oskaval::INVALID_CONTENT, Severity::Refusal, false},
        {code::kMisspeltElement, "INVALID_CONTENT",
         "An element's name is not the one the shape has at that place: misspelt, or in other case (names "
         "are case-sensitive: serviceOffering, ApplicationId, VersionNumber). The message gives the expected "
         "tag.",
         Oskaval::INVALID_CONTENT, Severity::Refusal, true},
        {code::kElementsOutOfOrder, "INVALID_CONTENT",
         "<VersionNumber> stands before <ApplicationId>. The shape has them in one order: <ApplicationId> "
         "first, then <VersionNumber>.",
         Oskaval::INVALID_CONTENT, Severity::Refusal, true},
        {code::kMissingElement, "INVALID_CONTENT",
         "An element or tag of the shape is missing; the place given is where it belongs, and the message "
         "names it. A document holds <serviceOffering> with <ApplicationId> and then <VersionNumber>.",
         Oskaval::INVALID_CONTENT, Severity::Refusal, false},
        {code::kTextAroundApplicationId, "INVALID_CONTENT",
         "The ApplicationId stands with blanks, line breaks or braces around it, as a pretty-printer or a "
         "copy of a registry's {GUID} puts them; nothing may stand around the identifier inside "
         "<ApplicationId>. The place given is the first character to remove.",
         Oskaval::INVALID_CONTENT, Severity::Refusal, true},
        {code::kBadVersionNumber, "INVALID_CONTENT",
         "The VersionNumber is not one to five digits: it is empty, longer, signed, holds a point or a blank. "
         "Write a whole number of one to five digits, with nothing around it.",
         Oskaval::INVALID_CONTENT, Severity::Refusal, false},
        {code::kNotWellFormed, "LOAD_FAILED",
         "The text fits the shape, but the XML parser refuses it, for the reason and at the place given. "
         "Make the document well-formed XML in UTF-8.",
         Oskaval::LOAD_FAILED, Severity::Refusal, false},
        {code::kNotUtf8, "LOAD_FAILED",
         "The XML parser stops at a byte that is no part of a UTF-8 character (a Windows-1252 quotation mark "
         "or dash, a Latin-1 no-break space); the message names the byte and its place. Save the file as "
         "UTF-8.",
         Oskaval::LOAD_FAILED, Severity::Refusal, false},
        {code::kNotBindable, "LOAD_FAILED",
         "The XML parser reads the document, but its content does not bind into an offering record. "
         "Compare the document with what 'oskaval new' prints.",
         Oskaval::LOAD_FAILED, Severity::Refusal, false},
        {code::kCannotOpen, "LOAD_FAILED",
         "The file cannot be opened (it does not exist, or it may not be read). Check the name and the "
         "file's access rights for the user that runs the host.",
         Oskaval::LOAD_FAILED, Severity::Refusal, false},
        {code::kNotRegularFile, "LOAD_FAILED",
         "The name is that of a folder, a FIFO, a socket or a device; the catalogue reads only regular files. "
         "To check every document below a folder, give the folder to 'oskaval check'.",
         Oskaval::LOAD_FAILED, Severity::Refusal, false},
        {code::kTooLarge, "LOAD_FAILED",
         "The file is larger than any document may be, and the catalogue does not read it. A document holds "
         "two short elements; remove what does not belong to it.",
         Oskaval::LOAD_FAILED, Severity::Refusal, false},
        {code::kOutOfMemory, "LOAD_FAILED",
         "There was no memory to hold the whole file. Try again with more memory free.", Oskaval::LOAD_FAILED,
         Severity::Refusal, false},
        {code::kReadFailed, "LOAD_FAILED",
         "Reading the file stopped with an error before its end, for the reason given. Check the medium "
         "that holds it.",
         Oskaval::LOAD_FAILED, Severity::Refusal, false},
        {code::kMisnamedFile, "warning",
         "The file name does not begin with the document's ApplicationId, so a lookup of that ApplicationId "
         "(oskaval show) does not find it, although the catalogue lists it. Rename the file to "
         "ApplicationId.xml.",
         Oskaval::SUCCESS, Severity::Warning, true},
        {code::kDuplicateApplicationId, "warning",
         "More than one document of the catalogue binds the same ApplicationId; each after the first names "
         "the first, says how many more bound it before, and names the one that a lookup returns. Keep one "
         "document per ApplicationId.",
         Oskaval::SUCCESS, Severity::Warning, false},
        {code::kPassedOverName, "warning",
         "In an update folder the catalogue would pass over this file: it reads only files named *.xml, and "
         "none that is hidden or lies in a hidden folder. Rename or move the file if it is meant to be read.",
         Oskaval::SUCCESS, Severity::Warning, false},
        {code::kNotAUuid, "warning",
         "The catalogue takes the ApplicationId, but it is not a UUID in hexadecimal digits (8-4-4-4-12), so "
         "no file name can begin with it for a lookup, 'oskaval show' refuses it, and hosts that expect a "
         "UUID may fail on it. Give the offering a UUID; 'oskaval new' makes one.",
         Oskaval::SUCCESS, Severity::Warning, false},
        {code::kTextAfterNul, "warning",
         "A NUL byte ends the text the catalogue reads, and what follows it is ignored: the document is "
         "taken without it. Remove the NUL byte, and what follows it if it does not belong to the document; "
         "a document saved as UTF-16 is not taken at all.",
         Oskaval::SUCCESS, Severity::Warning, false},
        {code::kUndecodableName, "warning",
         "A name below the update folder is not valid in the file-name encoding of the system (on Linux, the "
         "locale's, UTF-8 as a rule), so the catalogue's walk cannot see it: a document of that name, or every "
         "document in a folder of that name, is left out without a word. The name is shown with its bytes "
         "escaped; rename it in that encoding. On POSIX systems only.",
         Oskaval::SUCCESS, Severity::Warning, false},
        {code::kPassedOverDocument, "warning",
         "The catalogue's walk passes over this file, although its name holds \".xml\": it is hidden, lies in a "
         "hidden folder, is not a regular file (a FIFO, a device, a link that leads nowhere), or its name does "
         "not end in .xml (X.xml.txt, X.xml.bak). The warning says which. Rename or move the file if it is meant "
         "to be read; other files the walk passes over, such as README.txt, are only counted.",
         Oskaval::SUCCESS, Severity::Warning, false},
        {code::kNotPortableXml, "warning",
         "The catalogue takes the document, but other XML tools refuse it: white space before the XML "
         "declaration, a declaration written otherwise than <?xml version=\"1.0\"?> (a blank after \"<?\", "
         "punctuation in it, a version other than 1.0 to 1.9), a form feed around the document, or text between "
         "the elements (\" - \", \"!\"), where the shipped XML Schema takes none. An editor that checks the "
         "document against the schema marks it as broken. Remove what the place given points at; 'oskaval new' "
         "prints a document that every XML tool reads.",
         Oskaval::SUCCESS, Severity::Warning, false},
        {code::kFolderNotRead, "walk",
         "The catalogue's walk cannot read this folder, or its reading stopped part-way, for the reason given: "
         "a document in it may be left out without a word from the library. check fails with status 3. Check "
         "the folder's access rights for the user that runs the host, and the medium that holds it.",
         Oskaval::SUCCESS, Severity::WalkFailure, false},
        {code::kEntryNotExamined, "walk",
         "The catalogue's walk cannot tell what this entry is (the system refused to say, for the reason "
         "given), so it leaves it out. check fails with status 3. Check the entry and the medium that holds "
         "it.",
         Oskaval::SUCCESS, Severity::WalkFailure, false},
    };
    return table;
}

const FaultEntry* findFault(const std::string& code)
{
    // As a message shows it, "[code]", or as a user types it.
    std::string_view name(code);
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']')
        name = name.substr(1, name.size() - 2);
    const auto sameName = [name](const char* entry) {
        return std::equal(name.begin(), name.end(), entry, entry + std::strlen(entry),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    };
    for (const FaultEntry& entry : faultTable())
        if (sameName(entry.code))
            return &entry;
    return nullptr;
}

const char kFixSentence[] = "oskaval fix makes the repair where the fault has one (oskaval fix --diff shows it first).";

std::string codeEntryText(const FaultEntry& entry)
{
    return std::string(entry.code) + " (" + entry.kind + ")\n" + faultExplanation(entry) + "\n";
}

std::string faultExplanation(const FaultEntry& entry)
{
    // What can be repaired says so, in one sentence for every such code.
    return entry.entry + (entry.repairable ? " " + std::string(kFixSentence) : std::string());
}

const FaultEntry& faultEntry(const std::string& code)
{
    const FaultEntry* const entry = findFault(code);
    // Only the table's own codes are asked for; the first row stands in.
    return entry ? *entry : faultTable().front();
}

const char* faultOfLoad(DocumentLoad::Status status)
{
    switch (status) {
    case DocumentLoad::LOADED: return nullptr;
    case DocumentLoad::NOT_OPENED: return code::kCannotOpen;
    case DocumentLoad::NOT_REGULAR_FILE: return code::kNotRegularFile;
    case DocumentLoad::TOO_LARGE: return code::kTooLarge;
    case DocumentLoad::OUT_OF_MEMORY: return code::kOutOfMemory;
    case DocumentLoad::NOT_READ_WHOLE:
    case DocumentLoad::GREW: return code::kReadFailed;
    case DocumentLoad::SHAPE_MISMATCH: return code::kShapeMismatch;
    case DocumentLoad::NOT_WELL_FORMED: return code::kNotWellFormed;
    case DocumentLoad::NOT_BINDABLE: return code::kNotBindable;
    }
    return code::kReadFailed;
}

const char* passedOverFault(PassedOver why)
{
    switch (why) {
    case PassedOver::NONE:
    case PassedOver::WALKED_ALREADY: return nullptr;
    case PassedOver::UNDECODABLE_NAME: return code::kUndecodableName;
    case PassedOver::NOT_EXAMINED: return code::kEntryNotExamined;
    case PassedOver::NOT_READ: return code::kFolderNotRead;
    case PassedOver::NAME_PATTERN:
    case PassedOver::HIDDEN:
    case PassedOver::BELOW_HIDDEN_FOLDER:
    case PassedOver::NOT_REGULAR_FILE: return code::kPassedOverDocument;
    }
    return nullptr;
}

}  // namespace oskaval
