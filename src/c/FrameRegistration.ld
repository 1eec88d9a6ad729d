/* Given to the linker with OskavalC.dll's objects (FrameRegistration.cpp):
   the offset of the .eh_frame section in the image, as an absolute symbol,
   which the loader does not relocate. */
_oskaval_eh_frame_rva = ADDR(.eh_frame) - __image_base__;
