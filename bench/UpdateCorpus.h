// UpdateCorpus.h - generated update folders for the benchmarks.
//
// A corpus is a temporary var folder whose "updateinfo/" holds a given
// number of valid offering documents spread over two levels of subfolders
// (a hundred documents per leaf folder), in the handful of forms that real
// documents take: with and without a declaration, LF and CR LF line ends,
// blanks and tabs. Beside them lie a few files that the catalogue must not
// list: a hidden folder of documents, a hidden document, a backup copy and
// a text file. Corpora are made on first request and kept until
// removeAll(), so that generation stays outside every measurement.
//
// Threads: one thread (the benchmark runner's) only.
#pragma once

#include <cstddef>
#include <string>

namespace bench {

// Where a large document's bulk lies: in blank lines around it, in white
// space between the root's children (the root's own text), or in one
// comment between its tags.
enum class LargeForm { BLANK_LINES, ROOT_TEXT, COMMENT };

class UpdateCorpus {
public:
    // Returns the corpus of `documents` offering documents, making it on the
    // first request. Throws std::runtime_error when it cannot be written.
    static const UpdateCorpus& withDocuments(std::size_t documents);

    // Returns the corpus of `documents` offering documents that all bind one
    // ApplicationId, generatedIdentifier(0), each named for it
    // ("<id>_<n>.xml"), a hundred per folder, making it on the first
    // request. Throws std::runtime_error when it cannot be written.
    static const UpdateCorpus& withDuplicates(std::size_t documents);

    // Returns a corpus holding one document of about `bytes` bytes: a valid
    // offering whose bulk of blank lines lies where `form` says.
    static const UpdateCorpus& withLargeDocument(std::size_t bytes, LargeForm form = LargeForm::BLANK_LINES);

    // Returns a corpus whose update folder holds `entries` entries in one
    // folder, one of them a document and the rest empty files the catalogue
    // does not list ("<n>.txt"), making it on the first request. Throws
    // std::runtime_error when it cannot be written.
    static const UpdateCorpus& withWideFolder(std::size_t entries);

    // Returns a corpus of `folders` folders, each holding a hundred documents
    // named for their identifiers and two more that bind one identifier of
    // their own and are named for none ("copy<n>.xml"): check's warning on
    // the second of each pair waits for the end of the walk to say what a
    // lookup returns. Made on the first request. Throws std::runtime_error
    // when it cannot be written.
    static const UpdateCorpus& withHeldWarnings(std::size_t folders);

    // Removes every corpus made so far, files and folders.
    static void removeAll();

    // The value for "Directories/VarPath", without a trailing separator.
    const std::string& varPath() const { return m_varPath; }
    // The update folder as the catalogue resolves it: varPath() + "/updateinfo/".
    std::string updatePath() const { return m_varPath + "/updateinfo/"; }
    // How many documents the catalogue must list.
    std::size_t documents() const { return m_documents; }
    // The bytes of those documents, altogether.
    std::size_t documentBytes() const { return m_bytes; }

    // Sets "Directories/VarPath" to this corpus.
    void select() const;

    UpdateCorpus(const UpdateCorpus&) = delete;
    UpdateCorpus& operator=(const UpdateCorpus&) = delete;
    ~UpdateCorpus();

private:
    UpdateCorpus();
    void write(const std::string& relative, const std::string& contents);
    void settle();

    std::string m_varPath;
    std::size_t m_documents = 0;
    std::size_t m_bytes = 0;
};

// One realistic offering document; `form` (any number) picks one of the
// document forms.
std::string offeringText(const std::string& applicationId, unsigned version, unsigned form);

// Returns a new, empty folder in the temporary folder, named `prefix` and a
// random suffix. Throws std::runtime_error when none can be made.
std::string makeTemporaryFolder(const std::string& prefix);

// The identifier of the `index`-th generated document: a version 4 UUID in
// lower case, the same in every run.
std::string generatedIdentifier(std::size_t index);

}  // namespace bench
