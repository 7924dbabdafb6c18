# The sanitizer builds exist to run the tests. Line tables (-g1) keep their stack traces whole,
# inlined frames included, and compile and link faster than full debug information.
if(TORVELINA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -g1)
  add_link_options(-fsanitize=address,undefined)
  # clang 14 cannot emit coroutines in position-independent code with the function-type check
  # ("Cannot represent a difference across sections"); g++ has no such check either.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options(-fno-sanitize=function)
  endif()
endif()
if(TORVELINA_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -g1)
  add_link_options(-fsanitize=thread)
endif()
if(TORVELINA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TORVELINA_FUZZ needs clang: -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # Every library gets coverage counters for libFuzzer; only the fuzz executables link its main.
  # clang 14 cannot emit coroutines with both the coverage counters and the function-type check
  # ("Cannot represent a difference across sections"); that check (which g++ lacks) is left out.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
                      -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Generated data tables (the text tables) are long runs of literals: instrumenting them finds
# nothing and triples their compile time, so they build plain and lightly optimised.
set(TORVELINA_DATA_TABLE_OPTIONS)
if(TORVELINA_SANITIZE OR TORVELINA_TSAN OR TORVELINA_FUZZ)
  set(TORVELINA_DATA_TABLE_OPTIONS -fno-sanitize=all -O1)
endif()
