/* A C program's own Logger.h, which must win over any header of the
   package's: the C interface's include folder holds oskaval_c.h alone. */
#ifndef HOST_LOGGER_H
#define HOST_LOGGER_H
#define HOST_LOGGER_IS_OURS 1
static int host_log_count = 0;
#endif
