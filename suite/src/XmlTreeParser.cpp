#include "XmlTreeParser.h"

#include "KeptParser.h"
#include "XmlDeclaration.h"

#include <IXMLTool.h>

#include <expat.h>

#include <algorithm>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <random>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace suite_xml {

namespace {

// Builds a tree from expat's events. One builder serves every document that
// its thread parses, so its buffers keep their capacity between documents;
// the tree it hands out is an exact-size copy.
class TreeBuilder {
public:
    void clear()
    {
        // Buffers that one large document grew are given back rather than
        // kept for the thread's lifetime.
        std::size_t kept = m_pool.capacity() + m_elements.capacity() * sizeof(Element) +
                           m_attributes.capacity() * sizeof(Attribute) + m_texts.capacity() * sizeof(std::string);
        for (const std::string& text : m_texts)
            kept += text.capacity();
        if (kept > kKeptBytes) {
            *this = TreeBuilder();
            return;
        }
        m_elements.clear();
        m_attributes.clear();
        m_pool.clear();
        m_open.clear();
        m_valueCount = 0;
    }

    void startElement(const XML_Char* name, const XML_Char** attributes)
    {
        // The value count is an int: no more elements than it can count.
        if (m_elements.size() >= static_cast<std::size_t>(std::numeric_limits<int>::max()))
            throw std::length_error("XML document too large");
        const std::uint32_t index = static_cast<std::uint32_t>(m_elements.size());
        Element element;
        element.name = append(name);
        element.firstAttribute = checkedSize(m_attributes.size());
        for (const XML_Char** attribute = attributes; *attribute != nullptr; attribute += 2) {
            const Span attributeName = append(attribute[0]);
            m_attributes.push_back({attributeName, append(attribute[1])});
        }
        element.attributeCount = checkedSize(m_attributes.size()) - element.firstAttribute;

        const std::size_t depth = m_open.size();
        if (m_texts.size() <= depth)
            m_texts.resize(depth + 1);
        m_texts[depth].clear();
        m_elements.push_back(element);
        m_open.push_back({index, Element::kNone});
        if (depth > 0) {
            OpenElement& parent = m_open[depth - 1];
            if (parent.lastChild == Element::kNone)
                m_elements[parent.index].firstChild = index;
            else
                m_elements[parent.lastChild].nextSibling = index;
            parent.lastChild = index;
        }
    }

    void endElement()
    {
        const std::size_t depth = m_open.size() - 1;
        const OpenElement& open = m_open.back();
        m_elements[open.index].text = append(m_texts[depth]);
        // A large text is in the pool now: its buffer goes at once, so that
        // the text is held twice at most (beside the document's own text).
        if (m_texts[depth].capacity() > kKeptBytes)
            std::string().swap(m_texts[depth]);
        if (depth > 0 && open.lastChild == Element::kNone)
            ++m_valueCount;
        m_open.pop_back();
    }

    void characters(const XML_Char* text, int length)
    {
        if (m_open.empty())  // expat reports none outside the root; be safe
            return;
        m_texts[m_open.size() - 1].append(text, static_cast<std::size_t>(length));
    }

    // Returns the tree built: an exact-size copy of the builder's buffers,
    // which keep their capacity for the thread's next document, or, for a
    // large document, the buffers themselves, so that its pool and elements
    // are never held twice. Throws std::bad_alloc.
    XmlTree tree()
    {
        XmlTree tree;
        if (m_elements.capacity() * sizeof(Element) > kKeptBytes)
            tree.elements = std::move(m_elements);
        else
            tree.elements.assign(m_elements.begin(), m_elements.end());
        if (m_attributes.capacity() * sizeof(Attribute) > kKeptBytes)
            tree.attributes = std::move(m_attributes);
        else
            tree.attributes.assign(m_attributes.begin(), m_attributes.end());
        if (m_pool.capacity() > kKeptBytes)
            tree.pool = std::move(m_pool);
        else
            tree.pool.assign(m_pool);
        tree.valueCount = m_valueCount;
        return tree;
    }

private:
    // The capacity the builder keeps between documents; larger buffers are
    // handed over or given back.
    static constexpr std::size_t kKeptBytes = 64 * 1024;

    struct OpenElement {
        std::uint32_t index;
        std::uint32_t lastChild;
    };

    static std::uint32_t checkedSize(std::size_t size)
    {
        if (size >= std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("XML document too large");
        return static_cast<std::uint32_t>(size);
    }

    Span append(std::string_view text)
    {
        const std::uint32_t offset = checkedSize(m_pool.size());
        checkedSize(m_pool.size() + text.size());
        m_pool.append(text);
        return {offset, static_cast<std::uint32_t>(text.size())};
    }

    std::vector<Element> m_elements;
    std::vector<Attribute> m_attributes;
    std::string m_pool;
    std::vector<OpenElement> m_open;
    std::vector<std::string> m_texts;  // the text so far of the open element at each depth
    int m_valueCount = 0;
};

}  // namespace

// One expat parser per thread (per document on Windows, see parseXmlTree),
// reset for each document. Any parse may leave it in any state (finished,
// failed, stopped); resetting makes it new again.
//
// Expat salts its hash tables against flooding with a fresh random value per
// document, which costs a system call each time. The salts here come instead
// from a per-thread sequence seeded once from std::random_device, which keeps
// them unknown to a document's author.
struct ThreadParser {
    XML_Parser parser = nullptr;
    TreeBuilder builder;
    std::uint64_t saltState = 0;  // 0: no seed to be had, expat draws its own

    ThreadParser()
    {
        try {
            std::random_device device;
            saltState = (std::uint64_t{device()} << 32) ^ device();
        } catch (const std::exception&) {
            saltState = 0;
        }
    }
    ThreadParser(const ThreadParser&) = delete;
    ThreadParser& operator=(const ThreadParser&) = delete;
    ~ThreadParser()
    {
        if (parser != nullptr)
            XML_ParserFree(parser);
    }

    // Returns the thread's parser ready for a new document in `encoding`
    // (nullptr: as the document declares it, else UTF-8).
    XML_Parser fresh(const XML_Char* encoding)
    {
        if (parser != nullptr && XML_ParserReset(parser, encoding) == XML_TRUE)
            return parser;
        if (parser != nullptr)
            XML_ParserFree(parser);
        parser = XML_ParserCreate(encoding);
        if (parser == nullptr)
            throw std::bad_alloc();
        return parser;
    }

    // Returns the next salt of the thread's sequence (splitmix64), never 0;
    // 0 when the thread has no seed.
    unsigned long nextSalt()
    {
        if (saltState == 0)
            return 0;
        saltState += 0x9E3779B97F4A7C15u;
        std::uint64_t z = saltState;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        z ^= z >> 31;
        const auto salt = static_cast<unsigned long>(z);
        return salt != 0 ? salt : 1;
    }
};

ThreadParser* makeThreadParser() { return new ThreadParser(); }

void freeThreadParser(ThreadParser* parser) noexcept { delete parser; }

namespace {

// Returns the parser for one document: the thread's, or one kept in `own`
// for this document alone (on Windows, see parseXmlTree, and once the
// thread's is gone). Throws std::bad_alloc.
ThreadParser& parserForDocument(std::unique_ptr<ThreadParser>& own)
{
    if (ThreadParser* const kept = keptThreadParser())
        return *kept;
    own = std::make_unique<ThreadParser>();
    return *own;
}

// What the callbacks share. Nothing may be thrown through expat's C frames:
// a callback that fails keeps the exception here and stops the parser.
struct ParseContext {
    XML_Parser parser;
    TreeBuilder& builder;
    std::exception_ptr failure;

    void fail()
    {
        failure = std::current_exception();
        XML_StopParser(parser, XML_FALSE);
    }
};

void XMLCALL onStartElement(void* data, const XML_Char* name, const XML_Char** attributes)
{
    auto* context = static_cast<ParseContext*>(data);
    if (context->failure)
        return;
    try {
        context->builder.startElement(name, attributes);
    } catch (...) {
        context->fail();
    }
}

void XMLCALL onEndElement(void* data, const XML_Char*)
{
    auto* context = static_cast<ParseContext*>(data);
    if (context->failure)
        return;
    try {
        context->builder.endElement();
    } catch (...) {
        context->fail();
    }
}

void XMLCALL onCharacters(void* data, const XML_Char* text, int length)
{
    auto* context = static_cast<ParseContext*>(data);
    if (context->failure)
        return;
    try {
        context->builder.characters(text, length);
    } catch (...) {
        context->fail();
    }
}

}  // namespace

XmlTree parseXmlTree(const std::string& document)
{
    const char* const begin = document.data();
    const DocumentStart start = readDocumentStart(begin, begin + document.size());

    // MinGW-w64 frees a thread's emulated thread-local storage before it
    // runs the destructors of the thread_local objects in it, so a parser
    // kept per thread would be freed from reused memory at thread exit. On
    // Windows each document gets a parser of its own.
    std::unique_ptr<ThreadParser> ownParser;
    ThreadParser& threadParser = parserForDocument(ownParser);
    XML_Parser parser = threadParser.fresh(start.declarationSkipped ? "UTF-8" : nullptr);
    if (const unsigned long salt = threadParser.nextSalt())
        XML_SetHashSalt(parser, salt);
    threadParser.builder.clear();
    ParseContext context{parser, threadParser.builder, nullptr};
    XML_SetUserData(parser, &context);
    XML_SetElementHandler(parser, onStartElement, onEndElement);
    XML_SetCharacterDataHandler(parser, onCharacters);

    // The text goes to expat in pieces of 64 KiB. Expat copies what it is
    // given into a buffer of its own, which the thread's parser keeps: whole,
    // a large document would leave a buffer of its size behind, and double
    // the memory while it is parsed. (XML_Parse also takes only an int.)
    constexpr std::size_t kMaxPiece = 64 * 1024;
    const char* next = begin + start.skipped;
    std::size_t left = document.size() - start.skipped;
    XML_Status status;
    do {
        const std::size_t piece = std::min(left, kMaxPiece);
        status = XML_Parse(parser, next, static_cast<int>(piece), piece == left ? XML_TRUE : XML_FALSE);
        next += piece;
        left -= piece;
    } while (status == XML_STATUS_OK && left > 0);

    if (context.failure)
        std::rethrow_exception(context.failure);
    if (status != XML_STATUS_OK) {
        const XML_Error code = XML_GetErrorCode(parser);
        const XML_LChar* reason = XML_ErrorString(code);
        // Expat counts the byte index from the first byte it was given.
        const XML_Index index = XML_GetCurrentByteIndex(parser);
        const std::size_t offset = std::min(document.size(),
                                            start.skipped + static_cast<std::size_t>(index < 0 ? 0 : index));
        // Expat's column counts a multi-byte character once; the column given
        // is in bytes, as every other position, counted from the line's start
        // (a line ends at LF or CR, as expat's lines do).
        std::size_t lineStart = offset;
        while (lineStart > 0 && document[lineStart - 1] != '\n' && document[lineStart - 1] != '\r')
            --lineStart;
        throw XMLParseError(reason != nullptr ? reason : "unknown XML error",
                            lineInText(start, XML_GetCurrentLineNumber(parser)), offset - lineStart + 1, offset);
    }
    return threadParser.builder.tree();
}

}  // namespace suite_xml
