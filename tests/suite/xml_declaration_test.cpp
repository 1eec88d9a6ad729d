// The lenient start of a document text against the declaration's grammar,
// the shape's own declaration pattern (catalogue/OfferingShape.h, its one
// home): on every variant of a few declarations, both pass over the same
// bytes. Where the two must differ, the expression's side says so: the
// shape's match sees a text up to its first NUL, so a declaration that holds
// a NUL is never one the shape takes, and the scanner, which sees every
// byte, does not take it either.
#include "XmlDeclaration.h"
#include "catalogue/OfferingShape.h"

#include <boost/regex.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The white space and the declaration at the start of `text`, as the
// expression reads them: the length passed over, and whether a declaration
// was among it.
std::pair<std::size_t, bool> byExpression(const std::string& text)
{
    static const boost::regex& expression = *new boost::regex(
        oskaval::compileWithShapeSettings(oskaval::kShapeDeclarationPattern));
    const std::size_t first = text.find_first_not_of(std::string(oskaval::kShapeWhitespace));
    const char* const rest = text.data() + (first == std::string::npos ? text.size() : first);
    const char* const end = text.data() + text.size();
    boost::cmatch match;
    using namespace boost::regex_constants;
    if (boost::regex_search(rest, end, match, expression, match_default | match_continuous) &&
        std::memchr(rest, '\0', static_cast<std::size_t>(match.length(0))) == nullptr)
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

// Where the scanner and the grammar differ: NUL is a non-word character, so
// the pattern alone takes a declaration that holds one, but the shape never
// does (its match ends at the NUL), and the scanner does not pass over it.
TEST(XmlDeclarationTest, ADeclarationHoldingANulIsNotPassedOver)
{
    const std::string text("<?xml version=\"1.0\"\0?><a/>", 26);
    boost::cmatch match;
    const boost::regex expression = oskaval::compileWithShapeSettings(oskaval::kShapeDeclarationPattern);
    EXPECT_TRUE(boost::regex_search(text.data(), text.data() + text.size(), match, expression,
                                    boost::regex_constants::match_continuous));
    EXPECT_EQ(match.length(0), 22);
    EXPECT_EQ(byScan(text), std::make_pair(std::size_t{0}, false));
}
