// The lenient start of a document text against the loose declaration written
// as a regular expression: on every variant of a few declarations, both pass
// over the same bytes. The declaration's source is built into this program.
#include "XmlDeclaration.h"

#include <boost/regex.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <locale>
#include <string>

namespace {

// The white space and the declaration at the start of `text`, as the
// expression reads them: the length passed over, and whether a declaration
// was among it.
std::pair<std::size_t, bool> byExpression(const std::string& text)
{
    static const boost::regex expression = [] {
        boost::regex e;
        e.imbue(std::locale::classic());
        e.assign(R"(<\?\W*xml\W*version="[0-9](\.[0-9])?(\.[0-9])?"\W*?\?>)", boost::regex_constants::normal);
        return e;
    }();
    const std::size_t first = text.find_first_not_of(std::string(" \t\r\n\f\v"));
    const char* const rest = text.data() + (first == std::string::npos ? text.size() : first);
    const char* const end = text.data() + text.size();
    boost::cmatch match;
    using namespace boost::regex_constants;
    if (boost::regex_search(rest, end, match, expression, match_default | match_continuous)
        && std::memchr(rest, '\0', static_cast<std::size_t>(match.length(0))) == nullptr)
        return {static_cast<std::size_t>(rest - text.data() + match.length(0)), true};
    return {static_cast<std::size_t>(rest - text.data()), false};
}

std::pair<std::size_t, bool> byScan(const std::string& text)
{
    const suite_xml::DocumentStart start = suite_xml::readDocumentStart(text.data(), text.data() + text.size());
    return {start.skipped, start.declarationSkipped};
}

}  // namespace

TEST(XmlDeclarationTest, PassesOverWhatTheExpressionMatches)
{
    const std::string bases[] = {
        "<?xml version=\"1.0\"?><a/>",
        " \r\n<? xml\t version=\"1.0.1\" ?>\n<a/>",
        "<?xml version=\"9\"?\?>?><!-- ?> --><a/>",
        "<?-xml-version=\"1.2.3.4\"?>",
        "<?xml version='1.0'?><a/>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
    };
    int declarations = 0;
    for (const std::string& base : bases) {
        EXPECT_EQ(byScan(base), byExpression(base)) << testing::PrintToString(base);
        for (std::size_t at = 0; at <= base.size(); ++at) {
            for (int byte = 0; byte < 256; ++byte) {
                for (const bool replace : {false, true}) {
                    if (replace && at == base.size())
                        continue;
                    std::string text = base;
                    if (replace)
                        text[at] = static_cast<char>(byte);
                    else
                        text.insert(at, 1, static_cast<char>(byte));
                    const auto expected = byExpression(text);
                    if (byScan(text) != expected)
                        ADD_FAILURE() << "the scan differs on " << testing::PrintToString(text);
                    declarations += expected.second ? 1 : 0;
                }
            }
        }
    }
    // The variants hold declarations and near misses alike.
    EXPECT_GT(declarations, 3000);
}
