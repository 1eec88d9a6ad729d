// The C interface's check of one document: the engine's verdict on a FILE
// (catalogue/FileVerdict.h), copied into plain texts and numbers. The
// judgement is made there and only there; this file converts.
#include "oskaval_c.h"

#include "NarrowText.h"
#include "ResultGuard.h"

#include <catalogue/FileVerdict.h>
#include <catalogue/WalkRule.h>

#include <QFile>
#include <QString>

#include <memory>
#include <string>
#include <vector>

struct oskaval_verdict {
    struct Warning {
        std::string code;
        std::string message;
    };
    int result = OSKAVAL_LOAD_FAILED;
    std::string code;
    std::size_t line = 0;
    std::size_t column = 0;
    std::string message;
    bool taken = false;
    std::string applicationId;
    unsigned version = 0;
    std::vector<Warning> warnings;
};

namespace {

// The tool's texts are bytes that may hold a file's reason in the locale's
// encoding; its JSON reads them as UTF-8, replacing what is not. The same
// conversion here keeps both answers equal and the output valid UTF-8.
std::string utf8Of(const std::string& text)
{
    return QString::fromStdString(text).toStdString();
}

}  // namespace

extern "C" {

int OSKAVAL_C_CALL oskaval_check_file(const char* path_utf8, oskaval_verdict** out)
{
    if (path_utf8 == nullptr || out == nullptr)
        return OSKAVAL_INVALID_ARGUMENT;
    return oskaval_c::guarded([&]() -> int {
        std::string narrow;
        if (!oskaval_c::narrowFromUtf8(path_utf8, narrow))
            return OSKAVAL_UNSPELLABLE_FOLDER;
        QString file = QFile::decodeName(QByteArray::fromStdString(narrow));
        // The tool reads standard input for "-"; a library must not.
        if (oskaval::isStandardInput(file))
            file = QStringLiteral("./-");
        const oskaval::DocumentVerdict found = oskaval::checkFileAlone(file, oskaval::WalkRule());

        auto verdict = std::make_unique<oskaval_verdict>();
        verdict->result = static_cast<int>(found.result);
        if (found.place) {
            verdict->line = found.place->line;
            verdict->column = found.place->column;
        }
        verdict->taken = found.result == Oskaval::SUCCESS;
        if (verdict->taken) {
            verdict->applicationId = utf8Of(found.applicationId);
            verdict->version = found.versionNumber;
        } else {
            verdict->code = found.code;
            verdict->message = utf8Of(found.message);
        }
        for (const oskaval::Warning& warning : found.warnings)
            verdict->warnings.push_back({warning.code, utf8Of(warning.message)});
        *out = verdict.release();
        return OSKAVAL_SUCCESS;
    });
}

int OSKAVAL_C_CALL oskaval_verdict_result(const oskaval_verdict* verdict)
{
    return verdict == nullptr ? OSKAVAL_INVALID_ARGUMENT : verdict->result;
}

const char* OSKAVAL_C_CALL oskaval_verdict_code(const oskaval_verdict* verdict)
{
    return verdict == nullptr ? nullptr : verdict->code.c_str();
}

size_t OSKAVAL_C_CALL oskaval_verdict_line(const oskaval_verdict* verdict)
{
    return verdict == nullptr ? 0 : verdict->line;
}

size_t OSKAVAL_C_CALL oskaval_verdict_column(const oskaval_verdict* verdict)
{
    return verdict == nullptr ? 0 : verdict->column;
}

const char* OSKAVAL_C_CALL oskaval_verdict_message(const oskaval_verdict* verdict)
{
    return verdict == nullptr ? nullptr : verdict->message.c_str();
}

const char* OSKAVAL_C_CALL oskaval_verdict_application_id(const oskaval_verdict* verdict)
{
    return verdict == nullptr || !verdict->taken ? nullptr : verdict->applicationId.c_str();
}

unsigned OSKAVAL_C_CALL oskaval_verdict_version(const oskaval_verdict* verdict)
{
    return verdict == nullptr ? 0 : verdict->version;
}

size_t OSKAVAL_C_CALL oskaval_verdict_warnings_count(const oskaval_verdict* verdict)
{
    return verdict == nullptr ? 0 : verdict->warnings.size();
}

const char* OSKAVAL_C_CALL oskaval_verdict_warning_code(const oskaval_verdict* verdict, size_t index)
{
    if (verdict == nullptr || index >= verdict->warnings.size())
        return nullptr;
    return verdict->warnings[index].code.c_str();
}

const char* OSKAVAL_C_CALL oskaval_verdict_warning_message(const oskaval_verdict* verdict, size_t index)
{
    if (verdict == nullptr || index >= verdict->warnings.size())
        return nullptr;
    return verdict->warnings[index].message.c_str();
}

void OSKAVAL_C_CALL oskaval_verdict_free(oskaval_verdict* verdict)
{
    delete verdict;
}

}  // extern "C"
