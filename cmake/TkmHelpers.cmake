# Small helpers so that every subsystem library and test is declared the same way.

# tkm_library(<name> [WIDGETS] SOURCES ... LIBS ...)
# A static library of one subsystem folder. Without WIDGETS it may link QtCore at most
# (and the non-Qt libraries it names), so the CLI and the tests need no display.
function(tkm_library name)
    cmake_parse_arguments(ARG "WIDGETS" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
    target_link_libraries(${name} PUBLIC Qt6::Core ${ARG_LIBS} PRIVATE tkm_warnings)
    if(ARG_WIDGETS)
        target_link_libraries(${name} PUBLIC Qt6::Gui Qt6::Widgets)
    endif()
endfunction()

# tkm_gtest(<name> SOURCES ... LIBS ...): a GoogleTest executable registered with CTest.
function(tkm_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main tkm_warnings)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE
        TKM_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TKM_BINARY_DIR="${PROJECT_BINARY_DIR}")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
endfunction()

# tkm_qtest(<name> SOURCES ... LIBS ...): a Qt Test executable, run offscreen.
function(tkm_qtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test tkm_warnings)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE
        TKM_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TKM_BINARY_DIR="${PROJECT_BINARY_DIR}")
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
endfunction()

# tkm_soname(<variable> <shared library file>): the soname the linker would record for the
# library, read with readelf; empty when it cannot be read. For libraries we open on demand.
function(tkm_soname zmienna plik)
    set(${zmienna} "" PARENT_SCOPE)
    find_program(TKM_READELF NAMES readelf)
    if(NOT TKM_READELF OR NOT EXISTS "${plik}")
        return()
    endif()
    execute_process(COMMAND ${TKM_READELF} -d ${plik}
        OUTPUT_VARIABLE _dynamiczne ERROR_QUIET RESULT_VARIABLE _kod)
    if(_kod EQUAL 0 AND _dynamiczne MATCHES "Library soname: \\[([^]]+)\\]")
        set(${zmienna} "${CMAKE_MATCH_1}" PARENT_SCOPE)
    endif()
endfunction()
