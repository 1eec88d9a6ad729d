/* oskaval_c.h - the service offering catalogue, as a C interface.
 *
 * A small C library (liboskavalc.so.1, OskavalC.dll) over the catalogue's
 * C++ interface, for hosts that cannot share the C++ library's toolchain: C
 * programs, programs built with another compiler (MSVC), and scripting
 * languages through their foreign function interfaces. Plain types, UTF-8
 * text, two opaque types (a list of offerings, a verdict on a document) and
 * int result codes cross it; no C++ type and no exception does. The header
 * is C99 and C++.
 *
 * Results: every call that can fail returns an int, 0 (OSKAVAL_SUCCESS) on
 * success. The positive codes are the catalogue's own; the negative ones are
 * what only this interface meets (a bad argument, memory that ran out, a
 * folder the catalogue cannot name, any other failure inside). A failed call
 * changes nothing: its outputs stay as they were (only oskaval_list() stores
 * NULL), the configured folder and the log handler too. NULL is a valid
 * argument only where a function says so. oskaval_result_name() spells
 * every code.
 *
 * Ownership: a list that oskaval_list() makes belongs to the caller, who
 * gives it back with oskaval_offerings_free(); the texts it hands out belong
 * to the list and live as long as it. A verdict that oskaval_check_file()
 * makes is the caller's in the same way, given back with
 * oskaval_verdict_free(). The texts of oskaval_result_name() and
 * oskaval_version() are static and live as long as the library is loaded.
 * The library keeps no pointer the caller passed in, except the log handler
 * and its context, which it keeps until another handler replaces them.
 *
 * Threads: as the catalogue's. Any call may be made from any thread at once.
 * A list (and a verdict) is a value: distinct lists may be used on distinct
 * threads, and one list read from several threads at once, but not freed
 * while another thread reads it. Every query reads the configured folder afresh; one that runs
 * while oskaval_set_var_path() changes it sees either folder.
 *
 * Process exit and fork(): a query made while the process exits, from an
 * exit handler or a static destructor, never crashes or waits for itself:
 * before the catalogue closes for the exit it runs whole; after (a handler
 * registered before the first list and lookup, on POSIX systems) it finds
 * nothing at once (OSKAVAL_SUCCESS with no offering, OSKAVAL_NOT_FOUND). A
 * child of fork() may query and log whatever the parent's other threads were
 * doing at the fork.
 *
 * Unloading: the catalogue and the suite services (configuration, logging)
 * are libraries of their own. When unloading this library unloads them too
 * (no other module of the process holds them), the configured folder is
 * forgotten: set it again after loading the library again. Unloading removes
 * the log handler this library installed, so the suite never calls into a
 * library that is gone.
 */
#ifndef OSKAVAL_C_H
#define OSKAVAL_C_H

#include <stddef.h>

/* The calling convention of every function and of the log handler: __cdecl
 * on 32-bit Windows, whatever a compiler's default; the platform's C
 * convention elsewhere. */
#if defined(_WIN32) && !defined(_WIN64)
#define OSKAVAL_C_CALL __cdecl
#else
#define OSKAVAL_C_CALL
#endif

/* On Windows the library exports its functions through its .def file;
 * hosts import them. Elsewhere they are the library's only visible names. */
#if defined(_WIN32)
#if defined(OSKAVAL_C_BUILDING)
#define OSKAVAL_C_API
#else
#define OSKAVAL_C_API __declspec(dllimport)
#endif
#else
#define OSKAVAL_C_API __attribute__((visibility("default")))
#endif

/* The version of this header, major * 1000000 + minor * 1000 + patch (1.1.1
 * is 1001001): compare it with oskaval_version_number(), the version of the
 * library loaded, for example to refuse a library older than the header
 * whose functions the host calls. */
#define OSKAVAL_C_VERSION_NUMBER 1001001

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes. 0 to 4 are the catalogue's own, with the same values. */
enum {
    OSKAVAL_SUCCESS = 0,             /* the call did what was asked */
    OSKAVAL_NOT_FOUND = 1,           /* no document named for the identifier loads */
    OSKAVAL_INVALID_CONTENT = 2,     /* a document's text failed the shape check */
    OSKAVAL_LOAD_FAILED = 3,         /* a document could not be read or bound */
    OSKAVAL_UPDATE_PATH_ERROR = 4,   /* no update folder is configured */
    OSKAVAL_INVALID_ARGUMENT = -1,   /* a required pointer was NULL */
    OSKAVAL_OUT_OF_MEMORY = -2,      /* memory ran out inside the call */
    OSKAVAL_UNSPELLABLE_FOLDER = -3, /* the folder is not UTF-8, or the catalogue cannot name it */
    OSKAVAL_INTERNAL_ERROR = -4      /* any other failure inside the call */
};
/* INVALID_CONTENT and LOAD_FAILED never come back from these calls: the
 * catalogue passes over a document that fails. They are listed because they
 * are the catalogue's codes, and a verdict's result is one of them. */

/* A list of offerings, as one oskaval_list() call found them. Opaque. */
typedef struct oskaval_offerings oskaval_offerings;

/* What the catalogue does with one document, and why, as one
 * oskaval_check_file() call found it. Opaque. */
typedef struct oskaval_verdict oskaval_verdict;

/* The log handler: called with each error line of the catalogue (UTF-8,
 * without a line end, valid only during the call) and the context given
 * with it. It runs on the thread whose query logs, for one line at a time.
 * It may call oskaval_set_log_handler(), also to replace itself, and may
 * query (a line that query logs comes back to it, so it must stop
 * somewhere); it must not wait for another thread that queries, which waits
 * for it to return. A handler written in C++ must let no exception out. On
 * POSIX systems one that does ends the query that logged, which then
 * returns OSKAVAL_OUT_OF_MEMORY (std::bad_alloc) or OSKAVAL_INTERNAL_ERROR;
 * on Windows OskavalC.dll carries a C++ runtime of its own, which cannot
 * catch what the host's runtime throws, and the process ends. */
typedef void(OSKAVAL_C_CALL* oskaval_log_handler)(const char* line, void* context);

/* Sets the suite's "Directories/VarPath" to `folder_utf8`, the folder whose
 * "updateinfo/" the catalogue reads; the text is converted to the
 * catalogue's file-name encoding (UTF-8 on Linux, the ANSI code page on
 * Windows). Returns OSKAVAL_SUCCESS; OSKAVAL_INVALID_ARGUMENT when
 * `folder_utf8` is NULL; OSKAVAL_UNSPELLABLE_FOLDER when it is not valid
 * UTF-8 or holds a character the file-name encoding cannot spell (on
 * Windows: outside the ANSI code page), which the catalogue could never
 * find; OSKAVAL_OUT_OF_MEMORY. An empty text is set as it is: it names no
 * folder, so queries then find none (OSKAVAL_UPDATE_PATH_ERROR). */
OSKAVAL_C_API int OSKAVAL_C_CALL oskaval_set_var_path(const char* folder_utf8);

/* Lists every offering whose document loads, in the order of the folder
 * walk, and stores the new list in `*out`; the caller frees it with
 * oskaval_offerings_free(). Returns OSKAVAL_SUCCESS, also with an empty list
 * (no folder configured, in which case the catalogue logs why, a folder
 * that is missing, or nothing that loads). Returns OSKAVAL_INVALID_ARGUMENT
 * when `out` is NULL; stores NULL in `*out` and returns
 * OSKAVAL_OUT_OF_MEMORY or OSKAVAL_INTERNAL_ERROR when the listing fails. */
OSKAVAL_C_API int OSKAVAL_C_CALL oskaval_list(oskaval_offerings** out);

/* Returns the number of offerings in `list`; 0 when `list` is NULL. */
OSKAVAL_C_API size_t OSKAVAL_C_CALL oskaval_offerings_count(const oskaval_offerings* list);

/* Returns the ApplicationId of offering `index` of `list` (UTF-8, 36
 * characters, as the document spells it), owned by the list; NULL when
 * `list` is NULL or `index` is not below the count. */
OSKAVAL_C_API const char* OSKAVAL_C_CALL oskaval_offerings_application_id(const oskaval_offerings* list, size_t index);

/* Returns the VersionNumber of offering `index` of `list`; 0 when `list` is
 * NULL or `index` is not below the count. */
OSKAVAL_C_API unsigned OSKAVAL_C_CALL oskaval_offerings_version(const oskaval_offerings* list, size_t index);

/* Frees `list` and the texts it handed out; NULL is allowed and does
 * nothing. */
OSKAVAL_C_API void OSKAVAL_C_CALL oskaval_offerings_free(oskaval_offerings* list);

/* Looks up the offering whose document's file name begins with `uuid` (36
 * characters, either case; any other text names no document), the first in
 * walk order that loads. Returns
 * OSKAVAL_SUCCESS, having stored its ApplicationId (36 characters and a NUL)
 * in `application_id` and its VersionNumber in `*version`, either of which
 * may be NULL when not wanted. Returns OSKAVAL_NOT_FOUND when none loads
 * (the catalogue logs it), OSKAVAL_UPDATE_PATH_ERROR when no update folder
 * is configured, OSKAVAL_INVALID_ARGUMENT when `uuid` is NULL,
 * OSKAVAL_OUT_OF_MEMORY or OSKAVAL_INTERNAL_ERROR; the outputs are then left
 * as they were. */
OSKAVAL_C_API int OSKAVAL_C_CALL oskaval_lookup(const char* uuid, char application_id[37], unsigned* version);

/* Sends every later error line of the catalogue to `handler` with
 * `context`, instead of standard error; a NULL handler restores standard
 * error. Once this returns, the previous handler is not called again (a line
 * that it is handling on another thread is finished first). Returns
 * OSKAVAL_SUCCESS, or OSKAVAL_OUT_OF_MEMORY with the previous handler kept.
 * The handler is the suite logger's one sink: a C++ module of the process
 * that sets that sink replaces it, and this call replaces theirs. (On
 * Windows OskavalC.dll holds a catalogue and a suite logger of its own,
 * apart from those of Oskaval.dll.) (Returns
 * an int, not void, so that a handler that could not be installed says so.) */
OSKAVAL_C_API int OSKAVAL_C_CALL oskaval_set_log_handler(oskaval_log_handler handler, void* context);

/* Returns the name of `result` ("SUCCESS", "NOT_FOUND", ...,
 * "INVALID_ARGUMENT", ...), static; "UNKNOWN_RESULT" for any other value;
 * never NULL. */
OSKAVAL_C_API const char* OSKAVAL_C_CALL oskaval_result_name(int result);

/* Returns the library's version as major.minor.patch.build (for example
 * "1.1.1.485"), static; never NULL. */
OSKAVAL_C_API const char* OSKAVAL_C_CALL oskaval_version(void);

/* Returns the library's version as a number, major * 1000000 + minor *
 * 1000 + patch, as OSKAVAL_C_VERSION_NUMBER spells the header's. Never
 * fails. */
OSKAVAL_C_API int OSKAVAL_C_CALL oskaval_version_number(void);

/* Judges the document at `path_utf8` as `oskaval check FILE` does, by the
 * same code: whether the catalogue would take it, the code, place and
 * message of a refusal, the record it binds to, and the warnings the
 * document draws by itself (the tool's codes: misnamed-file, not-a-uuid,
 * ...). The document is judged alone, whatever folder is configured, and
 * "-" names a file of that name, not standard input. Stores the new verdict
 * in `*out`; the caller frees it with oskaval_verdict_free(). Returns
 * OSKAVAL_SUCCESS whatever the verdict, also for a file that cannot be read
 * (its verdict is LOAD_FAILED with the reason). Returns
 * OSKAVAL_INVALID_ARGUMENT when `path_utf8` or `out` is NULL;
 * OSKAVAL_UNSPELLABLE_FOLDER when the path is not valid UTF-8 or holds a
 * character the file-name encoding cannot spell (as oskaval_set_var_path());
 * stores NULL in `*out` and returns OSKAVAL_OUT_OF_MEMORY or
 * OSKAVAL_INTERNAL_ERROR when the check fails. */
OSKAVAL_C_API int OSKAVAL_C_CALL oskaval_check_file(const char* path_utf8, oskaval_verdict** out);

/* Returns the verdict's result: OSKAVAL_SUCCESS (the catalogue takes the
 * document), OSKAVAL_INVALID_CONTENT or OSKAVAL_LOAD_FAILED, as `oskaval
 * check` exits; OSKAVAL_INVALID_ARGUMENT when `verdict` is NULL. */
OSKAVAL_C_API int OSKAVAL_C_CALL oskaval_verdict_result(const oskaval_verdict* verdict);

/* Returns the code of a refusal ("shape-mismatch", "cannot-open", ...; see
 * `oskaval explain`), owned by the verdict; "" for a document taken; NULL
 * when `verdict` is NULL. */
OSKAVAL_C_API const char* OSKAVAL_C_CALL oskaval_verdict_code(const oskaval_verdict* verdict);

/* Returns the 1-based line of the fault in the file; 0 when the verdict has
 * no place (a document taken, a file that cannot be read) or `verdict` is
 * NULL. */
OSKAVAL_C_API size_t OSKAVAL_C_CALL oskaval_verdict_line(const oskaval_verdict* verdict);

/* Returns the 1-based column of the fault in its line, counted in bytes; 0
 * when the verdict has no place or `verdict` is NULL. */
OSKAVAL_C_API size_t OSKAVAL_C_CALL oskaval_verdict_column(const oskaval_verdict* verdict);

/* Returns why the document is refused (UTF-8), owned by the verdict; "" for
 * a document taken; NULL when `verdict` is NULL. */
OSKAVAL_C_API const char* OSKAVAL_C_CALL oskaval_verdict_message(const oskaval_verdict* verdict);

/* Returns the ApplicationId of a document taken (UTF-8, as the document
 * spells it), owned by the verdict; NULL when it was refused or `verdict` is
 * NULL. */
OSKAVAL_C_API const char* OSKAVAL_C_CALL oskaval_verdict_application_id(const oskaval_verdict* verdict);

/* Returns the VersionNumber of a document taken; 0 when it was refused or
 * `verdict` is NULL. */
OSKAVAL_C_API unsigned OSKAVAL_C_CALL oskaval_verdict_version(const oskaval_verdict* verdict);

/* Returns the number of the document's warnings, in the order the tool
 * prints them; 0 when `verdict` is NULL. */
OSKAVAL_C_API size_t OSKAVAL_C_CALL oskaval_verdict_warnings_count(const oskaval_verdict* verdict);

/* Returns the code of warning `index` ("misnamed-file", ...), owned by the
 * verdict; NULL when `verdict` is NULL or `index` is not below the count. */
OSKAVAL_C_API const char* OSKAVAL_C_CALL oskaval_verdict_warning_code(const oskaval_verdict* verdict, size_t index);

/* Returns the message of warning `index` (UTF-8), owned by the verdict;
 * NULL when `verdict` is NULL or `index` is not below the count. */
OSKAVAL_C_API const char* OSKAVAL_C_CALL oskaval_verdict_warning_message(const oskaval_verdict* verdict, size_t index);

/* Returns the 1-based line of warning `index` in the file; 0 when the
 * warning has no place, `verdict` is NULL or `index` is not below the
 * count. */
OSKAVAL_C_API size_t OSKAVAL_C_CALL oskaval_verdict_warning_line(const oskaval_verdict* verdict, size_t index);

/* Returns the 1-based column, in bytes, of warning `index` in its line; 0
 * when the warning has no place, `verdict` is NULL or `index` is not below
 * the count. */
OSKAVAL_C_API size_t OSKAVAL_C_CALL oskaval_verdict_warning_column(const oskaval_verdict* verdict, size_t index);

/* Returns the number of the document's faults, in document order, as
 * `oskaval check` reports them: 0 for a document taken (or a NULL
 * `verdict`), at least 1 for a refusal, whose first fault is the one that
 * oskaval_verdict_code(), _line(), _column() and _message() give. */
OSKAVAL_C_API size_t OSKAVAL_C_CALL oskaval_verdict_faults_count(const oskaval_verdict* verdict);

/* Returns the code of fault `index`, owned by the verdict; NULL when
 * `verdict` is NULL or `index` is not below the count. */
OSKAVAL_C_API const char* OSKAVAL_C_CALL oskaval_verdict_fault_code(const oskaval_verdict* verdict, size_t index);

/* Returns the 1-based line of fault `index`; 0 when it has no place,
 * `verdict` is NULL or `index` is not below the count. */
OSKAVAL_C_API size_t OSKAVAL_C_CALL oskaval_verdict_fault_line(const oskaval_verdict* verdict, size_t index);

/* Returns the 1-based column, in bytes, of fault `index`; 0 when it has no
 * place, `verdict` is NULL or `index` is not below the count. */
OSKAVAL_C_API size_t OSKAVAL_C_CALL oskaval_verdict_fault_column(const oskaval_verdict* verdict, size_t index);

/* Returns the message of fault `index` (UTF-8), owned by the verdict; NULL
 * when `verdict` is NULL or `index` is not below the count. */
OSKAVAL_C_API const char* OSKAVAL_C_CALL oskaval_verdict_fault_message(const oskaval_verdict* verdict, size_t index);

/* Returns 1 when fault `index` carries a repair that `oskaval fix` makes, 0
 * when it needs its author, or `verdict` is NULL or `index` is not below the
 * count. */
OSKAVAL_C_API int OSKAVAL_C_CALL oskaval_verdict_fault_fixable(const oskaval_verdict* verdict, size_t index);

/* Frees `verdict` and the texts it handed out; NULL is allowed and does
 * nothing. */
OSKAVAL_C_API void OSKAVAL_C_CALL oskaval_verdict_free(oskaval_verdict* verdict);

#ifdef __cplusplus
}
#endif

#endif /* OSKAVAL_C_H */
