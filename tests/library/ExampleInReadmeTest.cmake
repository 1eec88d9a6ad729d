# The README shows the example host's two files whole: each must stand in it
# as a fenced block, exactly as the file reads, so that the README's copy is
# the program the tests build.
#
# cmake -DREADME=... -DEXAMPLE_DIR=... -P ExampleInReadmeTest.cmake

file(READ ${README} readme)
foreach(entry "cmake;CMakeLists.txt" "cpp;main.cpp")
  list(GET entry 0 language)
  list(GET entry 1 name)
  file(READ ${EXAMPLE_DIR}/${name} text)
  string(FIND "${readme}" "```${language}\n${text}```\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the README does not show ${EXAMPLE_DIR}/${name} as it reads, in a ```${language} block")
  endif()
endforeach()
message(STATUS "the README shows the example host as it is")
