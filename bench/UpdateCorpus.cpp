/*
 * Writes the benchmarks' generated documents into temporary folders and keeps each finished corpus
 * in one process-wide map, keyed by kind and size. Each factory takes the same path: find the
 * slot, return it if filled, otherwise build a local corpus through write(), set its counts,
 * settle() it and move it into the slot. A throw from write() therefore leaves the slot empty, and
 * the destructor removes the half-made folder. Identifiers and texts derive from an index alone,
 * so contents repeat from run to run while folder names are random. Queries see a corpus only
 * after select(), and references to it end with removeAll().
 */
#include "UpdateCorpus.h"

#include <ConfigurationManager.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>

#if OSKAVAL_BENCH_POSIX
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace bench {

namespace {

// Shared by withDocuments, withDuplicates and withHeldWarnings, whose document total is computed
// from it.
constexpr std::size_t kDocumentsPerFolder = 100;
constexpr std::size_t kVendorFolders = 8;

// Inserting into a std::map leaves references to other slots valid, and the unique_ptr keeps each
// corpus at a fixed address, so callers may hold several corpora at once. Whatever is still here
// at normal process exit is destroyed then, which removes its folder.
std::map<std::string, std::unique_ptr<UpdateCorpus>>& corpora()
{
    static std::map<std::string, std::unique_ptr<UpdateCorpus>> made;
    return made;
}

// Each step can be undone (an addition, xors with a right shift, multiplications by odd numbers),
// so two different inputs never give the same 64-bit result.
std::uint64_t mix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15u;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    return x ^ (x >> 31);
}

}  // namespace

std::string makeTemporaryFolder(const std::string& prefix)
{
    // A random name, as mkdtemp makes one; create_directory() says whether
    // the folder is new.
    std::random_device seed;
    std::mt19937_64 random((static_cast<std::uint64_t>(seed()) << 32) ^ seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[20];
        // The mask keeps 48 bits, which is twelve hex digits, so the text and its terminator fit
        // the buffer.
        std::snprintf(suffix, sizeof suffix, "%012llx", static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
        const fs::path folder = fs::temp_directory_path() / (prefix + suffix);
        std::error_code error;
        // False without an error means that the folder already exists, so another name is tried. A
        // real error, such as a temporary folder that cannot be written to, would recur with any
        // name and ends the loop.
        if (fs::create_directory(folder, error))
            return folder.string();
        if (error)
            break;
    }
    throw std::runtime_error("cannot make a temporary folder");
}

std::string generatedIdentifier(std::size_t index)
{
    // Index i takes the inputs 2i and 2i+1, so no two indexes share one: 0 uses 0 and 1, 1 uses 2
    // and 3.
    const std::uint64_t high = mix(2 * index);
    const std::uint64_t low = mix(2 * index + 1);
    char text[40];
    // The literal 4 is the UUID's version digit. In the fourth group 0x8000 | (14 bits) runs from
    // 8000 to bfff, which is the variant that version 4 requires. The text is 36 characters long.
    std::snprintf(text, sizeof text, "%08x-%04x-4%03x-%04x-%012llx", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xFFFF), static_cast<unsigned>(high & 0xFFF),
                  static_cast<unsigned>(0x8000 | ((low >> 48) & 0x3FFF)),
                  static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
    return text;
}

// The identifier goes into the markup unescaped, so it must hold no characters special to XML.
// Callers that pass a running index as form cycle through the four layouts.
std::string offeringText(const std::string& applicationId, unsigned version, unsigned form)
{
    const std::string number = std::to_string(version);
    switch (form % 4) {
    case 0:
        return "<?xml version=\"1.0\"?>\n<serviceOffering>\n  <ApplicationId>" + applicationId +
               "</ApplicationId>\n  <VersionNumber>" + number + "</VersionNumber>\n</serviceOffering>\n";
    case 1:
        return "<?xml version=\"1.0\"?>\r\n<serviceOffering>\r\n\t<ApplicationId>" + applicationId +
               "</ApplicationId>\r\n\t<VersionNumber>" + number + "</VersionNumber>\r\n</serviceOffering>\r\n";
    case 2:
        return "<serviceOffering><ApplicationId>" + applicationId + "</ApplicationId><VersionNumber>" + number +
               "</VersionNumber></serviceOffering>";
    default:
        return "\n\n<?xml version=\"1.0.1\" ?>\n\n<serviceOffering>\n    <ApplicationId>" + applicationId +
               "</ApplicationId>\n    <VersionNumber>" + number + "</VersionNumber>\n</serviceOffering>\n\n";
    }
}

UpdateCorpus::UpdateCorpus()
{
    m_varPath = makeTemporaryFolder("oskaval-bench-");
    // Made here and not left to write(), so that the update folder exists even when nothing is
    // written, as in withDuplicates(0).
    fs::create_directories(m_varPath + "/updateinfo");
}

UpdateCorpus::~UpdateCorpus()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor; the
    // folder then simply stays behind.
    std::error_code ignored;
    fs::remove_all(m_varPath, ignored);
}

void UpdateCorpus::write(const std::string& relative, const std::string& contents)
{
    const fs::path file = m_varPath + "/updateinfo/" + relative;
    fs::create_directories(file.parent_path());
    // Binary mode keeps the LF and CR LF line ends as given on every platform, so the file's size
    // equals the text.size() that the factories add up.
    std::ofstream out(file, std::ios::binary);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

const UpdateCorpus& UpdateCorpus::withDocuments(std::size_t documents)
{
    // operator[] creates an empty slot on the first request, and only a finished corpus fills it.
    std::unique_ptr<UpdateCorpus>& slot = corpora()["documents/" + std::to_string(documents)];
    if (slot)
        return *slot;
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<UpdateCorpus> corpus(new UpdateCorpus());
    for (std::size_t i = 0; i < documents; ++i) {
        // Document 1234 has leaf 12 and goes to vendor4/product12/ (12 % 8 = 4), with version 1234
        // and form 2.
        const std::size_t leaf = i / kDocumentsPerFolder;
        const std::string folder = "vendor" + std::to_string(leaf % kVendorFolders) + "/product" +
                                   std::to_string(leaf) + "/";
        const std::string text = offeringText(generatedIdentifier(i), static_cast<unsigned>(i % 100000),
                                              static_cast<unsigned>(i));
        corpus->write(folder + generatedIdentifier(i) + ".xml", text);
        corpus->m_bytes += text.size();
    }
    // What a real update folder also holds, and the catalogue leaves out.
    for (std::size_t i = 0; i < 10; ++i)
        corpus->write(".staging/" + generatedIdentifier(documents + i) + ".xml",
                      offeringText(generatedIdentifier(documents + i), 1, 0));
    corpus->write(".pending.xml", offeringText(generatedIdentifier(documents + 10), 1, 0));
    // Carries the identifier of document 0 but version 1, where the listed document has version 0.
    // Like the other extras, it is left out of m_documents and m_bytes.
    corpus->write("vendor0/" + generatedIdentifier(0) + ".xml.bak", offeringText(generatedIdentifier(0), 1, 0));
    corpus->write("README.txt", "Offering documents of the suite.\n");
    corpus->m_documents = documents;
    corpus->settle();
    slot = std::move(corpus);
    return *slot;
}

const UpdateCorpus& UpdateCorpus::withDuplicates(std::size_t documents)
{
    std::unique_ptr<UpdateCorpus>& slot = corpora()["duplicates/" + std::to_string(documents)];
    if (slot)
        return *slot;
    std::unique_ptr<UpdateCorpus> corpus(new UpdateCorpus());
    const std::string id = generatedIdentifier(0);
    for (std::size_t i = 0; i < documents; ++i) {
        const std::string text = offeringText(id, static_cast<unsigned>(i % 100000), static_cast<unsigned>(i));
        // The running number keeps the names apart although the identifier is the same: document
        // 250 is copies2/<id>_250.xml.
        corpus->write("copies" + std::to_string(i / kDocumentsPerFolder) + "/" + id + "_" + std::to_string(i) + ".xml",
                      text);
        corpus->m_bytes += text.size();
    }
    corpus->m_documents = documents;
    corpus->settle();
    slot = std::move(corpus);
    return *slot;
}

const UpdateCorpus& UpdateCorpus::withLargeDocument(std::size_t bytes, LargeForm form)
{
    // The form is part of the key, so one size in two forms makes two corpora.
    std::unique_ptr<UpdateCorpus>& slot =
        corpora()["large/" + std::to_string(static_cast<int>(form)) + "/" + std::to_string(bytes)];
    if (slot)
        return *slot;
    std::unique_ptr<UpdateCorpus> corpus(new UpdateCorpus());
    const std::string id = generatedIdentifier(0);
    const std::string offering = offeringText(id, 7, 0);
    // Lines of blanks, half of the bulk before the root's children (or the
    // document) and half after them.
    const std::string line = std::string(79, ' ') + "\n";
    // The test avoids an unsigned wrap when bytes is smaller than the offering. For 1048576 bytes
    // and the 164-byte offering this gives 13105 lines, so 6552 per half and a BLANK_LINES
    // document of 1048484 bytes.
    const std::size_t lines = (bytes > offering.size() ? bytes - offering.size() : 0) / line.size();
    std::string padding;
    padding.reserve(lines / 2 * line.size());
    for (std::size_t i = 0; i < lines / 2; ++i)
        padding += line;
    const std::string children = "  <ApplicationId>" + id + "</ApplicationId>\n  <VersionNumber>7</VersionNumber>\n";
    std::string text;
    switch (form) {
    case LargeForm::BLANK_LINES: text = padding + offering + padding; break;
    case LargeForm::ROOT_TEXT:
        text = "<?xml version=\"1.0\"?>\n<serviceOffering>\n" + padding + children + padding + "</serviceOffering>\n";
        break;
    case LargeForm::COMMENT:
        // The padding holds only blanks and line ends, so it cannot contain the "--" that XML
        // forbids inside a comment.
        text = "<?xml version=\"1.0\"?>\n<serviceOffering>\n<!--" + padding + padding + "-->\n" + children +
               "</serviceOffering>\n";
        break;
    }
    padding = std::string();
    corpus->write(id + ".xml", text);
    corpus->m_documents = 1;
    corpus->m_bytes = text.size();
    corpus->settle();
    slot = std::move(corpus);
    return *slot;
}

const UpdateCorpus& UpdateCorpus::withWideFolder(std::size_t entries)
{
    std::unique_ptr<UpdateCorpus>& slot = corpora()["wide/" + std::to_string(entries)];
    if (slot)
        return *slot;
    std::unique_ptr<UpdateCorpus> corpus(new UpdateCorpus());
    const std::string id = generatedIdentifier(0);
    const std::string text = offeringText(id, 1, 0);
    corpus->write("wide/" + id + ".xml", text);
    const fs::path folder = corpus->m_varPath + "/updateinfo/wide/";
    // Starts at 1 because the document is itself one of the entries: 5000 entries are the document
    // and 1.txt to 4999.txt.
    for (std::size_t i = 1; i < entries; ++i) {
        // Empty files: std::ofstream alone would make this corpus take
        // minutes.
        const std::string name = (folder / (std::to_string(i) + ".txt")).string();
        std::FILE* const file = std::fopen(name.c_str(), "wb");
        if (!file || std::fclose(file) != 0)
            throw std::runtime_error("cannot write " + name);
    }
    corpus->m_documents = 1;
    corpus->m_bytes = text.size();
    corpus->settle();
    slot = std::move(corpus);
    return *slot;
}

const UpdateCorpus& UpdateCorpus::withHeldWarnings(std::size_t folders)
{
    std::unique_ptr<UpdateCorpus>& slot = corpora()["held/" + std::to_string(folders)];
    if (slot)
        return *slot;
    std::unique_ptr<UpdateCorpus> corpus(new UpdateCorpus());
    // Runs on across folders so that no index is used for two purposes: folder 0 binds its pair to
    // index 0 and uses 1 to 100 for the rest, folder 1 binds its pair to 101 and uses 102 to 201.
    std::size_t next = 0;
    for (std::size_t f = 0; f < folders; ++f) {
        const std::string folder = "folder" + std::to_string(f) + "/";
        const std::string bound = generatedIdentifier(next++);
        for (unsigned copy = 0; copy < 2; ++copy) {
            // The two copies share an identifier but differ in version (0 and 1) and in layout.
            const std::string text = offeringText(bound, copy, copy);
            corpus->write(folder + "copy" + std::to_string(copy) + ".xml", text);
            corpus->m_bytes += text.size();
        }
        for (std::size_t i = 0; i < kDocumentsPerFolder; ++i, ++next) {
            const std::string text = offeringText(generatedIdentifier(next), static_cast<unsigned>(i),
                                                  static_cast<unsigned>(next));
            corpus->write(folder + generatedIdentifier(next) + ".xml", text);
            corpus->m_bytes += text.size();
        }
    }
    // The 2 counts the pair of copies, so three folders hold 306 documents.
    corpus->m_documents = folders * (kDocumentsPerFolder + 2);
    corpus->settle();
    slot = std::move(corpus);
    return *slot;
}

void UpdateCorpus::settle()
{
    // Fresh files are written back to the disk in the background for some
    // seconds; a measurement would share the machine with that. (Windows has
    // no call that writes back every file; under Wine, the files are the
    // machine's, written back by its own kernel.)
#if OSKAVAL_BENCH_POSIX
    ::sync();
#endif
}

// Destroying the corpora deletes their folders and leaves earlier references dangling. A
// "Directories/VarPath" set by select() is not reset, so select another corpus before the next
// query.
void UpdateCorpus::removeAll() { corpora().clear(); }

void UpdateCorpus::select() const
{
    // The setting belongs to the shared configuration instance and holds until the next setValue,
    // so the corpus selected last is the one in force.
    ConfigurationManager::getDefaultInstance(ConfigurationManager::DEFAULT_SCOPE)
        ->setValue("Directories/VarPath", m_varPath);
}

}  // namespace bench
