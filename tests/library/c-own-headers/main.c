/* A C host with headers named as the suite's C++ ones (Logger.h,
   Singleton.h) in a folder of its own, given after the package's flags: it
   must get its own, and the C interface's header as <oskaval_c.h>. */
#include <Logger.h>
#include <Singleton.h>
#include <oskaval_c.h>

#include <stdio.h>

#if !defined(HOST_LOGGER_IS_OURS) || !defined(HOST_SINGLETON_IS_OURS)
#error "the package's include folder shadows the host's own headers"
#endif

int main(void)
{
    printf("%d %s\n", host_log_count, oskaval_result_name(OSKAVAL_SUCCESS));
    return 0;
}
