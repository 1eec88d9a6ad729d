# The pkg-config file oskaval.pc, for hosts built without CMake:
#   g++ host.cpp $(pkg-config --cflags --libs oskaval)
# It requires the QtCore module the library was built against, since the
# installed headers include QtCore's. The paths in it are the install's own:
# the file is written when it is installed, so `cmake --install --prefix P`
# gives a file that names P, and DESTDIR stays out of it.

set(OSKAVAL_PC_QT_CORE Qt${QT_VERSION_MAJOR}Core)
# The installed headers need C++17, as the CMake targets say; a host that
# wants a later standard puts its own -std= after these flags.
set(OSKAVAL_PC_EXTRA_CFLAGS " -std=c++17")
# Qt 5 is built with reduced relocations: code that includes its headers must
# be position independent, which its CMake targets require of a host but its
# pkg-config file does not.
if(QT_VERSION_MAJOR EQUAL 5 AND NOT WIN32)
  string(APPEND OSKAVAL_PC_EXTRA_CFLAGS " -fPIC")
endif()

# The C interface's library by its file's own name (liboskavalc.so,
# libOskavalC.dll.a).
get_target_property(OSKAVAL_PC_C_LIBRARY OskavalC OUTPUT_NAME)

# First pass, now: everything but the paths, which stay @-references for the
# second pass at install time.
set(OSKAVAL_PC_PREFIX "@OSKAVAL_PC_PREFIX@")
foreach(kind LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${kind}}")
    set(OSKAVAL_PC_${kind} "${CMAKE_INSTALL_${kind}}")
  else()
    set(OSKAVAL_PC_${kind} "\${prefix}/${CMAKE_INSTALL_${kind}}")
  endif()
endforeach()
# oskaval.pc for C++ hosts; oskaval-c.pc for the C interface, which needs
# neither QtCore nor Boost of a host:
#   cc host.c $(pkg-config --cflags --libs oskaval-c)
foreach(module oskaval oskaval-c)
  set(template ${CMAKE_CURRENT_BINARY_DIR}/${module}.pc.template)
  set(file ${CMAKE_CURRENT_BINARY_DIR}/pkgconfig/${module}.pc)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${module}.pc.in ${template} @ONLY)
  install(CODE "
    set(OSKAVAL_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
    configure_file(\"${template}\" \"${file}\" @ONLY)
  " COMPONENT development)
  install(FILES ${file} DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
endforeach()
