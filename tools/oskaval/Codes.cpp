// The table of codes.
#include "Codes.h"

namespace oskaval::tool {

// Returns a reference to one table that lives until the program ends, so the pointers findCode()
// hands out stay valid for a caller to keep. An entry gives, in order, the code, its kind and its
// explanation. The kind is the result a document gets (INVALID_CONTENT or LOAD_FAILED), "warning",
// or "walk" for a failure of the walk itself.
const std::vector<CodeEntry>& codeTable()
{
    // Built on the first call and constant afterwards; the language makes that first
    // initialisation happen once, even with several threads. The pieces of an explanation are
    // adjacent literals, which the language joins with nothing between them. Each piece but the
    // last therefore ends with its own space, or two words would run together.
    static const std::vector<CodeEntry> table = {
        {code::kShapeMismatch, "INVALID_CONTENT",
         "The text leaves the shape the catalogue accepts (the declaration, the three elements in their order "
         "and case, the ApplicationId and VersionNumber forms) at the line and column given. Correct the text "
         "there; oskaval-document(5) describes the shape, and 'oskaval new' prints a document that fits it."},
        {code::kNotWellFormed, "LOAD_FAILED",
         "The text fits the shape, but the XML parser refuses it, for the reason and at the place given. "
         "Make the document well-formed XML in UTF-8."},
        {code::kNotUtf8, "LOAD_FAILED",
         "The XML parser stops at a byte that is no part of a UTF-8 character (a Windows-1252 quotation mark "
         "or dash, a Latin-1 no-break space); the message names the byte and its place. Save the file as "
         "UTF-8."},
        {code::kNotBindable, "LOAD_FAILED",
         "The XML parser reads the document, but its content does not bind into an offering record. "
         "Compare the document with what 'oskaval new' prints."},
        {code::kCannotOpen, "LOAD_FAILED",
         "The file cannot be opened (it does not exist, or it may not be read). Check the name and the "
         "file's access rights for the user that runs the host."},
        {code::kNotRegularFile, "LOAD_FAILED",
         "The name is that of a folder, a FIFO, a socket or a device; the catalogue reads only regular files. "
         "To check every document below a folder, give the folder to 'oskaval check'."},
        {code::kTooLarge, "LOAD_FAILED",
         "The file is larger than any document may be, and the catalogue does not read it. A document holds "
         "two short elements; remove what does not belong to it."},
        {code::kOutOfMemory, "LOAD_FAILED",
         "There was no memory to hold the whole file. Try again with more memory free."},
        {code::kReadFailed, "LOAD_FAILED",
         "Reading the file stopped with an error before its end, for the reason given. Check the medium "
         "that holds it."},
        {code::kMisnamedFile, "warning",
         "The file name does not begin with the document's ApplicationId, so a lookup of that ApplicationId "
         "(oskaval show) does not find it, although the catalogue lists it. Rename the file to "
         "ApplicationId.xml."},
        {code::kDuplicateApplicationId, "warning",
         "More than one document of the catalogue binds the same ApplicationId; each after the first names "
         "the first, says how many more bound it before, and names the one that a lookup returns. Keep one "
         "document per ApplicationId."},
        {code::kPassedOverName, "warning",
         "In an update folder the catalogue would pass over this file: it reads only files named *.xml, and "
         "none that is hidden or lies in a hidden folder. Rename or move the file if it is meant to be read."},
        {code::kNotAUuid, "warning",
         "The catalogue takes the ApplicationId, but it is not a UUID in hexadecimal digits (8-4-4-4-12), so "
         "no file name can begin with it for a lookup, 'oskaval show' refuses it, and hosts that expect a "
         "UUID may fail on it. Give the offering a UUID; 'oskaval new' makes one."},
        {code::kTextAfterNul, "warning",
         "A NUL byte ends the text the catalogue reads, and what follows it is ignored: the document is "
         "taken without it. Remove the NUL byte, and what follows it if it does not belong to the document; "
         "a document saved as UTF-16 is not taken at all."},
        {code::kUndecodableName, "warning",
         "A name below the update folder is not valid in the file-name encoding of the system (on Linux, the "
         "locale's, UTF-8 as a rule), so the catalogue's walk cannot see it: a document of that name, or every "
         "document in a folder of that name, is left out without a word. The name is shown with its bytes "
         "escaped; rename it in that encoding. On POSIX systems only."},
        {code::kPassedOverDocument, "warning",
         "The catalogue's walk passes over this file, although its name holds \".xml\": it is hidden, lies in a "
         "hidden folder, is not a regular file (a FIFO, a device, a link that leads nowhere), or its name does "
         "not end in .xml (X.xml.txt, X.xml.bak). The warning says which. Rename or move the file if it is meant "
         "to be read; other files the walk passes over, such as README.txt, are only counted."},
        {code::kFolderNotRead, "walk",
         "The catalogue's walk cannot read this folder, or its reading stopped part-way, for the reason given: "
         "a document in it may be left out without a word from the library. check fails with status 3. Check "
         "the folder's access rights for the user that runs the host, and the medium that holds it."},
        {code::kEntryNotExamined, "walk",
         "The catalogue's walk cannot tell what this entry is (the system refused to say, for the reason "
         "given), so it leaves it out. check fails with status 3. Check the entry and the medium that holds "
         "it."},
    };
    return table;
}

// Compares the whole text, case included, with each entry in table order and returns the first
// match. If two entries had the same code, the second could never be found here, so a new entry
// needs a code of its own.
const CodeEntry* findCode(const std::string& code)
{
    // The entry is bound by reference because its address is returned: a copy made for the loop
    // would be gone once the function returns.
    for (const CodeEntry& entry : codeTable())
        if (code == entry.code)
            return &entry;
    // Null is the answer for an unknown or empty code. codeEntryText() takes a reference, so a
    // caller has to test the pointer before it passes the entry on.
    return nullptr;
}

// Words an entry as two lines, each with its line end: the code with its kind in brackets, then
// the whole explanation, unwrapped. For code::kTooLarge the first line is that code followed by "
// (LOAD_FAILED)", and the second begins "The file is larger than any document may be".
std::string codeEntryText(const CodeEntry& entry)
{
    // The chain starts from a std::string so that each + joins text; it is evaluated from the
    // left, so the later literals need no conversion.
    return std::string(entry.code) + " (" + entry.kind + ")\n" + entry.entry + "\n";
}

}  // namespace oskaval::tool
