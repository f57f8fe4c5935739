# Shared build rules: one static library per folder, our code warns as errors.
# No precompiled header by default: GCC loads a Qt header image of 175-375 MB into every
# compile, which costs more (mostly kernel time) than parsing the headers, and an image
# built in one folder is not reused by the compiler cache of a clone in another.

set(DOVRIN_QT_LIBS Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql Qt6::Network Qt6::SerialPort Qt6::PrintSupport)

set(DOVRIN_PCH none CACHE STRING "Precompiled header: none (fastest cold and shared by ccache across clones), lean or full")
if(NOT DOVRIN_PCH STREQUAL "none")
  add_library(dovrin_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
  target_link_libraries(dovrin_pch PUBLIC ${DOVRIN_QT_LIBS})
  if(DOVRIN_PCH STREQUAL "full")
    target_precompile_headers(dovrin_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch.h)
  else()
    target_precompile_headers(dovrin_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch_lean.h)
  endif()
  target_compile_options(dovrin_pch PRIVATE -Wall -Wextra -Wpedantic -Werror)
endif()

function(dovrin_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
  if(NOT DOVRIN_PCH STREQUAL "none")
    target_precompile_headers(${target} REUSE_FROM dovrin_pch)
  endif()
endfunction()

# dovrin_add_library(<folder> SOURCES ... [DEPENDS ...])
function(dovrin_add_library folder)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  set(target dovrin_${folder})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${DOVRIN_QT_LIBS} ${ARG_DEPENDS})
  dovrin_target_defaults(${target})
endfunction()

# dovrin_add_test(<folder>.<name> SOURCES ... [DEPENDS ...] [DATABASE | POSTGRES_ONLY])
# A DATABASE test is registered twice: on SQLite under its name and on
# PostgreSQL under its name plus _pg (skipped unless DOVRIN_TEST_PG is set).
# A POSTGRES_ONLY test is registered only as the PostgreSQL one.
function(dovrin_add_test name)
  cmake_parse_arguments(ARG "DATABASE;POSTGRES_ONLY" "" "SOURCES;DEPENDS" ${ARGN})
  string(REPLACE "." "_" exe "test_${name}")
  add_executable(${exe} ${ARG_SOURCES})
  target_link_libraries(${exe} PRIVATE dovrin_testsupport ${ARG_DEPENDS} GTest::gtest)
  dovrin_target_defaults(${exe})
  set(env "QT_QPA_PLATFORM=offscreen" "LC_ALL=C.UTF-8")
  if(NOT ARG_POSTGRES_ONLY)
    add_test(NAME ${name} COMMAND ${exe})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env};DOVRIN_TEST_BACKEND=sqlite"
                                            SKIP_RETURN_CODE 77 TIMEOUT 600)
  endif()
  if(ARG_DATABASE OR ARG_POSTGRES_ONLY)
    add_test(NAME ${name}_pg COMMAND ${exe})
    set_tests_properties(${name}_pg PROPERTIES ENVIRONMENT "${env};DOVRIN_TEST_BACKEND=pg"
                                               SKIP_RETURN_CODE 77 TIMEOUT 600)
  endif()
endfunction()
