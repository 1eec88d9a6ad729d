// IniAgreement.h - the suite's INI reader held to QSettings on one text.
//
// compareWithQSettings() reads a text twice: with the suite's reader
// (parseIniText) and with QtCore's own QSettings, through a file it writes
// for the purpose. The two agree when QSettings reads the text without a
// format error and the reader gives the same value for every key a lookup
// finds, or when QSettings reports a format error and the reader refuses the
// text. Where they differ by one of the reader's documented deviations, the
// comparison names it; anything else is a difference.
//
// Threads: one comparison at a time per file name; QSettings keeps a cache
// per file name, so every call must name a file of its own.
#pragma once

#include <string>

enum class IniAgreement { Same, Deviation, Differs };

struct IniComparison {
    IniAgreement agreement = IniAgreement::Differs;
    std::string deviation;  // Deviation: which one ("list", "typed value", ...)
    std::string detail;     // Differs: what each read gave
};

// Returns how the reader and QSettings compare on `text`, read by QSettings
// from `file` (written, read and removed here). Throws std::runtime_error
// when the file cannot be written.
IniComparison compareWithQSettings(const std::string& text, const std::string& file);

// The name of an IniAgreement, for messages.
const char* agreementName(IniAgreement agreement);
