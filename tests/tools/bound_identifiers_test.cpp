// The duplicate-application-id warnings of a walk whose documents come one
// at a time: each says what a lookup returns exactly as it would if every
// document's name had been known from the start, also where that answer
// lies in documents the walk has not met yet.
#include "catalogue/Verdict.h"
#include "BoundIdentifiers.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdio>
#include <string>
#include <vector>

using oskaval::DocumentVerdict;
using oskaval::tool::BoundIdentifiers;

namespace {

const std::string kIdA = "6f9619ff-8b86-d011-b42d-00c04fc964ff";
const std::string kIdB = "0a1b2c3d-4e5f-4a6b-8c7d-8e9f0a1b2c3d";

struct Document {
    std::string path;
    std::string binds;  // empty: refused
};

DocumentVerdict verdictOn(const Document& document)
{
    DocumentVerdict verdict;
    verdict.file = QString::fromStdString(document.path);
    verdict.result = document.binds.empty() ? Oskaval::INVALID_CONTENT : Oskaval::SUCCESS;
    if (!document.binds.empty()) {
        verdict.record.emplace();
        verdict.record->applicationId = document.binds;
    }
    return verdict;
}

// What each document is told, with every name known beforehand.
std::vector<std::string> toldKnowingAll(const std::vector<Document>& documents)
{
    std::vector<QString> names;
    for (const Document& document : documents)
        names.push_back(QString::fromStdString(document.path));
    BoundIdentifiers bound(names);
    std::vector<std::string> told;
    for (std::size_t i = 0; i < documents.size(); ++i) {
        const auto warning = bound.record(i, verdictOn(documents[i]));
        EXPECT_TRUE(!warning || !warning->pending);
        told.push_back(warning ? warning->warning.message : std::string());
    }
    return told;
}

// What each document is told, met one at a time, the pending answers
// worded at the end of the walk.
std::vector<std::string> toldAsMet(const std::vector<Document>& documents, std::size_t& pending)
{
    BoundIdentifiers bound;
    std::vector<std::string> told;
    std::vector<std::pair<std::size_t, BoundIdentifiers::Pending>> waiting;
    for (const Document& document : documents) {
        const std::size_t index = bound.add(QString::fromStdString(document.path));
        const auto warning = bound.record(index, verdictOn(document));
        told.push_back(warning ? warning->warning.message : std::string());
        if (warning && warning->pending)
            waiting.emplace_back(index, *warning->pending);
    }
    bound.allAdded();
    for (const auto& [index, answer] : waiting)
        told[index] += bound.answer(answer);
    pending = waiting.size();
    return told;
}

}  // namespace

TEST(BoundIdentifiersTest, AnAnswerStillToComeIsWordedAsIfEveryNameWereKnown)
{
    const std::string refused;
    const struct {
        const char* what;
        std::vector<Document> documents;
        std::size_t pending;  // how many answers wait for the end of the walk
    } cases[] = {
        {"the named document comes later and is taken",
         {{"/u/m1.xml", kIdA}, {"/u/m2.xml", kIdA}, {"/u/" + kIdA + ".xml", kIdA}, {"/u/m3.xml", kIdA}},
         1},
        {"the first named document is refused, a later one taken",
         {{"/u/m1.xml", kIdA},
          {"/u/m2.xml", kIdA},
          {"/u/a/" + kIdA + "_bad.xml", refused},
          {"/u/b/" + kIdA + "_old.xml", kIdA}},
         1},
        {"two named documents still to come",
         {{"/u/m1.xml", kIdA}, {"/u/m2.xml", kIdA}, {"/u/" + kIdA + "_x.xml", kIdA}, {"/u/" + kIdA + "_y.xml", kIdA}},
         1},
        {"no name offers it", {{"/u/b1.xml", kIdB}, {"/u/b2.xml", kIdB}, {"/u/b3.xml", kIdB}}, 2},
        {"the only name that offers it is refused",
         {{"/u/k1.xml", kIdB}, {"/u/k2.xml", kIdB}, {"/u/" + kIdB + ".xml", refused}},
         1},
        {"the named document comes first", {{"/u/" + kIdA + ".xml", kIdA}, {"/u/m1.xml", kIdA}}, 0},
        {"two identifiers, in capitals too",
         {{"/u/x1.xml", kIdA},
          {"/u/y1.xml", kIdB},
          {"/u/x2.xml", "6F9619FF-8B86-D011-B42D-00C04FC964FF"},
          {"/u/y2.xml", kIdB},
          {"/u/" + kIdB + ".xml", kIdB},
          {"/u/6F9619FF-8B86-D011-B42D-00C04FC964FF.xml", kIdA}},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t pending = 0;
        const std::vector<std::string> asMet = toldAsMet(c.documents, pending);
        EXPECT_EQ(asMet, toldKnowingAll(c.documents));
        EXPECT_EQ(pending, c.pending);
    }
}

// The words of the answers, for the cases above that wait.
TEST(BoundIdentifiersTest, APendingAnswerNamesTheCandidatesAfterTheDocument)
{
    std::size_t pending = 0;
    const std::vector<std::string> told = toldAsMet(
        {{"/u/m1.xml", kIdA}, {"/u/m2.xml", kIdA}, {"/u/" + kIdA + "_x.xml", kIdA}, {"/u/" + kIdA + "_y.xml", kIdA}},
        pending);
    const std::string show = "; 'oskaval show " + kIdA + "' ";
    EXPECT_EQ(told[1], "ApplicationId " + kIdA + " is also bound by /u/m1.xml" + show +
                           "returns the first that loads of the 2 documents named for it that follow, from /u/" + kIdA +
                           "_x.xml");
    EXPECT_EQ(told[2], "ApplicationId " + kIdA + " is also bound by /u/m1.xml and 1 more document before this one" +
                           show + "returns /u/" + kIdA + "_x.xml");
}

// Many identifiers, each bound twice, the second binders after all the
// first: every group is still found once the groups outgrow their table.
TEST(BoundIdentifiersTest, EveryIdentifierOfAManyIsFoundAgain)
{
    std::vector<Document> documents;
    const auto idOf = [](int i) {
        char text[40];
        std::snprintf(text, sizeof text, "%08x-0000-4000-8000-000000000000", static_cast<unsigned>(i));
        return std::string(text);
    };
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 500; ++i)
            documents.push_back({"/u/" + std::to_string(round) + "/" + idOf(i) + ".xml", idOf(i)});
    std::size_t pending = 0;
    const std::vector<std::string> told = toldAsMet(documents, pending);
    EXPECT_EQ(pending, 0u);
    for (int i = 0; i < 500; ++i) {
        EXPECT_EQ(told[static_cast<std::size_t>(i)], "");
        EXPECT_EQ(told[static_cast<std::size_t>(500 + i)], "ApplicationId " + idOf(i) + " is also bound by /u/0/" +
                                                               idOf(i) + ".xml; 'oskaval show " + idOf(i) +
                                                               "' returns /u/0/" + idOf(i) + ".xml");
    }
}
