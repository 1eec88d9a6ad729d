/* list_and_lookup.c - a C host of the catalogue, through <oskaval_c.h>.
 *
 * list_and_lookup VAR_PATH [ID]: points the catalogue at VAR_PATH (UTF-8),
 * prints every offering as "ID VERSION", looks up ID (the README's
 * identifier when none is given) and prints "found ID VERSION", then the
 * library's version. Exits 0 when the listing is not empty and ID loads, 1
 * otherwise; failures are written to standard error with their names.
 *
 * Build it from an installed prefix with
 *   gcc -std=c99 list_and_lookup.c $(pkg-config --cflags --libs oskaval-c) -o list_and_lookup
 * or with CMake, find_package(Oskaval) and the target Oskaval::C (this
 * folder's CMakeLists.txt).
 */
#include <oskaval_c.h>

#include <stdio.h>
#include <stdlib.h>

/* The catalogue's error lines, on standard error as they come. */
static void OSKAVAL_C_CALL print_line(const char* line, void* context)
{
    fprintf((FILE*)context, "catalogue: %s\n", line);
}

static int failed(const char* what, int result)
{
    fprintf(stderr, "list_and_lookup: %s: %s (%d)\n", what, oskaval_result_name(result), result);
    return EXIT_FAILURE;
}

int main(int argc, char** argv)
{
    const char* id = argc == 3 ? argv[2] : "3f2b8c1e-6d4a-4e9b-a7c2-1b5e9d0f4a38";
    oskaval_offerings* list = NULL;
    char found_id[37];
    unsigned version = 0;
    size_t listed;
    size_t i;
    int result;

    if (argc < 2 || argc > 3) {
        fputs("usage: list_and_lookup VAR_PATH [ID]\n", stderr);
        return EXIT_FAILURE;
    }
    result = oskaval_set_log_handler(print_line, stderr);
    if (result != OSKAVAL_SUCCESS)
        return failed("setting the log handler", result);
    result = oskaval_set_var_path(argv[1]);
    if (result != OSKAVAL_SUCCESS)
        return failed(argv[1], result);

    result = oskaval_list(&list);
    if (result != OSKAVAL_SUCCESS)
        return failed("listing", result);
    listed = oskaval_offerings_count(list);
    for (i = 0; i < listed; ++i)
        printf("%s %u\n", oskaval_offerings_application_id(list, i), oskaval_offerings_version(list, i));
    oskaval_offerings_free(list);

    result = oskaval_lookup(id, found_id, &version);
    if (result == OSKAVAL_SUCCESS)
        printf("found %s %u\n", found_id, version);
    else
        failed(id, result);
    printf("Oskaval %s\n", oskaval_version());
    return listed > 0 && result == OSKAVAL_SUCCESS ? EXIT_SUCCESS : EXIT_FAILURE;
}
