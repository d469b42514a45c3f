# In a unity build a test's fixture in an anonymous namespace sits in an
# included file, which GCC's subobject-linkage warning takes for a header.
set(SV_WARNINGS -Wall -Wextra $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)

# sv_add_area(NAME [EXCLUDE subfolders...] [TOOL_SOURCES files...] DEPS...):
# one static library per source area, built from every .cpp below its folder
# except the excluded subfolders (which build targets of their own).
# TOOL_SOURCES are the area's files our command-line tools link. They stay out
# of the unity batches: a batch object brings every library its other files
# use into the tool, and each library is start-up time of every tool process
# (a tool starts per page worker).
function(sv_add_area name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE;TOOL_SOURCES" ${ARGN})
  if(ARG_TOOL_SOURCES)
    set_source_files_properties(${ARG_TOOL_SOURCES} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  foreach(folder ${ARG_EXCLUDE})
    file(GLOB_RECURSE excluded CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*")
    if(excluded)
      list(REMOVE_ITEM sources ${excluded})
    endif()
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_compile_options(${name} PRIVATE ${SV_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# Test code is optimised only as far as debugging allows: its large test
# functions take most of the build's time at -O2, and the code under test
# keeps the build's own optimisation.
set(SV_TEST_CODE_OPTIONS -Og)

# sv_add_test_area(AREA LIBS...): every *Test.cpp below tests/<area> goes into
# one test program, test_<area> (slashes as underscores), with the helper
# sources of tests/<area>/support/. CTest still lists each test case by its
# name and runs it in a process of its own, so a failure names its test and
# "ctest -R" picks one. Each test carries the labels of its area and of its
# kind: "headless", or "windows" for the areas under ui/.
function(sv_add_test_area area)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${area}/*Test.cpp")
  file(GLOB_RECURSE support CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${area}/support/*.cpp")
  string(REPLACE "/" "_" prefix "${area}")
  set(target "test_${prefix}")
  add_executable(${target} ${tests} ${support})
  target_compile_options(${target} PRIVATE ${SV_WARNINGS} ${SV_TEST_CODE_OPTIONS})
  # Test files share more of their headers than the product's files do.
  set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE 16)
  target_link_libraries(${target} PRIVATE sv_test_support ${ARG_LIBS})
  add_dependencies(${target} sv_resources)
  if(area MATCHES "^ui/")
    set(kind windows)
  else()
    set(kind headless)
    add_dependencies(sv_headless_tests ${target})
  endif()
  # The test programs set up their own environment (tests/support/TestMain.cpp),
  # so they behave the same under CTest and when run by hand.
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT ${SV_TEST_TIMEOUT} LABELS "${kind};${prefix}")
endfunction()

# sv_add_tool(NAME LIBS...): one of our command-line tools, built from every
# source in its folder into the tools folder beside the resources.
function(sv_add_tool name)
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${SV_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARGN})
  # The program starts a tool per page or per worker: every shared library
  # it does not need is start-up time lost.
  target_link_options(${name} PRIVATE "LINKER:--as-needed")
  # mold also takes an archive member in for a symbol a shared library uses
  # (an out-of-line copy of a standard library inline), and with it every
  # library that member's neighbours use; the GNU linker leaves it out.
  target_link_options(${name} PRIVATE -fuse-ld=bfd)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${SV_TOOLS_DIR}")
  install(TARGETS ${name} RUNTIME DESTINATION lib/sorvanestudio)
endfunction()
