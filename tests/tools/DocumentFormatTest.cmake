# The installed format reference and XML Schema against the installed tool.
# Every example of oskaval-document(5) is marked with what the catalogue
# answers and whether the schema takes it:
#   .\" example: SUCCESS, schema: valid
# and each is checked both ways: with `oskaval check` (its exit status is the
# result) and with `xmllint --schema`. So are the documents `oskaval new`
# writes, and three faults made to one of them that both must refuse.
#
# With CATALOG and XMLCATALOGS (the Debian package's XML catalog fragment and
# its registration), the schema is found by its system identifier through the
# fragment, without the network, and the registration and the manual name
# that identifier.
#
# cmake -DTOOL=... -DMANUAL=... -DSCHEMA=... -DWORK_DIR=... [-DXMLLINT=...]
#       [-DCATALOG=... -DXMLCATALOGS=...] -P DocumentFormatTest.cmake
# Without XMLLINT only the catalogue's side runs, and the test says it was
# skipped.

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
foreach(installed ${TOOL} ${MANUAL} ${SCHEMA})
  if(NOT EXISTS ${installed})
    message(FATAL_ERROR "${installed} is not installed")
  endif()
endforeach()

set(failures "")
set(status_SUCCESS 0)
set(status_INVALID_CONTENT 2)
set(status_LOAD_FAILED 3)

# check(FILE RESULT SCHEMA WHAT): the catalogue answers RESULT for FILE, and
# the schema takes it when SCHEMA is "valid".
function(check file result schema what)
  execute_process(COMMAND ${TOOL} check --quiet ${file}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status STREQUAL "${status_${result}}")
    string(APPEND failures "${what}: oskaval check exited with ${status}, not ${status_${result}} (${result}):\n${output}${errors}\n")
  endif()
  if(XMLLINT)
    execute_process(COMMAND ${XMLLINT} --noout --schema ${SCHEMA} ${file}
      RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(schema STREQUAL "valid" AND NOT status EQUAL 0)
      string(APPEND failures "${what}: the schema refuses it:\n${errors}\n")
    elseif(schema STREQUAL "invalid" AND status EQUAL 0)
      string(APPEND failures "${what}: the schema takes it\n")
    endif()
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# The manual's examples: the .EX block after each marker, with groff's
# escapes undone.
file(STRINGS ${MANUAL} lines)
set(count 0)
set(inside FALSE)
set(marked FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^\\.\\\\\" example: ([A-Z_]+), schema: (valid|invalid)$")
    set(result ${CMAKE_MATCH_1})
    set(schema ${CMAKE_MATCH_2})
    set(marked TRUE)
  elseif(marked AND line STREQUAL ".EX")
    set(inside TRUE)
    set(text "")
  elseif(inside AND line STREQUAL ".EE")
    math(EXPR count "${count} + 1")
    set(file ${WORK_DIR}/example-${count}.xml)
    file(WRITE ${file} "${text}")
    check(${file} ${result} ${schema} "example ${count} of the manual (${result}, schema: ${schema})")
    set(inside FALSE)
    set(marked FALSE)
  elseif(inside)
    string(REPLACE "\\-" "-" line "${line}")
    string(REPLACE "\\e" "\\" line "${line}")
    string(REPLACE "\\(aq" "'" line "${line}")
    string(REPLACE "\\&" "" line "${line}")
    string(APPEND text "${line}\n")
  endif()
endforeach()
if(count LESS 2)
  string(APPEND failures "only ${count} marked examples in ${MANUAL}\n")
endif()

# What `oskaval new` writes, with an identifier of its own and with one given.
foreach(arguments "42" "D7E3B29A-5F1C-4A86-B04E-93C8A1F26D5B;99999" "c59e0a7d-41b8-4f26-8d3c-6e2f9b1a0c75;0")
  string(MAKE_C_IDENTIFIER "new-${arguments}" name)
  set(file ${WORK_DIR}/${name}.xml)
  execute_process(COMMAND ${TOOL} new ${arguments} OUTPUT_FILE ${file} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    string(APPEND failures "oskaval new ${arguments} exited with ${status}\n")
  endif()
  check(${file} SUCCESS valid "oskaval new ${arguments}")
endforeach()

# Faults made to a document of `oskaval new`: the schema must refuse each,
# as the catalogue does.
file(READ ${WORK_DIR}/new_42.xml document)
set(faults
  "a misspelt element|<ApplicationId>|<Applicationid>|</ApplicationId>|</Applicationid>"
  "an extra element|</VersionNumber>|</VersionNumber><Name>Backup</Name>|-|-"
  "a version that is not digits|<VersionNumber>42<|<VersionNumber>4a<|-|-")
foreach(fault IN LISTS faults)
  string(REPLACE "|" ";" fault "${fault}")
  list(GET fault 0 what)
  list(GET fault 1 from1)
  list(GET fault 2 to1)
  list(GET fault 3 from2)
  list(GET fault 4 to2)
  string(REPLACE "${from1}" "${to1}" faulty "${document}")
  if(NOT from2 STREQUAL "-")
    string(REPLACE "${from2}" "${to2}" faulty "${faulty}")
  endif()
  if(faulty STREQUAL document)
    string(APPEND failures "${what}: the fault changed nothing in\n${document}\n")
  endif()
  string(MAKE_C_IDENTIFIER "${what}" name)
  file(WRITE ${WORK_DIR}/${name}.xml "${faulty}")
  check(${WORK_DIR}/${name}.xml INVALID_CONTENT invalid "${what}")
endforeach()

# The schema by its system identifier, through the catalog fragment (its
# installed path made the staged one's).
if(CATALOG)
  file(READ ${CATALOG} fragment)
  if(NOT fragment MATCHES "systemId=\"([^\"]+)\"[ \t\r\n]+uri=\"file://([^\"]+)\"")
    string(APPEND failures "${CATALOG} maps no system identifier to a file\n")
  else()
    set(system_id ${CMAKE_MATCH_1})
    string(REPLACE "file://${CMAKE_MATCH_2}" "file://${SCHEMA}" staged "${fragment}")
    file(WRITE ${WORK_DIR}/catalog.xml "${staged}")
    file(STRINGS ${XMLCATALOGS} registrations REGEX "^root-and-package;(system|uri);")
    list(LENGTH registrations registered)
    if(NOT registered EQUAL 2)
      string(APPEND failures "${XMLCATALOGS} registers ${registered} entries, not a system and a uri one\n")
    endif()
    foreach(registration IN LISTS registrations)
      if(NOT registration MATCHES ";${system_id};")
        string(APPEND failures "${XMLCATALOGS} registers another identifier than ${system_id}: ${registration}\n")
      endif()
    endforeach()
    file(READ ${MANUAL} manual)
    string(REPLACE "\\-" "-" manual "${manual}")
    string(FIND "${manual}" "${system_id}" named)
    if(named EQUAL -1)
      string(APPEND failures "${MANUAL} does not name the schema's system identifier ${system_id}\n")
    endif()
    if(XMLLINT)
      execute_process(COMMAND ${CMAKE_COMMAND} -E env XML_CATALOG_FILES=${WORK_DIR}/catalog.xml
          ${XMLLINT} --nonet --noout --schema ${system_id} ${WORK_DIR}/new_42.xml
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
      if(NOT status EQUAL 0)
        string(APPEND failures "the schema by its system identifier, through the catalog:\n${errors}\n")
      endif()
    endif()
  endif()
endif()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
if(NOT XMLLINT)
  message(STATUS "skipped: xmllint is not installed; the catalogue's side passed")
else()
  message(STATUS "${count} examples of the manual, oskaval new and three faults: as documented")
endif()
