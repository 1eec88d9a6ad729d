/* A C program's own Singleton.h (see Logger.h beside it). */
#ifndef HOST_SINGLETON_H
#define HOST_SINGLETON_H
#define HOST_SINGLETON_IS_OURS 1
#endif
