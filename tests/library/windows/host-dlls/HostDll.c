/* A DLL that stands for one of a host's own (its Qt5Core.dll, its MinGW
   runtime, its libexpat-1.dll): it has the name and exports nothing of the
   real one's, so a module that imports the real one by that name fails to
   load once this is in the process. */
__declspec(dllexport) int oskaval_host_dll(void) { return 1; }
