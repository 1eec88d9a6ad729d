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
    // A fault or a warning, its place 0 where it has none.
    struct Finding {
        std::string code;
        std::string message;
        std::size_t line = 0;
        std::size_t column = 0;
        bool fixable = false;
    };
    int result = OSKAVAL_LOAD_FAILED;
    std::string code;
    std::size_t line = 0;
    std::size_t column = 0;
    std::string message;
    bool taken = false;
    std::string applicationId;
    unsigned version = 0;
    std::vector<Finding> faults;
    std::vector<Finding> warnings;
};

namespace {

// The tool's texts are bytes that may hold a file's reason in the locale's
// encoding; its JSON reads them as UTF-8, replacing what is not. The same
// conversion here keeps both answers equal and the output valid UTF-8.
std::string utf8Of(const std::string& text) { return QString::fromStdString(text).toStdString(); }

oskaval_verdict::Finding findingOf(const oskaval::Fault& fault)
{
    oskaval_verdict::Finding finding{oskaval::codeName(fault.code), utf8Of(fault.message), 0, 0, fault.fixable()};
    if (fault.place) {
        finding.line = fault.place->line;
        finding.column = fault.place->column;
    }
    return finding;
}

const oskaval_verdict::Finding* at(const std::vector<oskaval_verdict::Finding>& findings, std::size_t index)
{
    return index < findings.size() ? &findings[index] : nullptr;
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
        verdict->taken = found.record.has_value();
        if (found.record) {
            verdict->applicationId = utf8Of(found.record->applicationId);
            verdict->version = found.record->versionNumber;
        } else if (const oskaval::Fault* const first = found.firstFault()) {
            verdict->code = oskaval::codeName(first->code);
            verdict->message = utf8Of(first->message);
            if (first->place) {
                verdict->line = first->place->line;
                verdict->column = first->place->column;
            }
        }
        for (const oskaval::Fault& fault : found.faults)
            verdict->faults.push_back(findingOf(fault));
        for (const oskaval::Warning& warning : found.warnings)
            verdict->warnings.push_back(findingOf(warning));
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

size_t OSKAVAL_C_CALL oskaval_verdict_warning_line(const oskaval_verdict* verdict, size_t index)
{
    const oskaval_verdict::Finding* const warning = verdict == nullptr ? nullptr : at(verdict->warnings, index);
    return warning == nullptr ? 0 : warning->line;
}

size_t OSKAVAL_C_CALL oskaval_verdict_warning_column(const oskaval_verdict* verdict, size_t index)
{
    const oskaval_verdict::Finding* const warning = verdict == nullptr ? nullptr : at(verdict->warnings, index);
    return warning == nullptr ? 0 : warning->column;
}

size_t OSKAVAL_C_CALL oskaval_verdict_faults_count(const oskaval_verdict* verdict)
{
    return verdict == nullptr ? 0 : verdict->faults.size();
}

const char* OSKAVAL_C_CALL oskaval_verdict_fault_code(const oskaval_verdict* verdict, size_t index)
{
    const oskaval_verdict::Finding* const fault = verdict == nullptr ? nullptr : at(verdict->faults, index);
    return fault == nullptr ? nullptr : fault->code.c_str();
}

size_t OSKAVAL_C_CALL oskaval_verdict_fault_line(const oskaval_verdict* verdict, size_t index)
{
    const oskaval_verdict::Finding* const fault = verdict == nullptr ? nullptr : at(verdict->faults, index);
    return fault == nullptr ? 0 : fault->line;
}

size_t OSKAVAL_C_CALL oskaval_verdict_fault_column(const oskaval_verdict* verdict, size_t index)
{
    const oskaval_verdict::Finding* const fault = verdict == nullptr ? nullptr : at(verdict->faults, index);
    return fault == nullptr ? 0 : fault->column;
}

const char* OSKAVAL_C_CALL oskaval_verdict_fault_message(const oskaval_verdict* verdict, size_t index)
{
    const oskaval_verdict::Finding* const fault = verdict == nullptr ? nullptr : at(verdict->faults, index);
    return fault == nullptr ? nullptr : fault->message.c_str();
}

int OSKAVAL_C_CALL oskaval_verdict_fault_fixable(const oskaval_verdict* verdict, size_t index)
{
    const oskaval_verdict::Finding* const fault = verdict == nullptr ? nullptr : at(verdict->faults, index);
    return fault != nullptr && fault->fixable ? 1 : 0;
}

void OSKAVAL_C_CALL oskaval_verdict_free(oskaval_verdict* verdict) { delete verdict; }

}  // extern "C"
