# Sanitizer and fuzzing builds. Each lives in a build folder of its own
# (scripts/build asan|tsan); the everyday build sets neither option.
#
# SV_SANITIZE=address    AddressSanitizer with UndefinedBehaviorSanitizer
# SV_SANITIZE=thread     ThreadSanitizer
# SV_FUZZ=ON             libFuzzer targets under tests/fuzz (clang only); without
#                        it the same targets build as plain programs that run
#                        their seed files once, as ordinary tests.
set(SV_SANITIZE "" CACHE STRING "Sanitizer build: empty, address or thread")
set_property(CACHE SV_SANITIZE PROPERTY STRINGS "" address thread)
option(SV_FUZZ "Build the fuzz targets with libFuzzer (clang)" OFF)

if(SV_SANITIZE STREQUAL "address")
  set(SV_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all)
elseif(SV_SANITIZE STREQUAL "thread")
  set(SV_SANITIZER_FLAGS -fsanitize=thread)
elseif(NOT SV_SANITIZE STREQUAL "")
  message(FATAL_ERROR "SV_SANITIZE must be empty, address or thread, not '${SV_SANITIZE}'")
endif()

# A test's time limit; instrumented code runs several times slower (the zip64
# test writes and reads 65536 entries).
set(SV_TEST_TIMEOUT 300)
if(SV_SANITIZER_FLAGS)
  set(SV_TEST_TIMEOUT 1200)
  add_compile_options(${SV_SANITIZER_FLAGS} -fno-omit-frame-pointer)
  add_link_options(${SV_SANITIZER_FLAGS})
endif()

if(SV_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "SV_FUZZ needs clang (configure with CMAKE_CXX_COMPILER=clang++)")
endif()

# Coverage feedback must come from the parsers in our libraries, not only
# from the targets themselves.
if(SV_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
