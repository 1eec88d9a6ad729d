// OfferingText.h - offering document texts for tests.
//
// The few forms of document text that tests across modules build: a whole
// document, the root element alone, a text with CR LF line ends, and one
// with a name written otherwise (in another case, misspelt). Pure
// functions; any thread.
#pragma once

#include <string>

// A well-formed offering document with the given identifier and version: a
// version "1.0" declaration, then the root element on four lines.
std::string offeringDocument(const std::string& applicationId, unsigned version);

// The root element around the given ApplicationId and VersionNumber texts, on
// four lines: <serviceOffering>, "  <ApplicationId>ID</ApplicationId>",
// "  <VersionNumber>V</VersionNumber>", </serviceOffering>.
std::string offeringBody(const std::string& id, const std::string& version);

// `text` with every line feed written as CR LF.
std::string withCrLf(const std::string& text);

// `text` with every occurrence of `from` written as `to`.
std::string replacedAll(std::string text, const std::string& from, const std::string& to);
