/* msvc_client.c - a C host compiled for Microsoft's ABI, with no C runtime.
 *
 * Built with clang for i686-pc-windows-msvc or x86_64-pc-windows-msvc and
 * linked by lld-link against
 * OskavalC.lib (the MSVC import library) and kernel32 only, with its own
 * entry point: nothing of MinGW's and nothing of MSVC's runtime is in it.
 * It does what the C example does: msvc_client VAR_PATH points the catalogue
 * at VAR_PATH, prints every offering as "ID VERSION", looks up the sample's
 * identifier and prints "found ID VERSION", then "Oskaval VERSION". Exit
 * status 0 when the listing is not empty and the lookup succeeds, 1
 * otherwise, 2 when a line cannot be written.
 */
#include <oskaval_c.h>

/* The few kernel32 calls it makes, declared here: no Windows SDK header. */
typedef void* HANDLE;
typedef unsigned long DWORD;
typedef int BOOL;
#define STD_OUTPUT_HANDLE ((DWORD)-11)
/* Windows' convention: __stdcall on x86; x64 has one convention only. */
#if defined(_M_IX86)
#  define WINAPI __stdcall
#else
#  define WINAPI
#endif
__declspec(dllimport) HANDLE WINAPI GetStdHandle(DWORD which);
__declspec(dllimport) BOOL WINAPI WriteFile(HANDLE file, const void* bytes, DWORD size, DWORD* written,
                                            void* overlapped);
__declspec(dllimport) char* WINAPI GetCommandLineA(void);
__declspec(dllimport) void WINAPI ExitProcess(unsigned status);

static const char kId[] = "3f2b8c1e-6d4a-4e9b-a7c2-1b5e9d0f4a38";

/* One line being written, with room for the longest one. */
static char line[256];
static DWORD used;

static void put(const char* text)
{
    while (*text != '\0' && used < sizeof line)
        line[used++] = *text++;
}

static void putNumber(unsigned n)
{
    char digits[10];
    int count = 0;
    do {
        digits[count++] = (char)('0' + n % 10);
        n /= 10;
    } while (n != 0);
    while (count > 0 && used < sizeof line)
        line[used++] = digits[--count];
}

static void endLine(void)
{
    DWORD written = 0;
    put("\n");
    if (!WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, used, &written, 0) || written != used)
        ExitProcess(2);
    used = 0;
}

/* The first argument: the command line after the program's name, which may
 * be quoted; the argument itself may be quoted too (no inner quotes). */
static char* firstArgument(char* command)
{
    char* end;
    if (*command == '"') {
        ++command;
        while (*command != '\0' && *command != '"')
            ++command;
        if (*command == '"')
            ++command;
    } else {
        while (*command != '\0' && *command != ' ' && *command != '\t')
            ++command;
    }
    while (*command == ' ' || *command == '\t')
        ++command;
    if (*command == '"') {
        ++command;
        for (end = command; *end != '\0' && *end != '"'; ++end) {
        }
        *end = '\0';
    }
    return command;
}

void mainCRTStartup(void)
{
    oskaval_offerings* list = 0;
    char found[37];
    unsigned version = 0;
    size_t listed = 0;
    size_t i;
    int looked_up;

    if (oskaval_set_var_path(firstArgument(GetCommandLineA())) != OSKAVAL_SUCCESS)
        ExitProcess(1);
    if (oskaval_list(&list) == OSKAVAL_SUCCESS) {
        listed = oskaval_offerings_count(list);
        for (i = 0; i < listed; ++i) {
            put(oskaval_offerings_application_id(list, i));
            put(" ");
            putNumber(oskaval_offerings_version(list, i));
            endLine();
        }
        oskaval_offerings_free(list);
    }
    looked_up = oskaval_lookup(kId, found, &version);
    if (looked_up == OSKAVAL_SUCCESS) {
        put("found ");
        put(found);
        put(" ");
        putNumber(version);
        endLine();
    }
    put("Oskaval ");
    put(oskaval_version());
    endLine();
    ExitProcess(listed > 0 && looked_up == OSKAVAL_SUCCESS ? 0 : 1);
}
