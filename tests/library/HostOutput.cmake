# check_host_output(OUTPUT EXPECTED_FILE VERSION): the example host's output
# is the lines of EXPECTED_FILE in any order (the folder walk's order, which
# the file system decides), then "Oskaval VERSION", the version it was
# compiled against. Stops the script with both texts when it is not.
function(check_host_output output expected_file version)
  string(STRIP "${output}" output)
  string(REPLACE "\n" ";" lines "${output}")
  list(POP_BACK lines version_line)
  list(SORT lines)
  file(STRINGS ${expected_file} expected)
  if(NOT version_line STREQUAL "Oskaval ${version}" OR NOT lines STREQUAL expected)
    message(FATAL_ERROR "the host printed\n${output}\nexpected, in any order, the lines of ${expected_file}, then\nOskaval ${version}")
  endif()
endfunction()
