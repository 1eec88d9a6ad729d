// InterfaceFunctions.h - the C interface's functions, as the export tests of
// liboskavalc (CExportsTest.cpp) and of OskavalC.dll (CDllTest.cpp) expect
// them: shipped ones first, only ever appended to.
#pragma once

#include <string>
#include <vector>

inline const std::vector<std::string> kInterfaceFunctions = {
    "oskaval_set_var_path",
    "oskaval_list",
    "oskaval_offerings_count",
    "oskaval_offerings_application_id",
    "oskaval_offerings_version",
    "oskaval_offerings_free",
    "oskaval_lookup",
    "oskaval_set_log_handler",
    "oskaval_result_name",
    "oskaval_version",
    // 1.1.1: the version number and the verdicts.
    "oskaval_version_number",
    "oskaval_check_file",
    "oskaval_verdict_result",
    "oskaval_verdict_code",
    "oskaval_verdict_line",
    "oskaval_verdict_column",
    "oskaval_verdict_message",
    "oskaval_verdict_application_id",
    "oskaval_verdict_version",
    "oskaval_verdict_warnings_count",
    "oskaval_verdict_warning_code",
    "oskaval_verdict_warning_message",
    "oskaval_verdict_free",
    // Then: every fault of a verdict, and the warnings' places.
    "oskaval_verdict_faults_count",
    "oskaval_verdict_fault_code",
    "oskaval_verdict_fault_line",
    "oskaval_verdict_fault_column",
    "oskaval_verdict_fault_message",
    "oskaval_verdict_fault_fixable",
    "oskaval_verdict_warning_line",
    "oskaval_verdict_warning_column",
};
